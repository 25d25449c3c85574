#include "vimbrel/buffer/core/RomSplit.h"

#include <memory>

namespace vimbrel::buffer {

namespace {

struct Arrangement {
    int chips;
    int unitBytes;        // bytes of the image per step
    int bytesPerChip;     // of each unit
};

Arrangement ArrangementOf(RomChoice choice) {
    switch (choice) {
        case RomChoice::Rom16x2: return {2, 4, 2};
        case RomChoice::Rom16x1: return {1, 2, 2};
        case RomChoice::Rom8x4: return {4, 4, 1};
        case RomChoice::Rom8x2: return {2, 2, 1};
    }
    return {1, 2, 2};
}

std::size_t FileNameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the point that starts the file name's extension, or npos. A name
// that only begins with a point (".rom") has none.
std::size_t ExtensionPoint(const std::string& path) {
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t point = path.rfind('.');
    if (point == std::string::npos || point <= nameStart) return std::string::npos;
    return point;
}

}  // namespace

std::string RomBaseName(const std::string& outputPath) {
    const std::size_t point = ExtensionPoint(outputPath);
    return point == std::string::npos ? outputPath : outputPath.substr(0, point);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    return RomBaseName(path) + extension;
}

std::vector<std::string> SplitRomImage(std::span<const std::uint8_t> buffer, std::int64_t n, RomChoice choice) {
    const Arrangement a = ArrangementOf(choice);
    std::vector<std::string> chips(static_cast<std::size_t>(a.chips));
    if (n <= 0) return chips;
    const std::uint64_t image = static_cast<std::uint64_t>(n);
    const std::uint64_t readable = std::min<std::uint64_t>(image, buffer.size());
    const std::uint64_t steps = (image + static_cast<std::uint64_t>(a.unitBytes) - 1) / static_cast<std::uint64_t>(a.unitBytes);
    for (auto& chip : chips) chip.reserve(steps * static_cast<std::uint64_t>(a.bytesPerChip));
    for (std::uint64_t i = 0; i < image; i += static_cast<std::uint64_t>(a.unitBytes)) {
        for (int c = 0; c < a.chips; ++c) {
            for (int k = 0; k < a.bytesPerChip; ++k) {
                const std::uint64_t at = i + static_cast<std::uint64_t>(c * a.bytesPerChip + k);
                chips[static_cast<std::size_t>(c)].push_back(static_cast<char>(at < readable ? buffer[at] : 0xFF));
            }
        }
    }
    return chips;
}

RomWriteResult WriteRom(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                        RomChoice choice, const ProgressFn& progress) {
    RomWriteResult result;
    const Arrangement a = ArrangementOf(choice);
    for (int c = 1; c <= a.chips; ++c) result.files.push_back(baseName + std::to_string(c) + ".bin");
    if (n <= 0) {
        result.status = RomWriteResult::Status::InvalidAddress;
        result.messages.push_back("Invalid Address");
        return result;
    }
    std::vector<std::unique_ptr<AtomicFileSink>> sinks;
    for (const std::string& file : result.files) {
        sinks.push_back(std::make_unique<AtomicFileSink>(file));
        if (!sinks.back()->IsOpen()) {
            result.status = RomWriteResult::Status::CannotOpen;
            result.messages.push_back("Can't Open Files");
            return result;
        }
    }
    const std::vector<std::string> chips = SplitRomImage(buffer, n, choice);
    // write the chips in slices so that a long write can be cancelled; nothing is
    // committed before the last slice
    constexpr std::size_t kSlice = 64 * 1024;
    const std::size_t length = chips.front().size();
    const auto total = static_cast<std::uint64_t>(n);
    for (std::size_t at = 0; at < length; at += kSlice) {
        if (progress && !progress(static_cast<std::uint64_t>(at) * total / length, total)) {
            result.status = RomWriteResult::Status::Cancelled;
            return result;
        }
        for (std::size_t c = 0; c < chips.size(); ++c) {
            if (!sinks[c]->Write(std::string_view(chips[c]).substr(at, kSlice))) {
                result.status = RomWriteResult::Status::CannotOpen;
                result.messages.push_back("Can't Open Files");
                return result;
            }
        }
    }
    for (auto& sink : sinks) {
        if (!sink->Commit()) {
            result.status = RomWriteResult::Status::CannotOpen;
            result.messages.push_back("Can't Open Files");
            return result;
        }
    }
    if (progress) progress(total, total);
    return result;
}

RomWriteResult WriteRom16x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress) {
    return WriteRom(buffer, baseName, n, RomChoice::Rom16x2, progress);
}
RomWriteResult WriteRom16x1(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress) {
    return WriteRom(buffer, baseName, n, RomChoice::Rom16x1, progress);
}
RomWriteResult WriteRom8x4(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress) {
    return WriteRom(buffer, baseName, n, RomChoice::Rom8x4, progress);
}
RomWriteResult WriteRom8x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress) {
    return WriteRom(buffer, baseName, n, RomChoice::Rom8x2, progress);
}

}  // namespace vimbrel::buffer
