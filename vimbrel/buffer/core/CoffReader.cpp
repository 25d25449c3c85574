/*
 * Turns a COFF file into the boot table of the selected CPU type. LoadCoff and LoadCoffForRom both
 * run LoadCoffImage through LoadThroughDraft, so the buffer changes only if the whole load
 * succeeds. The file header is checked first, then a bus header is written where the CPU type has
 * one, and each loaded section is appended as a block of count, address and data. The ROM path
 * stops there, while the other goes on to the symbol table. Offsets and sizes from the file are
 * widened to 64 bits and compared with the file or buffer size before use.
 */
#include <array>
#include <cstdio>
#include <string_view>

#include "core/ByteOrder.h"
#include "vimbrel/buffer/core/LoaderSupport.h"
#include "vimbrel/buffer/core/LoaderTexts.h"

namespace vimbrel::buffer {

using platform::ReadLe16;
using platform::ReadLe32;

namespace {

constexpr std::uint16_t kMagicC24x = 0x92;
constexpr std::uint16_t kMagicC3x = 0x93;
constexpr std::uint16_t kVersion0 = 0xC0;
constexpr std::uint16_t kVersion1 = 0xC1;
constexpr std::uint16_t kOptionalMagic = 0x108;
// Versioned files carry a target id in the two bytes at offset 20, which makes their header 22
// bytes; the older kind ends at 20.
constexpr std::uint64_t kFileHeaderSize = 22;
constexpr std::uint64_t kOldFileHeaderSize = 20;
constexpr std::uint64_t kOptionalHeaderSize = 28;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kSymbolSize = 18;
constexpr std::size_t kMaxSymbolName = 79;

// Indexed by the low four bits of a symbol's type, so the 16 entries cover every possible index.
constexpr std::array<const char*, 16> kBaseTypes = {"void",   "s_char",      "char",  "s_int",  "int",  "l_int",
                                                    "float",  "d_word",      "struc", "union",  "enum", "l_d_float",
                                                    "u_char", "u_s_integer", "u_int", "u_l_int"};
constexpr std::array<const char*, 4> kDerivedTypes = {"non", "pointer", "function", "array"};

// A null return means the symbol is left out of the list, so adding a case here also lets more
// symbols in.
const char* StorageClassText(int storageClass)
{
    switch (storageClass) {
    case 2: return "external";
    case 3: return "static";
    case 8: return "structure member";
    case 11: return "union member";
    case 13: return "type definition";
    case 14: return "uninitialized static";
    default: return nullptr;
    }
}

LoadResult Fail(LoadError error, const char* text, std::uint64_t offset)
{
    LoadResult result = detail::Failure(LoadFormat::Coff, error, text);
    result.failedOffset = offset;
    return result;
}

// Name of a fixed 8-character field, up to its first NUL.
std::string FixedName(std::span<const std::uint8_t> file, std::uint64_t at)
{
    std::string name;
    // An 8-character name has no NUL, hence the count limit. The caller must have checked that all
    // 8 bytes lie inside the file.
    for (std::uint64_t i = 0; i < 8 && file[at + i] != 0; ++i)
        name.push_back(static_cast<char>(file[at + i]));
    return name;
}

struct Sections {
    std::vector<CoffSection> list;
    std::uint64_t imageSize = 0;
};

} // namespace

namespace detail {

LoadResult LoadCoffImage(std::span<const std::uint8_t> file, ImageDraft& image, const LoadSettings& settings,
                         bool forRom, int romChoice, bool& readAsBinary)
{
    // Only an unknown magic sets this to true. LoadProgramFile reads the file again as binary on
    // true, so a recognised but damaged file must leave it false.
    readAsBinary = false;
    const std::uint64_t length = file.size();
    std::vector<LoadMessage> notes;
    // Puts the CPU mismatch note before the failure's own message, so the caller shows them in
    // that order.
    const auto withNotes = [&notes](LoadResult result) {
        result.messages.insert(result.messages.begin(), notes.begin(), notes.end());
        return result;
    };
    // 22 bytes are asked for even from the older header, because the target id at offset 20 is
    // read before the magic is examined.
    if (length < kFileHeaderSize)
        return Fail(LoadError::CoffUnexpectedEnd, texts::kCoffUnexpectedEnd, length);

    const std::uint16_t magic = ReadLe16(file, 0);
    const std::uint16_t sectionCount = ReadLe16(file, 2);
    const std::uint64_t symbolTable = ReadLe32(file, 8);
    const std::uint64_t symbolCount = ReadLe32(file, 12);
    const std::uint16_t optionalSize = ReadLe16(file, 16);
    const std::uint16_t target = ReadLe16(file, 20);
    const bool optionalSizeKnown = optionalSize == 0 || optionalSize == kOptionalHeaderSize;

    bool accepted = false;
    std::uint64_t pos = kOldFileHeaderSize;
    // A file for the other CPU family only earns a note; the image is still laid out for
    // settings.cpu.
    switch (magic) {
    case kMagicC24x:
        if (IsC3x(settings.cpu))
            notes.push_back({texts::kCoffReadAs24x, MessageIcon::Error});
        accepted = optionalSizeKnown;
        break;
    case kMagicC3x:
        if (settings.cpu == CpuType::C240)
            notes.push_back({texts::kCoffReadAs3x, MessageIcon::Error});
        accepted = optionalSizeKnown;
        break;
    case kVersion0:
    case kVersion1:
        // an optional header of another size would be read as section headers
        accepted = (target == kMagicC24x || target == kMagicC3x) && optionalSizeKnown;
        pos = kFileHeaderSize;
        break;
    default: {
        readAsBinary = true;
        LoadResult result;
        result.format = LoadFormat::Coff;
        result.error = LoadError::NotCoff;
        result.messages.push_back({texts::kCoffReadAsBinary, MessageIcon::None});
        return result;
    }
    }
    if (!accepted)
        return withNotes(Fail(LoadError::NotCoff, texts::kCoffNotCoff, 0));

    if (optionalSize == kOptionalHeaderSize) {
        // The subtraction cannot wrap: length is at least 22 here and pos is 20 or 22.
        if (length - pos < kOptionalHeaderSize)
            return withNotes(Fail(LoadError::CoffUnexpectedEnd, texts::kCoffUnexpectedEnd, pos));
        if (ReadLe16(file, pos) != kOptionalMagic)
            return withNotes(Fail(LoadError::CoffOptionalMagic, texts::kCoffOptionalMagic, pos));
        pos += kOptionalHeaderSize;
    }

    // image header by the CPU type's layout
    const CpuType cpu = settings.cpu;
    // Sizes and counts of the table are in units of the CPU's word: 2 bytes for C240, 4 for the
    // others.
    const std::uint64_t unit = cpu == CpuType::C240 ? 2 : 4;
    const std::uint64_t bufferSize = image.Capacity();
    const auto tooLarge = [&](std::uint64_t at) {
        return withNotes(Fail(LoadError::TooLarge, texts::kCoffTooLarge, at));
    };
    std::uint64_t p = 0;
    if (cpu != CpuType::C240) {
        const std::uint32_t width = forRom && (romChoice == 1 || romChoice == 2) ? 16 : kBootWidthWord;
        const std::array<std::uint32_t, 4> header = {width,
                                                     cpu == CpuType::C32 ? settings.bus.iostrb : settings.bus.pbcr,
                                                     settings.bus.strb0, settings.bus.strb1};
        // Only C32 takes all four header words, the others just the first two. The size check adds
        // one word for the closing zero, so the smallest image is 20 bytes for C32 and 12 for the
        // others.
        const std::uint64_t words = cpu == CpuType::C32 ? 4 : 2;
        if ((words + 1) * 4 > bufferSize)
            return tooLarge(pos);
        for (std::uint64_t i = 0; i < words; ++i)
            image.PutLe32(4 * i, header[i]);
        // C240 has no bus header, so an empty table needs room for its closing zero unit only.
        p = 4 * words;
    } else if (unit > bufferSize) {
        return tooLarge(pos);
    }
    const auto writeUnit = [&](std::uint64_t at, std::uint32_t value) {
        if (unit == 2) {
            image.PutLe16(at, static_cast<std::uint16_t>(value));
        } else {
            image.PutLe32(at, value);
        }
    };

    std::vector<CoffSection> sections;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        if (pos > length || length - pos < kSectionHeaderSize)
            return withNotes(Fail(LoadError::CoffUnexpectedEnd, texts::kCoffUnexpectedEnd, pos));
        const std::string name = FixedName(file, pos);
        const std::uint32_t physical = ReadLe32(file, pos + 8);
        const std::uint32_t virtualAddress = ReadLe32(file, pos + 12);
        const std::uint64_t words = ReadLe32(file, pos + 16);
        const std::uint64_t rawData = ReadLe32(file, pos + 20);
        // Kept because pos moves on before the checks below, and their failures should point at
        // this section's header.
        const std::uint64_t header = pos;
        pos += kSectionHeaderSize;
        // Skipped sections take no room in the image and do not appear in the section list. An
        // empty one must not be written, as its zero count would look like the end of the table.
        if (words == 0 || name == ".stack" || name == ".bss" || name == ".sysmem")
            continue;

        // Units before the data: word count and address, plus a strobe word on C32.
        const std::uint64_t lead = cpu == CpuType::C32 ? 3 : 2;
        const std::uint64_t dataBytes = words * unit;
        // The extra unit keeps room for the closing zero. With 4-byte units, p = 8 and 3 words of
        // data, 8 + 12 + 12 = 32 bytes are needed: data starts at 16, the zero goes to 28 and the
        // image size is 32.
        if (p + (lead + 1) * unit + dataBytes > bufferSize)
            return tooLarge(header);
        writeUnit(p, static_cast<std::uint32_t>(words));
        writeUnit(p + unit, physical);
        if (cpu == CpuType::C32)
            writeUnit(p + 2 * unit, StrobeWord(physical, settings.bus));
        p += lead * unit;
        // Testing rawData against length first keeps the subtraction from wrapping.
        if (rawData > length || length - rawData < dataBytes)
            return withNotes(Fail(LoadError::CoffSizeError, texts::kCoffSizeError, header));
        // The draft keeps a pointer into the file, so file must stay alive until the draft is
        // committed.
        image.Refer(p, file.subspan(rawData, dataBytes));
        // The recorded offset is that of the section's first data byte, behind its count and
        // address units.
        sections.push_back({name, static_cast<int>(p), physical, virtualAddress, static_cast<int>(words)});
        p += dataBytes;
    }
    // the table always ends with its zero unit, even without a loaded section
    writeUnit(p, 0);

