/*
 * Keeps the rows of a memory watch list for one cpu type and works out which addresses each
 * visible row has to read. Three parallel arrays hold address, display type and memory space, and
 * their first count_ slots are the list. Load and Save move them through callbacks that take a key
 * and a number. In continuous mode the rows follow one another from start_ with one common type,
 * so editing single rows is refused there; DiscreteReads and ContinuousReads produce the reads for
 * the two modes.
 */
#include "vimbrel/monitor/core/AddressList.h"

#include <algorithm>
#include <cstdio>

#include "vimbrel/common/FieldNumber.h"

namespace vimbrel::monitor {
namespace {

// Codes 0 to 3 hold for each cpu, 7 to 9 for the C240 alone, and others are refused. Load asks
// before it casts a stored number to WatchDisplay, SetDisplay before it takes a new type.
bool ValidDisplay(CpuType cpu, int code)
{
    if (code >= 0 && code <= 3)
        return true;
    return cpu == CpuType::C240 && code >= 7 && code <= 9;
}

} // namespace

AddressList::AddressList(CpuType cpu) : cpu_(cpu)
{
    const WatchDisplay rest = cpu == CpuType::C240 ? WatchDisplay::Hex16 : WatchDisplay::Hex32;
    displays_.fill(rest);
    // Space 1 is MAP_DS, the same default that Load and SpaceText fall back to.
    spaces_.fill(1);
}

void AddressList::Load(const GetInt& get)
{
    const bool c240 = cpu_ == CpuType::C240;
    // The stored count is limited to the table size before it is used as the loop's bound, so a
    // bad setting cannot lead past the arrays.
    count_ = std::clamp(get(c240 ? "DiscreateDisplaySize240" : "DiscreateDisplaySize"), 0, kMaxEntries);
    // Each board type has its own keys: row 3 is "Address2403" on the C240 and "Address3"
    // otherwise. Save has to build them the same way.
    const std::string suffix = c240 ? "240" : "";
    for (int i = 0; i < count_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string index = std::to_string(i);
        addresses_[k] = static_cast<std::uint32_t>(get("Address" + suffix + index)) & Highest();
        const int code = get("Type" + suffix + index);
        // A type this board does not have shows as hexadecimal.
        displays_[k] = ValidDisplay(cpu_, code) ? static_cast<WatchDisplay>(code)
                                                : (c240 ? WatchDisplay::Hex16 : WatchDisplay::Hex32);
        if (c240) {
            const int space = get("MemType240" + index);
            spaces_[k] = space >= 0 && space <= 2 ? space : 1;
        }
    }
}

void AddressList::Save(const PutInt& put) const
{
    const bool c240 = cpu_ == CpuType::C240;
    put(c240 ? "DiscreateDisplaySize240" : "DiscreateDisplaySize", count_);
    const std::string suffix = c240 ? "240" : "";
    // Rows past count_ are not written, and keys left from a longer list stay; the stored count
    // keeps Load from reading them.
    for (int i = 0; i < count_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string index = std::to_string(i);
        put("Address" + suffix + index, static_cast<int>(addresses_[k]));
        put("Type" + suffix + index, static_cast<int>(displays_[k]));
        if (c240)
            put("MemType240" + index, spaces_[k]);
    }
}

std::optional<std::uint32_t> AddressList::ReadAddress(const std::string& text) const
{
    return vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Hex, Highest());
}

std::string AddressList::AddressRule() const
{
    return std::string("The address is one hexadecimal number from 0 to ") +
           (cpu_ == CpuType::C240 ? "FFFF" : "FFFFFF") + " (0X in front or H behind allowed).";
}

bool AddressList::SetAddressText(int row, const std::string& text)
{
    // Row count_ is the empty line below the list, where typing an address appends. In a full
    // table that line does not exist, which the last test catches.
    if (continuous_ || row < 0 || row > count_ || row >= kMaxEntries)
        return false;
    const std::optional<std::uint32_t> address = ReadAddress(text);
    if (!address)
        return false;
    addresses_[static_cast<std::size_t>(row)] = *address;
    // The new row takes the display type and space already in its slot.
    if (row == count_)
        ++count_;
    return true;
}

void AddressList::Delete(std::vector<int> rows)
{
    if (continuous_)
        return;
    // Sorted and without duplicates, a row named twice is deleted once. From a b c d e, rows 3, 1,
    // 3 take out d, then b, and leave a c e.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom, so that earlier rows keep their places.
    for (auto it = rows.rbegin(); it != rows.rend() && count_ > 0; ++it) {
        const int row = *it;
        if (row < 0 || row >= count_)
            continue;
        // The three arrays must shift together, or a row would take on its neighbour's type or
        // space.
        for (int i = row; i + 1 < kMaxEntries; ++i) {
            const auto k = static_cast<std::size_t>(i);
            addresses_[k] = addresses_[k + 1];
            displays_[k] = displays_[k + 1];
            spaces_[k] = spaces_[k + 1];
        }
        --count_;
    }
}

