/*
 * Reads up to four blocks of board memory through a callback and turns them into a text table with
 * one column per block. Dialog texts become numbers and type codes first, and RequestRefusal
 * checks the finished request against the board's address space. ReadMemoryBlocks then fills the
 * columns, which WriteMemoryTable formats line by line and hands to a sink; its other form and
 * FormatMemoryTable supply a file or a string as that sink. The type codes tie the steps together:
 * 0 is no type, 1 a float, 2 and 3 signed and unsigned 32 bits, 4 and 5 the same for 16 bits.
 */
#include "vimbrel/monitor/core/MemorySave.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "core/NumberText.h"
#include "vimbrel/common/FieldNumber.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace vimbrel::monitor {

namespace {

// The texts must match those TypeCodeOf compares, character for character; the empty entry is the
// choice of no type, code 0.
const std::vector<std::string> kC3xEntries{"Float(32bit)", "Signed Integer(32bit)", "Unsigned Integer(32bit)", ""};
const std::vector<std::string> kC240Entries{"Float(32bit)", "Signed Integer(32bit)", "Signed Integer(16bit)",
                                            "Unsigned Integer(32bit)", "Unsigned Integer(16bit)"};

// Takes the bits as an IEEE single instead of converting the number: 0x3F800000 becomes 1.0. C3x
// words have to be converted before they get here, which ReadMemoryBlocks does.
float AsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Padding right-aligns the value in 10 characters. Codes 4 and 5 look at the low 16 bits alone, so
// 0xFFFE is -2 under code 4 and 65534 under code 5. Any code outside 1 to 5 adds nothing.
void AppendValue(std::string& line, int typeCode, std::uint32_t value, bool padded)
{
    char text[64];
    switch (typeCode) {
    case 1: {
        // "%10g" or "%g"
        const std::string general = platform::FormatGeneral(AsFloat(value), 6);
        if (padded && general.size() < 10)
            line.append(10 - general.size(), ' ');
        line += general;
        return;
    }
    case 2: std::snprintf(text, sizeof text, padded ? "%10i" : "%i", static_cast<std::int32_t>(value)); break;
    case 3: std::snprintf(text, sizeof text, padded ? "%10u" : "%u", value); break;
    case 4:
        std::snprintf(text, sizeof text, padded ? "%10i" : "%i", static_cast<int>(static_cast<std::int16_t>(value)));
        break;
    case 5: std::snprintf(text, sizeof text, padded ? "%10u" : "%u", static_cast<unsigned>(value & 0xFFFF)); break;
    default: return;
    }
    line += text;
}

// Board addresses from one table line to the next. A C240 word has 16 bits, so a 32-bit value
// there takes two; without a type the address stands still.
int Stride(MemoryBoard board, int typeCode)
{
    if (typeCode == 0)
        return 0;
    if (board == MemoryBoard::C3x)
        return 1;
    return IsSixteenBit(typeCode) ? 1 : 2;
}

} // namespace

// Lets through the full 32-bit range; the board's own limit is tested separately by RangeWarning.
std::optional<std::uint32_t> ParseAddressText(const std::string& text)
{
    return vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Decimal, 0xFFFFFFFF);
}

// Field 0 is the length and any other number the start address of that block. An empty result
// means the value is within range.
std::string RangeWarning(MemoryBoard board, int field, std::uint32_t value)
{
    if (board == MemoryBoard::C3x) {
        if (value <= 0xFFFFFF)
            return {};
        if (field == 0)
            return "Again Setup of Length1 is non over 0xFFFFFF.";
        return "Again Setup of Start Address" + std::to_string(field) + " non over 0xFFFFFF.";
    }
    if (value <= 0xFFFF)
        return {};
    if (field == 0)
        return "Again Setup Length1 non over 0xFFFF.";
    // Field 2 has its own branch because its text ends without a full stop.
    if (field == 2)
        return "Again Setup of Start Address2 non over 0xFFFF";
    return "Again Setup of Start Address" + std::to_string(field) + " non over 0xFFFF.";
}

const std::vector<std::string>& TypeEntries(MemoryBoard board)
{
    return board == MemoryBoard::C3x ? kC3xEntries : kC240Entries;
}

