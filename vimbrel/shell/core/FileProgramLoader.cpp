#include "vimbrel/shell/core/FileProgramLoader.h"

#include <cstdio>

namespace vimbrel {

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

LoadedProgram FileProgramLoader::Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                      const BootTableSettings& settings)
{
    buffer::LoadSettings load;
    load.cpu = settings.cpu;
    load.bus = {settings.pbcr, settings.iostrb, settings.strb0, settings.strb1};
    buffer::LoadResult result = buffer::LoadProgramFile(file, buffer, load);

    LoadedProgram loaded;
    loaded.size = result.Succeeded() ? static_cast<std::size_t>(result.size) : 0;
    loaded.bootTable = result.bootImage;
    loaded.recordFile = result.Succeeded() && result.recordsLoadedFile;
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
