#pragma once
#include "vimbrel/shell/core/ProgramLoader.h"

namespace vimbrel {

// The stand-in loader: a raw binary file copied into the buffer unchanged. A file
// that is a complete C3x boot table (width word 8, the CPU type's header words,
// blocks, a 0 count) is flagged as a boot table; any other file loads as a
// general binary.
class RawBootTableLoader final : public ProgramLoader {
public:
    LoadedProgram Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                       const BootTableSettings& settings) override;
};

} // namespace vimbrel
