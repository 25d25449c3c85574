/*
 * Keeps the rows of a watch window and the text forms of symbols and values. SymbolRows turns a
 * symbol table into rows, Add copies one of them into the list, and ToggleArray puts an array's
 * elements below its first row or takes them out. Address and WordCount tell what to read for a
 * row, and FormatWatchValue makes text of the words read. After a new symbol table, Reconcile
 * renews the addresses by name. Addresses are stored as hexadecimal text and parsed when needed,
 * and row indexes hold only until the list is next changed or sorted.
 */
#include "vimbrel/monitor/core/WatchList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/NumberText.h"
#include "vimbrel/common/FieldNumber.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace vimbrel::monitor {

namespace {

std::string Format(const char* format, std::uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A row's address as the symbol list wrote it ("0x%06X").
std::uint32_t ParseHex(const std::string& text)
{
    // Text that cannot be read as a hexadecimal number counts as address 0.
    return vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Hex, 0xFFFFFFFF).value_or(0);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "buf[3]" -> ("buf", 3); nothing for other names.
std::optional<std::pair<std::string, int>> ElementOf(const std::string& name)
{
    if (name.empty() || name.back() != ']')
        return std::nullopt;
    const std::size_t open = name.rfind('[');
    // At least one character must stand between the brackets: "buf[3]" has open 3 and passes with
    // 5 against 5, "buf[]" fails with 5 against 4. Since rfind takes the last bracket, "m[2][3]"
    // gives "m[2]" and 3.
    if (open == std::string::npos || open + 2 > name.size() - 1)
        return std::nullopt;
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::make_pair(name.substr(0, open), std::atoi(digits.c_str()));
}

} // namespace

bool IsSixteenBit(WatchDisplay display)
{
    return display == WatchDisplay::Int16 || display == WatchDisplay::UInt16 || display == WatchDisplay::Hex16;
}

WatchDisplay DisplayOfType(CpuType cpu, const std::string& typeText)
{
    std::string key = typeText;
    // An array is shown by its element type: for "array of int" the text three characters past the
    // start of "of" is "int". If nothing follows, the key is empty and the hexadecimal default
    // below applies.
    if (const std::size_t of = key.find("of"); of != std::string::npos)
        key = of + 3 <= key.size() ? key.substr(of + 3) : std::string();
    const bool c240 = cpu == CpuType::C240;
    // The first display of a pair is for the C3x, the second for the C240. Keys must match the
    // type text exactly, and types not listed here fall back to hexadecimal of the CPU's word
    // width.
    static const std::map<std::string, std::pair<WatchDisplay, WatchDisplay>> kTable{
        {"int", {WatchDisplay::Int32, WatchDisplay::Int16}},
        {"s_int", {WatchDisplay::Int32, WatchDisplay::Hex16}},
        {"l_int", {WatchDisplay::Int32, WatchDisplay::Int32}},
        {"d_word", {WatchDisplay::Int32, WatchDisplay::Hex16}},
        {"u_int", {WatchDisplay::UInt32, WatchDisplay::UInt16}},
        {"u_s_integer", {WatchDisplay::UInt32, WatchDisplay::Hex16}},
        {"u_l_int", {WatchDisplay::UInt32, WatchDisplay::UInt32}},
        {"u_char", {WatchDisplay::UInt32, WatchDisplay::UInt16}},
        {"float", {WatchDisplay::Float, WatchDisplay::Float}},
        {"l_d_float", {WatchDisplay::Float, WatchDisplay::Hex16}},
        {"l_hex", {WatchDisplay::Hex32, WatchDisplay::Hex32}},
    };
    const auto it = kTable.find(key);
    if (it == kTable.end())
        return c240 ? WatchDisplay::Hex16 : WatchDisplay::Hex32;
    return c240 ? it->second.second : it->second.first;
}

std::string FormatWatchValue(CpuType cpu, WatchDisplay display, std::int64_t low, std::int64_t high)
{
    std::uint32_t word = static_cast<std::uint32_t>(low);
    // A 32-bit value on the C240 is two 16-bit words: low 0x5678 and high 0x1234 make 0x12345678.
    // The masks keep the upper bits of a negative low from overwriting the high half.
    if (cpu == CpuType::C240 && !IsSixteenBit(display))
        word = (static_cast<std::uint32_t>(high) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(low) & 0xFFFF);
    if (cpu == CpuType::C240 && IsSixteenBit(display))
        word &= 0xFFFF;
    char text[48];
    switch (display) {
    case WatchDisplay::Int32: std::snprintf(text, sizeof text, "%i", static_cast<std::int32_t>(word)); break;
    case WatchDisplay::UInt32:
    case WatchDisplay::UInt16: std::snprintf(text, sizeof text, "%u", word); break;
    case WatchDisplay::Float: {
        // C240 floats are taken as IEEE bit patterns already; a C3x word must be converted first.
        // The bits are then copied with memcpy, since reading them through a float pointer would
        // be undefined behavior.
        const std::uint32_t bits = cpu == CpuType::C240 ? word : views::CC3xFloat::C3xToIeee(word);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return platform::FormatGeneral(value, 6);
    }
    case WatchDisplay::Hex32: std::snprintf(text, sizeof text, "0x%08X", word); break;
    case WatchDisplay::Int16:
        // The cast to 16 bits brings the sign back: 0xFFFE prints as -2.
        std::snprintf(text, sizeof text, "%i", static_cast<int>(static_cast<std::int16_t>(word)));
        break;
    case WatchDisplay::Hex16: std::snprintf(text, sizeof text, "0x%04X", word); break;
    }
    return text;
}

std::vector<SymbolRow> SymbolRows(const buffer::SymbolTable& table)
{
    std::vector<SymbolRow> rows;
    // Index of the next unused array length. Lengths are matched by order, one for each symbol
    // ending in "[0]", so the symbols must be walked in table order. When the lengths run out, the
    // size text stays empty.
    std::size_t array = 0;
    for (const buffer::CoffSymbol& symbol : table.symbols) {
        SymbolRow row;
        // Only one leading underscore is dropped: "_count" becomes "count" and "__x" becomes "_x".
        row.name = !symbol.name.empty() && symbol.name[0] == '_' ? symbol.name.substr(1) : symbol.name;
        row.address = Format("0x%06X", symbol.address);
        row.type = symbol.typeText;
        row.storageClass = symbol.storageClassText;
        if (EndsWith(symbol.name, "[0]") && array < table.arrayLengths.size())
            row.arraySize = std::to_string(table.arrayLengths[array++]);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool WatchList::Add(const SymbolRow& symbol)
{
    // Names are unique in the list, because Reconcile finds rows by name; a second add changes
    // nothing.
    for (const WatchRow& row : rows_)
        if (row.name == symbol.name)
            return false;
    // A full list makes room by dropping its top row, whichever row sorting has put there.
    if (rows_.size() >= kMaxFromSymbols)
        rows_.erase(rows_.begin());
    rows_.push_back({symbol.name, {}, symbol.type, symbol.address, symbol.arraySize, WatchDisplay::Hex32});
    // Displays are derived again for the whole list, not just the new row. A display set through
    // SetDisplay therefore lasts only if the type text stored with it maps to the same display.
    for (WatchRow& row : rows_)
        row.display = DisplayOfType(cpu_, row.type);
    return true;
}

int WatchList::Stride(WatchDisplay display) const
{
    // A C3x address holds a full 32-bit word, so consecutive elements are one address apart for
    // each display; on the C240 a 32-bit element covers two addresses.
    if (cpu_ != CpuType::C240)
        return 1;
    return IsSixteenBit(display) ? 1 : 2;
}

bool WatchList::Reconcile(const std::vector<SymbolRow>& symbols)
{
    std::map<std::string, const SymbolRow*> byName;
    // With duplicate names emplace keeps the first symbol, so that one supplies the address.
    for (const SymbolRow& symbol : symbols)
        byName.emplace(symbol.name, &symbol);
    bool changed = false;
    std::vector<WatchRow> kept;
    for (WatchRow& row : rows_) {
        // An expanded array's element rows have no symbol of their own: they go too.
        const auto it = byName.find(row.name);
        if (it == byName.end()) {
            changed = true;
            continue;
        }
        // The comparison must come before the assignment, or a moved symbol would not be reported.
        // Only the address is renewed; type, display and array size stay as they were.
        changed = changed || row.address != it->second->address;
        row.address = it->second->address;
        kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    return changed;
}

WatchList::ArrayResult WatchList::ToggleArray(std::size_t r)
{
    if (r >= rows_.size() || !EndsWith(rows_[r].name, "[0]"))
        return ArrayResult::NotArray;
    const WatchRow base = rows_[r];
    // Cuts the three characters "[0]": "buf[0]" gives "buf".
    const std::string stem = base.name.substr(0, base.name.size() - 3);
    const int n = std::clamp(std::atoi(base.arraySize.c_str()), 0, kMaxElements);
    if (r + 1 < rows_.size() && EndsWith(rows_[r + 1].name, "[1]")) {
        // Only the element rows of this array that follow it, however many are left.
        std::size_t end = r + 1;
        while (end < rows_.size()) {
            const auto element = ElementOf(rows_[end].name);
            // Stops at the first row that is another variable, another array's element or an
            // element 0, so rows beyond this array's run are kept.
            if (!element || element->first != stem || element->second == 0)
                break;
            ++end;
        }
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r + 1),
                    rows_.begin() + static_cast<std::ptrdiff_t>(end));
        return ArrayResult::Collapsed;
    }
    // An empty or unreadable size counts as 0, so there are no further elements to insert.
    if (n <= 1)
        return ArrayResult::Expanded;
    // Element 0 is already in the list, so n - 1 rows are added. Testing before anything is
    // inserted leaves the list unchanged on refusal.
    if (rows_.size() + static_cast<std::size_t>(n - 1) > kMaxRows)
        return ArrayResult::TooMany;
    const std::uint32_t address = ParseHex(base.address);
    std::vector<WatchRow> elements;
    for (int k = 1; k < n; ++k) {
        WatchRow row;
        row.name = stem + "[" + std::to_string(k) + "]";
        row.type = base.type;
        row.display = base.display;
        // Element 3 of a C240 float array at 0x8000 lies at 0x8006 with stride 2, and of a 16-bit
        // array at 0x8003.
        const std::uint32_t at = address + static_cast<std::uint32_t>(k * Stride(base.display));
        row.address = Format(cpu_ == CpuType::C240 ? "0x%04X" : "0x%06X", at);
        elements.push_back(std::move(row));
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(r + 1), elements.begin(), elements.end());
    return ArrayResult::Expanded;
}

void WatchList::SetDisplay(const std::vector<std::size_t>& rows, WatchDisplay display, const std::string& typeText)
{
    for (const std::size_t r : rows)
        if (r < rows_.size()) {
            rows_[r].display = display;
            // The type text is stored with the display because Add works the display out from it
            // again.
            rows_[r].type = typeText;
        }
}

void WatchList::Delete(std::vector<std::size_t> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Erasing from the highest index down keeps the lower ones valid. Duplicates had to go first:
    // for 1, 3, 3 a second erase at 3 would take the row that had moved up.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < rows_.size())
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*it));
}