// An exact match is needed. Unknown texts give 0, and so do the 16-bit entries on a C3x board,
// which has no such types.
int TypeCodeOf(MemoryBoard board, const std::string& entry)
{
    if (entry.empty())
        return 0;
    if (entry == "Float(32bit)")
        return 1;
    if (entry == "Signed Integer(32bit)")
        return 2;
    if (entry == "Unsigned Integer(32bit)")
        return 3;
    if (board == MemoryBoard::C240 && entry == "Signed Integer(16bit)")
        return 4;
    if (board == MemoryBoard::C240 && entry == "Unsigned Integer(16bit)")
        return 5;
    return 0;
}

bool IsSixteenBit(int typeCode) { return typeCode == 4 || typeCode == 5; }

// The number of points depends on the block and, on a C3x board, on which of the first three
// blocks are enabled. Block 4 gets 4 points with only block 1 enabled before it, 5 once block 2 is
// also on, and 6 with blocks 1 and 3 but not 2.
std::string LoadingText(MemoryBoard board, int block, const std::array<bool, 4>& enabled, int typeCode)
{
    const std::string head = "Data" + std::to_string(block) + " is loading";
    if (board == MemoryBoard::C240)
        return head + (IsSixteenBit(typeCode) ? "......" : ".......");
    const bool one = enabled[0], two = enabled[1], three = enabled[2];
    int points = 4;
    switch (block) {
    case 1: points = 4; break;
    case 2:
    case 3: points = one ? 5 : 6; break;
    default:
        if (!one)
            points = 6;
        else if (two)
            points = 5;
        else
            points = three ? 6 : 4;
        break;
    }
    return head + std::string(static_cast<std::size_t>(points), '.');
}

std::int64_t MaxLength(MemoryBoard board) { return board == MemoryBoard::C3x ? 0x1000000 : 0x10000; }

// An empty text means no objection, which is also the answer when no block is enabled, whatever
// the length. Otherwise the first block that runs past the board's end is reported.
std::string RequestRefusal(const MemoryReadRequest& request)
{
    bool any = false;
    for (const bool enabled : request.enabled)
        any = any || enabled;
    if (!any)
        return {};
    if (request.length < 1 || request.length > MaxLength(request.board))
        return kInvalidAddress;
    const bool c3x = request.board == MemoryBoard::C3x;
    const std::int64_t last = c3x ? 0xFFFFFF : 0xFFFF;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!request.enabled[k])
            continue;
        // Words each value takes: a C3x block reads its words whatever its type, a C240 block
        // without a type reads none.
        const int code = request.typeCode[k];
        const std::int64_t words = c3x ? 1 : code == 0 ? 0 : IsSixteenBit(code) ? 1 : 2;
        // Going through an unsigned type makes a negative start a very large address, so the end
        // test refuses it instead of letting it pass as a small number.
        const auto start = static_cast<std::int64_t>(static_cast<std::uint32_t>(request.start[k]));
        // The end is the last address read, hence the - 1. On a C240, 8 values of 32 bits from
        // 0xFFF0 end at 0xFFFF and pass; 9 values end at 0x10001 and are refused.
        const std::int64_t end = start + words * request.length - 1;
        if (words == 0 || end <= last)
            continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "%s\nData%d: %lld values from 0x%0*llX end at 0x%llX, past the board's last address 0x%0*llX.",
                      kInvalidAddress, static_cast<int>(k) + 1, static_cast<long long>(request.length), c3x ? 6 : 4,
                      static_cast<unsigned long long>(start), static_cast<unsigned long long>(end), c3x ? 6 : 4,
                      static_cast<unsigned long long>(last));
        return text;
    }
    return {};
}

// Returns false as soon as the sink does, and the remaining lines are not formatted. lineDone runs
// once a line is formatted, which may be well before its piece reaches the sink.
bool WriteMemoryTable(MemoryBoard board, const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                      const std::function<bool(std::string_view piece)>& sink,
                      const std::function<void(std::int64_t line)>& lineDone)
{
    if (columns.empty())
        return true;
    // Lines go out in pieces of about this many bytes.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string text;
    const bool single = columns.size() == 1;
    const char* digits = board == MemoryBoard::C3x ? "%06X" : "%04X";
    std::vector<std::uint32_t> address;
    for (const MemorySaveColumn& column : columns)
        address.push_back(static_cast<std::uint32_t>(column.start));
    char field[48];
    for (std::int64_t i = 0; i < length; ++i) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const MemorySaveColumn& column = columns[c];
            // Columns are separated by a tab. A single column also has a tab between address and
            // value, while several columns use four blanks and padded values so that they line up.
            std::string format = std::string(c == 0 ? "" : "\t") + "0x" + digits + (single ? "\t" : "    ");
            std::snprintf(field, sizeof field, format.c_str(), address[c]);
            line += field;
            // A column with fewer values than the table has lines still shows its address, with
            // nothing after it.
            if (i < static_cast<std::int64_t>(column.values.size()))
                AppendValue(line, column.typeCode, column.values[static_cast<std::size_t>(i)], !single);
            address[c] += static_cast<std::uint32_t>(Stride(board, column.typeCode));
        }
        text += line + "\r\n";
        if (lineDone)
            lineDone(i);
        if (text.size() >= kPiece) {
            if (!sink(text))
                return false;
            text.clear();
        }
    }
    // Sends what is left below the piece size; a table of no lines never reaches the sink.
    return text.empty() || sink(text);
}

