/*
 * Connects the shell's loader interface to the buffer library: the settings are repacked as CPU
 * and bus values, the library fills the buffer, and its result becomes a LoadedProgram. The
 * remaining functions turn failure places and file formats into text for the user.
 */
#include "vimbrel/shell/core/FileProgramLoader.h"

#include <cstdio>

namespace vimbrel {

// A line number wins over an offset when both are set. Offset 28 reads "offset 0x1C"; the longest
// 64-bit value needs 26 characters with its terminator, so 32 are enough.
std::string FailurePlace(const buffer::LoadResult& result)
{
    if (result.failedLine)
        return "line " + std::to_string(*result.failedLine);
    if (result.failedOffset) {
        char text[32];
        std::snprintf(text, sizeof text, "offset 0x%llX", static_cast<unsigned long long>(*result.failedOffset));
        return text;
    }
    return {};
}

namespace {

const char* FormatName(buffer::LoadFormat format)
{
    switch (format) {
    case buffer::LoadFormat::MotorolaS: return "a Motorola S-record file";
    case buffer::LoadFormat::IntelHex: return "an Intel hex file";
    case buffer::LoadFormat::Coff: return "a COFF file";
    case buffer::LoadFormat::Binary: return "a general binary file";
    case buffer::LoadFormat::None: break;
    }
    return "a file of no known format";
}

} // namespace

std::string FlashReloadFormatMessage(const std::string& path, buffer::LoadFormat loaded, buffer::LoadFormat found)
{
    return "Flash Write stopped: nothing was written.\n" + path + " now reads as " + FormatName(found) +
           ", no longer as " + FormatName(loaded) + " as when it was loaded; the buffer keeps that program.";
}

// A failed load reports size 0 and a place instead of sections and symbols, but format and notices
// are passed on either way.
LoadedProgram FileProgramLoader::Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                      const BootTableSettings& settings)
{
    buffer::LoadSettings load;
    load.cpu = settings.cpu;
    load.bus = {settings.pbcr, settings.iostrb, settings.strb0, settings.strb1};
    buffer::LoadResult result = buffer::LoadProgramFile(file, buffer, load);

    LoadedProgram loaded;
    loaded.size = result.Succeeded() ? static_cast<std::size_t>(result.size) : 0;
    loaded.format = result.format;
    loaded.bootTable = result.bootImage;
    loaded.recordFile = result.Succeeded() && result.recordsLoadedFile;
    // Only the messages are moved out here; FailurePlace still finds its line and offset in the
    // result.
    loaded.notices = std::move(result.messages);
    if (result.Succeeded()) {
        loaded.sections = std::move(result.sections);
        loaded.symbols = std::move(result.symbols);
    } else {
        loaded.where = FailurePlace(result);
    }
    return loaded;
}

} // namespace vimbrel
