/*
 * Copies a file into the buffer byte for byte, then decodes it into little-endian 32-bit words to
 * decide whether it is a boot table. That check affects only the flags and the message of the
 * result, not the copied bytes.
 */
#include "vimbrel/shell/core/RawBootTableLoader.h"

#include <algorithm>
#include <vector>

#include "vimbrel/shell/core/BoardPrograms.h"

namespace vimbrel {
namespace {

constexpr std::uint32_t kMemoryWidthWord = 8;

std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    // The caller makes sure that all four bytes from index * 4 on lie inside the span.
    const std::size_t at = index * 4;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

LoadedProgram RawBootTableLoader::Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                       const BootTableSettings& settings)
{
    LoadedProgram result;
    // A file that does not fit leaves the buffer untouched and the size at 0.
    if (file.size() > buffer.size()) {
        result.message = "Load File Error, File Size Too Large !!!";
        return result;
    }
    std::copy(file.begin(), file.end(), buffer.begin());
    result.size = file.size();

    const std::size_t header = settings.cpu == CpuType::C31C33 ? 2 : 4;
    // The length is tested before WordAt reads word 0, so a short or empty file is not read past
    // its end.
    if (IsC3x(settings.cpu) && file.size() % 4 == 0 && file.size() / 4 > header &&
        WordAt(file, 0) == kMemoryWidthWord) {
        std::vector<std::uint32_t> words(file.size() / 4);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = WordAt(file, i);
        // The stream the board's loader reads starts after the width word (and PBCR on a C31).
        const std::size_t skip = settings.cpu == CpuType::C31C33 ? 2 : 1;
        std::size_t end = 0;
        // The stream must end exactly at the file's last word: with skip 1, a file of 20 words
        // needs end to be 19. Extra words after the table make it a general binary.
        if (IsBootStream(std::span(words).subspan(skip), settings.cpu, end) && skip + end == words.size()) {
            result.bootTable = true;
            result.recordFile = true;
            return result;
        }
    }
    result.message = "Read of General Binary File.";
    if (file.empty())
        result.size = 0;
    return result;
}

} // namespace vimbrel