platform::FileError WriteMemoryTable(platform::AtomicFileWriter& file, MemoryBoard board,
                                     const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                                     const std::function<void(std::int64_t line)>& lineDone)
{
    platform::FileError error;
    // The returned bool can be dropped because the sink fails exactly when error is set, and no
    // piece is written after that.
    WriteMemoryTable(
        board, columns, length,
        [&file, &error](std::string_view piece) {
            error = file.Write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
            return !error;
        },
        lineDone);
    return error;
}

std::string FormatMemoryTable(MemoryBoard board, const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                              const std::function<void(std::int64_t line)>& lineDone)
{
    std::string text;
    WriteMemoryTable(
        board, columns, length,
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        lineDone);
    return text;
}

// Blocks are read one after another in the order 1 to 4, and disabled ones leave no column, so
// column.block tells which block a column came from.
MemoryReadResult ReadMemoryBlocks(const MemoryReadRequest& request, const WordReader& read,
                                  const ReadProgress& progress, const std::function<void(int block)>& blockStarted)
{
    MemoryReadResult result;
    const std::int64_t length = request.length > 0 ? request.length : 0;
    std::int64_t total = 0;
    for (int n = 0; n < 4; ++n)
        if (request.enabled[static_cast<std::size_t>(n)])
            total += length;
    std::int64_t done = 0;
    for (int n = 0; n < 4; ++n) {
        const auto k = static_cast<std::size_t>(n);
        if (!request.enabled[k])
            continue;
        MemorySaveColumn column;
        column.block = n + 1;
        column.start = request.start[k];
        column.typeCode = request.typeCode[k];
        if (blockStarted)
            blockStarted(n + 1);
        const bool c3x = request.board == MemoryBoard::C3x;
        // a C240 block without a type reads nothing
        const bool reads = c3x || column.typeCode != 0;
        if (reads)
            column.values.resize(static_cast<std::size_t>(length));
        const auto base = static_cast<std::uint32_t>(request.start[k]);
        for (std::int64_t i = 0; reads && i < length; ++i) {
            std::uint32_t value = 0;
            const auto index = static_cast<std::uint32_t>(i);
            if (c3x) {
                value = static_cast<std::uint32_t>(read(0, base + index));
            } else if (IsSixteenBit(column.typeCode)) {
                // C240 addresses wrap at 16 bits. A negative result marks a failed read: it is
                // counted, and its low 16 bits still go into the column, so -1 shows as 0xFFFF.
                const std::int64_t word = read(request.space[k], (base + index) & 0xFFFF);
                if (word < 0)
                    ++result.failedReads;
                value = static_cast<std::uint32_t>(word) & 0xFFFF;
            } else {
                // The low half lies at the lower address: 0x5678 followed by 0x1234 makes
                // 0x12345678. Each half that fails counts on its own, so one value can add 2 to
                // failedReads.
                const std::int64_t low = read(request.space[k], (base + 2 * index) & 0xFFFF);
                const std::int64_t high = read(request.space[k], (base + 2 * index + 1) & 0xFFFF);
                result.failedReads += (low < 0) + (high < 0);
                value = (static_cast<std::uint32_t>(high) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(low) & 0xFFFF);
            }
            column.values[static_cast<std::size_t>(i)] = value;
            ++done;
            // Asked after each value. On a cancel the blocks already finished stay in the result,
            // but the one being read is dropped, as it is added only when complete.
            if (progress && !progress(done, total)) {
                result.cancelled = true;
                return result;
            }
        }
        // Turns the board's float format into IEEE bits, which AppendValue expects for code 1;
        // other types keep the words as read.
        if (c3x && column.typeCode == 1)
            for (std::uint32_t& value : column.values)
                value = views::CC3xFloat::C3xToIeee(value);
        result.columns.push_back(std::move(column));
    }
    return result;
}

} // namespace vimbrel::monitor
