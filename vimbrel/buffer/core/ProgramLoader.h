#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/BootTable.h"
#include "vimbrel/common/CpuType.h"

namespace vimbrel::buffer {

// One program symbol of a COFF file, as the symbol list shows it.
struct CoffSymbol {
    std::uint32_t address = 0;    // bit 16 set for section 3
    std::string name;             // "[0]" appended for an array
    std::string typeText;         // "array of int", "function of int", ...
    std::string storageClassText; // "external", "static", ...

    friend bool operator==(const CoffSymbol&, const CoffSymbol&) = default;
};

// Symbols of one COFF file with the first dimension of each listed array, in list order.
struct SymbolTable {
    std::vector<CoffSymbol> symbols;
    std::vector<int> arrayLengths; // at most kMaxArrayLengths
};
inline constexpr std::size_t kMaxArrayLengths = 1000;

enum class LoadFormat { None, MotorolaS, IntelHex, Coff, Binary };

enum class LoadError {
    None,
    IrregularEnd, // boot-table scan ran into a cut count word
    TooLarge,     // the image does not fit the buffer
    NotIntelHex,
    NotMotorola,
    UnknownRecord,
    BadCheckSum,
    DamagedRecord,  // a character that is no hex digit, a line shorter or longer than its count
    BadRecordCount, // an S5 or S6 record that counts other than the data records before it
    NotCoff,        // COFF magic known but header not accepted
    CoffUnexpectedEnd,
    CoffSizeError,
    CoffOptionalMagic,
    NothingLoaded, // an empty raw file
};

enum class MessageIcon { Error, None };

// A message box the caller shows, in order, through its prompt service.
struct LoadMessage {
    std::string text;
    MessageIcon icon = MessageIcon::Error;

    friend bool operator==(const LoadMessage&, const LoadMessage&) = default;
};

struct LoadSettings {
    CpuType cpu = CpuType::C31C33;
    BusControl bus;
};

// Outcome of one load. The target buffer is written only when size is not 0;
// on failure it, and the caller's lists, stay as they were.
struct LoadResult {
    int size = 0; // image size in bytes; 0: failed or nothing loaded
    LoadFormat format = LoadFormat::None;
    bool bootImage = false; // the buffer now holds a boot table
    // Set when the load replaces the caller's section list (possibly by an empty one).
    std::optional<std::vector<CoffSection>> sections;
    // Set when the load replaces the symbol list and array lengths.
    std::optional<SymbolTable> symbols;
    // The loader would record the file as the loaded image (path and last-write time).
    bool recordsLoadedFile = false;
    std::vector<LoadMessage> messages;
    LoadError error = LoadError::None;
    std::optional<std::size_t> failedLine;     // 1-based, text formats
    std::optional<std::uint64_t> failedOffset; // byte offset, binary formats

    bool Succeeded() const { return size != 0; }
};

// Detects the format from the first bytes and loads the file into buffer.
// A recognised format that fails returns 0; only a COFF file whose magic is no
// COFF magic at all is read again as raw binary, as its message says.
LoadResult LoadProgramFile(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                           const LoadSettings& settings);

LoadResult LoadMotorolaS(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer);
LoadResult LoadIntelHex(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer);
LoadResult LoadBinary(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer, const LoadSettings& settings);

// TI COFF (C3x 0x93, C24x 0x92, versioned 0xC0/0xC1) into the boot table of the CPU type.
LoadResult LoadCoff(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer, const LoadSettings& settings);
// The same without symbols, for ROM boot: ROM choices 1 and 2 (16-bit ROMs) put 16
// into the width word.
LoadResult LoadCoffForRom(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                          const LoadSettings& settings, int romChoice);

} // namespace vimbrel::buffer
