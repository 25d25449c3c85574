/*
 * Deals the bytes of a program image out to one to four ROM chips and writes one file per chip.
 * WriteRom splits the whole image in memory first, then writes all temporary files, and only then
 * replaces the targets, so a cancel or a failed write leaves the old files in place. SplitRomImage
 * gives the same split without files, and the WriteRom16x2 family only fixes the choice. Chips are
 * numbered from 0 in memory and from 1 in file names.
 */
#include "vimbrel/buffer/core/RomSplit.h"

#include <algorithm>
#include <cstdio>

#include "core/FileIo.h"

namespace vimbrel::buffer {

namespace {

// In each row of ArrangementOf, chips times bytesPerChip equals unitBytes, so a step hands out
// every byte of its unit exactly once.
struct Arrangement {
    int chips;
    int unitBytes;    // bytes of the image per step
    int bytesPerChip; // of each unit
};

Arrangement ArrangementOf(RomChoice choice)
{
    switch (choice) {
    case RomChoice::Rom16x2: return {2, 4, 2};
    case RomChoice::Rom16x1: return {1, 2, 2};
    case RomChoice::Rom8x4: return {4, 4, 1};
    case RomChoice::Rom8x2: return {2, 2, 1};
    }
    // Reached only by a value outside the enumerators, which is treated as Rom16x1.
    return {1, 2, 2};
}

std::size_t FileNameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the point that starts the file name's extension, or npos. A name
// that only begins with a point (".rom") has none.
std::size_t ExtensionPoint(const std::string& path)
{
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t point = path.rfind('.');
    // The comparison also rejects a point in a directory name: in "out.d/rom" the point is at 3
    // and the name starts at 6.
    if (point == std::string::npos || point <= nameStart)
        return std::string::npos;
    return point;
}

} // namespace

std::string RomBaseName(const std::string& outputPath)
{
    const std::size_t point = ExtensionPoint(outputPath);
    return point == std::string::npos ? outputPath : outputPath.substr(0, point);
}

std::string WithExtension(const std::string& path, const std::string& extension)
{
    // An existing extension is replaced, not added to: "a/x.hex" with ".bin" gives "a/x.bin".
    return RomBaseName(path) + extension;
}

namespace {

// Splits the image, asking progress every 64 KiB of it; false when it cancelled.
bool SplitWithProgress(std::span<const std::uint8_t> buffer, std::int64_t n, RomChoice choice,
                       const ProgressFn& progress, std::vector<std::string>& chips)
{
    const Arrangement a = ArrangementOf(choice);
    chips.assign(static_cast<std::size_t>(a.chips), std::string());
    // Must come before the cast below, which would turn a negative n into a huge size. The chips
    // stay present but empty.
    if (n <= 0)
        return true;
    const auto image = static_cast<std::uint64_t>(n);
    const auto unit = static_cast<std::uint64_t>(a.unitBytes);
    const std::uint64_t readable = std::min<std::uint64_t>(image, buffer.size());
    // Rounds up, so a partial last unit still fills every chip: 5 bytes in units of 4 take 2
    // steps.
    const std::uint64_t steps = (image + unit - 1) / unit;
    for (auto& chip : chips)
        chip.reserve(steps * static_cast<std::uint64_t>(a.bytesPerChip));
    constexpr std::uint64_t kProgressBytes = 64 * 1024;
    for (std::uint64_t i = 0; i < image; i += unit) {
        // The unit is 2 or 4 bytes, so i lands on each multiple of 64 KiB exactly; the first call
        // comes at 0, before any byte is split.
        if (progress && i % kProgressBytes == 0 && !progress(i, image))
            return false;
        for (int c = 0; c < a.chips; ++c) {
            for (int k = 0; k < a.bytesPerChip; ++k) {
                // Chips take consecutive pieces of the unit: for Rom16x2, i = 4, c = 1 and k = 0
                // give byte 6.
                const std::uint64_t at = i + static_cast<std::uint64_t>(c * a.bytesPerChip + k);
                // Bytes past the image or the buffer become 0xFF, so all chips end up equally
                // long. With n = 5 and units of 4, bytes 5 to 7 are filled this way.
                chips[static_cast<std::size_t>(c)].push_back(static_cast<char>(at < readable ? buffer[at] : 0xFF));
            }
        }
    }
    return true;
}

} // namespace

std::vector<std::string> SplitRomImage(std::span<const std::uint8_t> buffer, std::int64_t n, RomChoice choice)
{
    std::vector<std::string> chips;
    // Without a progress function nothing can cancel, so the result needs no check.
    SplitWithProgress(buffer, n, choice, {}, chips);
    return chips;
}

RomWriteResult WriteRom(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                        RomChoice choice, const ProgressFn& progress)
{
    RomWriteResult result;
    const Arrangement a = ArrangementOf(choice);
    // The names are set before any check, so a failed or cancelled result lists them too.
    for (int c = 1; c <= a.chips; ++c)
        result.files.push_back(baseName + std::to_string(c) + ".bin");
    if (n <= 0) {
        result.status = RomWriteResult::Status::InvalidAddress;
        result.messages.push_back("Invalid Address");
        return result;
    }
    std::vector<std::string> chips;
    if (!SplitWithProgress(buffer, n, choice, progress, chips)) {
        result.status = RomWriteResult::Status::Cancelled;
        return result;
    }
    // every chip's file is written beside its target first; the targets are replaced
    // only when all of them were written
    std::vector<std::string> temporaries;
    // removes the temporary files from the first one not yet renamed on
    const auto cannotOpen = [&](std::size_t renamed) {
        for (std::size_t i = renamed; i < temporaries.size(); ++i)
            std::remove(temporaries[i].c_str());
        result.status = RomWriteResult::Status::CannotOpen;
        result.messages.push_back("Can't Open Files");
        return result;
    };
    for (std::size_t c = 0; c < chips.size(); ++c) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chips[c].data());
        std::string temporary;
        // A true result means failure. No target has been replaced yet, so all temporaries listed
        // so far are removed.
        if (platform::WriteTemporaryFile(result.files[c], std::span(bytes, chips[c].size()), temporary))
            return cannotOpen(0);
        temporaries.push_back(temporary);
    }
    for (std::size_t c = 0; c < chips.size(); ++c) {
        // Targets before c already hold their new contents and stay so; only the temporaries from
        // c on are removed.
        if (platform::ReplaceWithTemporary(temporaries[c], result.files[c]))
            return cannotOpen(c);
    }
    // The split loop last reports a position below n, so this call brings the progress to its end.
    // Its answer is ignored, as the files are already in place.
    if (progress)
        progress(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(n));
    return result;
}

RomWriteResult WriteRom16x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress)
{
    return WriteRom(buffer, baseName, n, RomChoice::Rom16x2, progress);
}
RomWriteResult WriteRom16x1(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress)
{
    return WriteRom(buffer, baseName, n, RomChoice::Rom16x1, progress);
}
RomWriteResult WriteRom8x4(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress)
{
    return WriteRom(buffer, baseName, n, RomChoice::Rom8x4, progress);
}
RomWriteResult WriteRom8x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress)
{
    return WriteRom(buffer, baseName, n, RomChoice::Rom8x2, progress);
}

} // namespace vimbrel::buffer