void WatchList::Sort(int column)
{
    const auto text = [column](const WatchRow& row) -> const std::string& {
        switch (column) {
        case 0: return row.name;
        case 2: return row.type;
        case 3: return row.address;
        default: return row.arraySize;
        }
    };
    if (column == 1 || column < 0 || column > 4)
        return;
    if (column == 4) {
        // Sizes compare as numbers, largest first, so 10 comes before 9 and empty texts, counted
        // as 0, come last. Equal rows keep their order.
        std::stable_sort(rows_.begin(), rows_.end(), [](const WatchRow& a, const WatchRow& b) {
            return std::atoi(a.arraySize.c_str()) > std::atoi(b.arraySize.c_str());
        });
        return;
    }
    std::stable_sort(rows_.begin(), rows_.end(), [&text](const WatchRow& a, const WatchRow& b) {
        return platform::AsciiLower(text(a)) < platform::AsciiLower(text(b));
    });
}

// Column numbers differ from WatchList::Sort: here 1 is the address and 3 the storage class, and
// column 1 does sort.
void SortSymbolRows(std::vector<SymbolRow>& rows, int column)
{
    if (column < 0 || column > 4)
        return;
    if (column == 4) {
        std::stable_sort(rows.begin(), rows.end(), [](const SymbolRow& a, const SymbolRow& b) {
            return std::atoi(a.arraySize.c_str()) > std::atoi(b.arraySize.c_str());
        });
        return;
    }
    const auto text = [column](const SymbolRow& row) -> const std::string& {
        switch (column) {
        case 0: return row.name;
        case 1: return row.address;
        case 2: return row.type;
        default: return row.storageClass;
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&text](const SymbolRow& a, const SymbolRow& b) {
        return platform::AsciiLower(text(a)) < platform::AsciiLower(text(b));
    });
}

std::vector<std::size_t> WatchList::VisibleRows(std::size_t top, std::size_t count, std::size_t perPage)
{
    std::vector<std::size_t> rows;
    // With top 5, count 8 and 10 rows per page the result is 5, 6, 7; a top at or past count gives
    // an empty list.
    for (std::size_t r = top; r < count && r < top + perPage; ++r)
        rows.push_back(r);
    return rows;
}

std::uint32_t WatchList::Address(std::size_t row) const
{
    return row < rows_.size() ? ParseHex(rows_[row].address) : 0;
}

int WatchList::WordCount(std::size_t row) const
{
    if (row >= rows_.size() || cpu_ != CpuType::C240)
        return 1;
    // Two words are the low and high parts that FormatWatchValue joins, so this must agree with
    // Stride.
    return IsSixteenBit(rows_[row].display) ? 1 : 2;
}

} // namespace vimbrel::monitor