    LoadResult result;
    result.format = LoadFormat::Coff;
    // The closing unit makes the size nonzero even when no section was loaded, which Succeeded()
    // needs to report success.
    result.size = static_cast<int>(p + unit);
    result.sections = std::move(sections);
    // Copied, not moved: a failure in the symbol loop still needs the notes for its own result.
    result.messages = notes;
    // Leaves symbols unset, so a ROM load does not replace the caller's symbol list.
    if (forRom)
        return result;

    // The string table follows the last symbol entry directly: a table at 512 with 10 entries puts
    // it at 512 + 180 = 692.
    const std::uint64_t strings = symbolTable + kSymbolSize * symbolCount;
    // Without room for the string table's 4-byte size the load still succeeds, but symbols stays
    // unset and the file is not recorded as loaded.
    if (strings > length || length - strings < 4) {
        result.messages.push_back({texts::kCoffNoSymbols, MessageIcon::None});
        return result;
    }
    const std::uint64_t stringTableSize = ReadLe32(file, strings);

    SymbolTable table;
    int unnamed = 0;
    for (std::uint64_t i = 0; i < symbolCount;) {
        const std::uint64_t at = symbolTable + kSymbolSize * i;
        if (at > length || length - at < kSymbolSize)
            return withNotes(Fail(LoadError::CoffUnexpectedEnd, texts::kCoffUnexpectedEnd, at));
        std::string name;
        // Four zero bytes at the start mean that the name is in the string table, at the offset
        // held in the next four. Offsets count from the start of that table, its size field
        // included.
        if (ReadLe32(file, at) != 0) {
            name = FixedName(file, at);
        } else if (const std::uint64_t offset = ReadLe32(file, at + 4); offset < stringTableSize) {
            // The table's stated size may exceed the file, so the offset is checked against the
            // real length too.
            if (strings + offset >= length)
                return withNotes(Fail(LoadError::CoffSizeError, texts::kCoffSizeError, at));
            for (std::uint64_t k = strings + offset; k < length && file[k] != 0; ++k)
                name.push_back(static_cast<char>(file[k]));
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "Function%02d", unnamed++);
            name = text;
        }
        const std::uint32_t value = ReadLe32(file, at + 8);
        const auto section = static_cast<std::int16_t>(ReadLe16(file, at + 12));
        const std::uint16_t type = ReadLe16(file, at + 14);
        const int storageClass = static_cast<std::int8_t>(file[at + 16]);
        const std::uint64_t auxCount = file[at + 17];
        // The low four bits give the base type and the next two the outermost derivation: 0x34
        // becomes "array of int", 0x24 "function of int". Higher bits are ignored.
        const unsigned base = type & 0xF;
        const unsigned derived = (type >> 4) & 3;
        const char* classText = StorageClassText(storageClass);
        // A base type of 0 drops the symbol whatever its derivation, so a function of type 0x20 is
        // not listed either.
        const bool listed = !name.empty() && name[0] != '.' && name.find('$') == std::string::npos &&
                            classText != nullptr && value != 0 && base != 0;
        if (listed) {
            CoffSymbol symbol;
            // Marks section 3 in bit 16: a value of 0x200 there becomes address 0x10200.
            symbol.address = value | (section == 3 ? 0x10000u : 0u);
            if (derived == 3) {
                // keep "[0]" when a long name is cut: the symbol list pairs it with its length
                if (name.size() > kMaxSymbolName - 3)
                    name.resize(kMaxSymbolName - 3);
                name += "[0]";
            } else if (name.size() > kMaxSymbolName) {
                name.resize(kMaxSymbolName);
            }
            symbol.name = std::move(name);
            symbol.typeText = derived != 0 ? std::string(kDerivedTypes[derived]) + " of " + kBaseTypes[base]
                                           : std::string(kBaseTypes[base]);
            symbol.storageClassText = classText;
            table.symbols.push_back(std::move(symbol));
            if (derived == 3 && table.arrayLengths.size() < kMaxArrayLengths) {
                const std::uint64_t aux = at + kSymbolSize;
                const bool hasAux = auxCount > 0 && i + 1 < symbolCount && aux <= length && length - aux >= kSymbolSize;
                // A length of 0 is stored when the auxiliary entry is missing, since skipping it
                // would shift the lengths of all later arrays in the list.
                table.arrayLengths.push_back(hasAux ? ReadLe16(file, aux + 8) : 0);
            }
        }
        // symbolCount includes auxiliary entries, so they are stepped over here; otherwise they
        // would be read as symbols.
        i += 1 + auxCount;
    }
    result.symbols = std::move(table);
    result.recordsLoadedFile = true;
    return result;
}

} // namespace detail

LoadResult LoadCoff(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer, const LoadSettings& settings)
{
    bool readAsBinary = false;
    // The flag is not passed on, so an unknown magic reaches the caller as a NotCoff failure
    // without a second read as binary.
    return detail::LoadThroughDraft(buffer, [&](detail::ImageDraft& image) {
        return detail::LoadCoffImage(file, image, settings, false, 0, readAsBinary);
    });
}

LoadResult LoadCoffForRom(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                          const LoadSettings& settings, int romChoice)
{
    bool readAsBinary = false;
    return detail::LoadThroughDraft(buffer, [&](detail::ImageDraft& image) {
        return detail::LoadCoffImage(file, image, settings, true, romChoice, readAsBinary);
    });
}

} // namespace vimbrel::buffer
