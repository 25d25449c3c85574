#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/BootTable.h"
#include "vimbrel/buffer/core/ProgramLoader.h"
#include "vimbrel/common/CpuType.h"

namespace vimbrel {

// What a load left in the memory buffer.
struct LoadedProgram {
    std::size_t size = 0;                                 // bytes of the image; 0 when nothing usable was loaded
    buffer::LoadFormat format = buffer::LoadFormat::None; // what the file was read as
    bool bootTable = false;                               // the image is a boot table the board can boot
    bool recordFile = false;                              // the caller records the file to watch it for changes
    std::string message;                                  // what the user is told (shown also after a good load)
    bool messageIsError = true;
    // The loader's own messages, shown in order before message.
    std::vector<buffer::LoadMessage> notices;
    // Set when the load replaces the section list, the symbol list and array lengths.
    std::optional<std::vector<buffer::CoffSection>> sections;
    std::optional<buffer::SymbolTable> symbols;
    // Where a failed file went wrong: "line 12" (text formats) or "offset 0x1C"; empty when unknown.
    std::string where;
};

// Header words a boot table carries for each CPU type.
struct BootTableSettings {
    CpuType cpu = CpuType::C32;
    std::uint32_t pbcr = 0x878;
    std::uint32_t iostrb = 0x58;
    std::uint32_t strb0 = 0xF0418;
    std::uint32_t strb1 = 0xF0458;
};

// Reads a program file's bytes into the buffer. The shell's File Open and Reload
// go through this, so the full set of loaders replaces the stand-in in one place.
class ProgramLoader {
public:
    virtual ~ProgramLoader() = default;
    virtual LoadedProgram Load(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                               const BootTableSettings& settings) = 0;
};

} // namespace vimbrel
