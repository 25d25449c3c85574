#pragma once
#include "vimbrel/shell/core/ProgramLoader.h"

namespace vimbrel {

// The program loader File Open and Reload use: S-records, Intel hex, TI COFF and
// raw binary or boot tables. The buffer changes only when the load succeeds.
class FileProgramLoader final : public ProgramLoader {
public:
    LoadedProgram Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                       const BootTableSettings& settings) override;
};

// "line 12" or "offset 0x1C" for where a load failed; empty when the loader did not say.
std::string FailurePlace(const buffer::LoadResult& result);

// What Flash Write says when the file it read again at the user's word is now of another format
// than the program in the buffer (a COFF file overwritten by text reads as a general binary):
// it ends there, nothing written, the buffer as it was.
std::string FlashReloadFormatMessage(const std::string& path, buffer::LoadFormat loaded, buffer::LoadFormat found);

} // namespace vimbrel
