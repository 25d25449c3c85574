#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/OutputSink.h"

namespace vimbrel::buffer {

// ROM arrangements of an external-ROM boot, by the dialog's choice number.
enum class RomChoice : int { Rom16x2 = 1, Rom16x1 = 2, Rom8x4 = 3, Rom8x2 = 4 };

// The output path without the extension of its file name: "out/rom.bin" gives
// "out/rom"; a folder name with a point ("v1.2/rom") is kept whole.
std::string RomBaseName(const std::string& outputPath);

// The path with the extension of its file name replaced by extension (".bin");
// a file name without a point gets it appended.
std::string WithExtension(const std::string& path, const std::string& extension);

// The bytes of each ROM chip for the first n bytes of the image: byte k of every
// unit to chip k. Bytes past the image, or past the buffer, are 0xFF.
std::vector<std::string> SplitRomImage(std::span<const std::uint8_t> buffer, std::int64_t n, RomChoice choice);

struct RomWriteResult {
    enum class Status { Written, Cancelled, InvalidAddress, CannotOpen } status = Status::Written;
    std::vector<std::string> files; // the files written (or that would have been)
    std::vector<std::string> messages;

    bool Ok() const { return status == Status::Written; }
};

// base + "1.bin", base + "2.bin", ... for the choice; all files or none are written.
RomWriteResult WriteRom(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                        RomChoice choice, const ProgressFn& progress = {});

RomWriteResult WriteRom16x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress = {});
RomWriteResult WriteRom16x1(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                            const ProgressFn& progress = {});
RomWriteResult WriteRom8x4(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress = {});
RomWriteResult WriteRom8x2(std::span<const std::uint8_t> buffer, const std::string& baseName, std::int64_t n,
                           const ProgressFn& progress = {});

} // namespace vimbrel::buffer
