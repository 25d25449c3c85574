#include "vimbrel/buffer/core/ProgramLoader.h"

#include <algorithm>

#include "core/ByteOrder.h"
#include "vimbrel/buffer/core/LoaderSupport.h"

namespace vimbrel::buffer {

using platform::ReadLe16;

namespace {

// Format detection looks at the first 255 bytes as text: a position past them,
// or behind a zero byte, matches nothing.
class Head {
public:
    explicit Head(std::span<const std::uint8_t> file)
    {
        const std::size_t limit = std::min<std::size_t>(file.size(), 255);
        const auto zero = std::find(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(limit), 0);
        text_ = file.first(static_cast<std::size_t>(zero - file.begin()));
    }
    bool Is(std::size_t pos, char c) const { return pos < text_.size() && text_[pos] == static_cast<std::uint8_t>(c); }

private:
    std::span<const std::uint8_t> text_;
};

// C24x and versioned COFF files carry a zero in their first bytes; they are
// taken as COFF only when the rest of the file header says so.
bool LooksLikeOtherCoff(std::span<const std::uint8_t> file)
{
    if (file.size() < 22)
        return false;
    const std::uint16_t magic = ReadLe16(file, 0);
    const std::uint16_t optionalSize = ReadLe16(file, 16);
    const bool optionalKnown = optionalSize == 0 || optionalSize == 28;
    if (magic == 0x92)
        return optionalKnown;
    if (magic == 0xC0 || magic == 0xC1) {
        const std::uint16_t target = ReadLe16(file, 20);
        return optionalKnown && (target == 0x92 || target == 0x93);
    }
    return false;
}

} // namespace

LoadResult LoadProgramFile(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                           const LoadSettings& settings)
{
    const Head head(file);
    if (head.Is(0, 'S') && (head.Is(1, '0') || head.Is(1, '1') || head.Is(1, '2') || head.Is(1, '3'))) {
        return LoadMotorolaS(file, buffer);
    }
    if (head.Is(0, ':') && head.Is(7, '0'))
        return LoadIntelHex(file, buffer);
    if ((!file.empty() && file[0] == 0x93) || LooksLikeOtherCoff(file)) {
        bool readAsBinary = false;
        LoadResult coff = detail::LoadThroughDraft(buffer, [&](detail::ImageDraft& image) {
            return detail::LoadCoffImage(file, image, settings, false, 0, readAsBinary);
        });
        coff.bootImage = coff.Succeeded();
        if (!readAsBinary)
            return coff;
        LoadResult binary = LoadBinary(file, buffer, settings);
        binary.messages.insert(binary.messages.begin(), coff.messages.begin(), coff.messages.end());
        return binary;
    }
    return LoadBinary(file, buffer, settings);
}

} // namespace vimbrel::buffer
