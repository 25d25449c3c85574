#include <array>

#include "core/ByteOrder.h"
#include "vimbrel/buffer/core/LoaderSupport.h"
#include "vimbrel/buffer/core/LoaderTexts.h"

namespace vimbrel::buffer {

using platform::ReadLe32;

namespace {

// Boot-table layouts a raw file can hold.
enum Layout : int { kNoLayout = 0, kHeaderless = 1, kWithoutWidthWord = 2, kComplete = 3 };

enum class ScanOutcome { Accepted, Rejected, IrregularEnd };

struct Scan {
    std::uint64_t first;       // byte position of the first count word
    std::uint64_t headerWords; // words before each block's data, count included
    bool endsBeforeLastByte;   // a count position at L - 1 already ends the walk
    int layout;
};

// Walks the count words of a boot table from scan.first; irregularAt gets the
// position of a count word cut by the end of the file.
ScanOutcome Walk(std::span<const std::uint8_t> file, const Scan& scan, bool firstCutRejects, std::uint64_t& irregularAt)
{
    const std::uint64_t length = file.size();
    const std::uint64_t limit = scan.endsBeforeLastByte ? (length == 0 ? 0 : length - 1) : length;
    std::uint64_t q = scan.first;
    bool first = true;
    while (true) {
        if (q >= limit)
            return ScanOutcome::Rejected;
        if (length - q < 4) {
            if (first && firstCutRejects)
                return ScanOutcome::Rejected;
            irregularAt = q;
            return ScanOutcome::IrregularEnd;
        }
        const std::uint64_t count = ReadLe32(file, q);
        if (length - q - 4 < 4 * count)
            return ScanOutcome::Rejected;
        if (count == 0)
            return ScanOutcome::Accepted;
        q += 4 * count + 4 * scan.headerWords;
        first = false;
    }
}

// Size of the C32 image built from a headerless table: four header words, then
// per block count, address, strobe and data, then the zero count.
std::uint64_t StrobedImageSize(std::span<const std::uint8_t> file)
{
    std::uint64_t size = 16;
    for (std::uint64_t q = 0;;) {
        const std::uint64_t count = ReadLe32(file, q);
        if (count == 0)
            return size + 4;
        size += 12 + 4 * count;
        q += 8 + 4 * count;
    }
}

void BuildStrobedImage(std::span<const std::uint8_t> file, detail::ImageDraft& image, const BusControl& bus)
{
    image.PutLe32(0, kBootWidthWord);
    image.PutLe32(4, bus.iostrb);
    image.PutLe32(8, bus.strb0);
    image.PutLe32(12, bus.strb1);
    std::uint64_t p = 16;
    for (std::uint64_t q = 0;;) {
        const std::uint32_t count = ReadLe32(file, q);
        image.PutLe32(p, count);
        if (count == 0)
            return;
        const std::uint32_t address = ReadLe32(file, q + 4);
        image.PutLe32(p + 4, address);
        image.PutLe32(p + 8, StrobeWord(address, bus));
        image.Refer(p + 12, file.subspan(q + 8, 4 * std::uint64_t{count}));
        p += 12 + 4ull * count;
        q += 8 + 4ull * count;
    }
}

// The boot-table layout found goes to `layout`: the caller lists its sections once
// the image is in the buffer.
LoadResult BinaryInto(std::span<const std::uint8_t> file, detail::ImageDraft& image, const LoadSettings& settings,
                      int& layout)
{
    const std::uint64_t length = file.size();
    const bool c31 = settings.cpu == CpuType::C31C33;
    const bool widthFirst = length >= 4 && ReadLe32(file, 0) == kBootWidthWord;

    layout = kNoLayout;
    std::uint64_t cutAt = 0;
    // false when the walk ran into a cut count word: the load stops there
    const auto scan = [&](const Scan& walk, bool firstCutRejects) -> bool {
        switch (Walk(file, walk, firstCutRejects, cutAt)) {
        case ScanOutcome::Accepted: layout = walk.layout; return true;
        case ScanOutcome::Rejected: return true;
        case ScanOutcome::IrregularEnd: return false;
        }
        return true;
    };

    bool regular = true;
    if (c31) {
        if (widthFirst)
            regular = scan({8, 2, false, kComplete}, true);
        if (regular && layout == kNoLayout)
            regular = scan({0, 2, false, kHeaderless}, false);
    } else {
        const Scan withoutWidth{12, 3, true, kWithoutWidthWord};
        regular = widthFirst ? scan({16, 3, false, kComplete}, true) : scan(withoutWidth, false);
        if (regular && layout == kNoLayout)
            regular = scan({0, 2, true, kHeaderless}, false);
        if (regular && layout == kNoLayout)
            regular = scan(withoutWidth, false);
    }
    if (!regular) {
        LoadResult irregular = detail::Failure(LoadFormat::Binary, LoadError::IrregularEnd, texts::kIrregularEnd);
        irregular.failedOffset = cutAt;
        return irregular;
    }

    std::uint64_t size = length;
    if (layout == kWithoutWidthWord)
        size = length + 4;
    if (layout == kHeaderless)
        size = c31 ? length + 8 : StrobedImageSize(file);
    if (length > image.Capacity() || size > image.Capacity()) {
        LoadResult tooLarge = detail::Failure(LoadFormat::Binary, LoadError::TooLarge, texts::kTooLarge);
        tooLarge.failedOffset = image.Capacity();
        layout = kNoLayout;
        return tooLarge;
    }

    LoadResult result;
    result.format = LoadFormat::Binary;
    if (layout == kNoLayout) {
        result.messages.push_back({texts::kGeneralBinary, MessageIcon::Error});
        image.Refer(0, file);
        result.size = static_cast<int>(length);
        if (length == 0)
            result.error = LoadError::NothingLoaded;
        return result;
    }
    if (layout == kComplete) {
        image.Refer(0, file);
    } else if (layout == kWithoutWidthWord) {
        image.PutLe32(0, kBootWidthWord);
        image.Refer(4, file);
    } else if (c31) {
        image.PutLe32(0, kBootWidthWord);
        image.PutLe32(4, settings.bus.pbcr);
        image.Refer(8, file);
    } else {
        BuildStrobedImage(file, image, settings.bus);
    }
    result.size = static_cast<int>(size);
    result.bootImage = true;
    result.recordsLoadedFile = true;
    return result;
}

} // namespace

LoadResult LoadBinary(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer, const LoadSettings& settings)
{
    int layout = kNoLayout;
    LoadResult result = detail::LoadThroughDraft(
        buffer, [&](detail::ImageDraft& image) { return BinaryInto(file, image, settings, layout); });
    if (result.Succeeded() && layout != kNoLayout)
        result.sections = ParseBootImage(buffer, settings.cpu, layout).value_or(std::vector<CoffSection>{});
    return result;
}

} // namespace vimbrel::buffer