void AddressList::SetDisplay(const std::vector<int>& rows, WatchDisplay display)
{
    if (!ValidDisplay(cpu_, static_cast<int>(display)))
        return;
    // Continuous mode has one type for the whole view, so the rows passed in do not matter.
    if (continuous_) {
        continuousDisplay_ = display;
        return;
    }
    for (const int row : rows)
        if (row >= 0 && row < count_)
            displays_[static_cast<std::size_t>(row)] = display;
}

// Addresses per continuous row: a C240 value that is not 16-bit takes two words, everything else
// one.
int AddressList::Step() const { return cpu_ == CpuType::C240 && !IsSixteenBit(continuousDisplay_) ? 2 : 1; }

std::int64_t AddressList::ClampAbove(std::int64_t start, int rowsPerPage) const
{
    // Leaves room for a full page below the start. If Highest() is 0xFFFF, 20 rows with step 2
    // start at 65495 at the latest. When the page is larger than the memory, the limit turns
    // negative and the outer max gives 0.
    const std::int64_t last = static_cast<std::int64_t>(Highest()) - static_cast<std::int64_t>(Step()) * rowsPerPage;
    return std::max<std::int64_t>(0, std::min(start, last));
}

std::int64_t AddressList::ScrollBy(Scroll code, int rowsPerPage, int thumb)
{
    const std::int64_t step = Step();
    // A page is counted in addresses, not rows: 20 rows with step 2 move by 40.
    const std::int64_t page = step * rowsPerPage;
    switch (code) {
    case Scroll::LineUp: start_ -= step; break;
    case Scroll::LineDown: start_ += step; break;
    case Scroll::PageUp: start_ -= page; break;
    case Scroll::PageDown: start_ += page; break;
    // Except on the C240, one thumb position stands for two addresses; 2LL keeps the product from
    // overflowing int.
    case Scroll::Thumb: start_ = cpu_ == CpuType::C240 ? thumb : 2LL * thumb; break;
    case Scroll::Other: break;
    }
    start_ = ClampAbove(start_, rowsPerPage);
    return start_;
}

std::int64_t AddressList::GoTo(std::uint32_t address, int rowsPerPage)
{
    start_ = ClampAbove(address, rowsPerPage);
    return start_;
}

std::int64_t AddressList::ClampedStart(int rowsPerPage)
{
    // The limit depends on page height and step, so a start that was valid may no longer be after
    // a resize or a change of type.
    start_ = ClampAbove(start_ & Highest(), rowsPerPage);
    return start_;
}

std::vector<AddressList::RowRead> AddressList::DiscreteReads(int top, int rowsPerPage) const
{
    std::vector<RowRead> reads;
    // A page reaching past the list is cut short, and a negative top begins at row 0.
    const int end = std::min(top + rowsPerPage, count_);
    for (int r = std::max(0, top); r < end; ++r) {
        const auto k = static_cast<std::size_t>(r);
        // A C240 row reads its word and the next; 32-bit types show both.
        reads.push_back({r, addresses_[k], cpu_ == CpuType::C240 ? 2 : 1, displays_[k]});
    }
    return reads;
}

std::vector<AddressList::RowRead> AddressList::ContinuousReads(int rowsPerPage)
{
    // Stores the corrected start as well, so that later scrolling goes on from what is shown.
    const std::int64_t start = ClampedStart(rowsPerPage);
    const int step = Step();
    std::vector<RowRead> reads;
    for (int r = 0; r < rowsPerPage; ++r) {
        const auto address = static_cast<std::uint32_t>((start + static_cast<std::int64_t>(step) * r) & Highest());
        reads.push_back({r, address, step, continuousDisplay_});
    }
    return reads;
}

std::string AddressList::AddressText(std::uint32_t address) const
{
    char text[16];
    // The mask keeps the width fixed at 4 or 6 digits; 0x1F becomes "0x001F" or "0x00001F".
    if (cpu_ == CpuType::C240)
        std::snprintf(text, sizeof text, "0x%04X", address & 0xFFFF);
    else
        std::snprintf(text, sizeof text, "0x%06X", address & 0xFFFFFF);
    return text;
}

const char* AddressList::TypeText(WatchDisplay display)
{
    switch (display) {
    case WatchDisplay::Int32: return "int";
    case WatchDisplay::UInt32: return "u_int";
    case WatchDisplay::Float: return "float";
    case WatchDisplay::Hex32: return "hex";
    case WatchDisplay::Int16: return "s_int";
    case WatchDisplay::UInt16: return "s_uint";
    case WatchDisplay::Hex16: return "s_hex";
    }
    // Reached only by a value outside the cases above.
    return "";
}

const char* AddressList::SpaceText(int space)
{
    static const char* const kTexts[] = {"MAP_PS", "MAP_DS", "MAP_IS"};
    return space >= 0 && space <= 2 ? kTexts[space] : "MAP_DS";
}

} // namespace vimbrel::monitor
