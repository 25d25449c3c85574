#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/ProgramLoader.h"
#include "vimbrel/common/CpuType.h"

namespace vimbrel::monitor {

// Display types of watch and address rows (codes as the profile stores them).
enum class WatchDisplay : int { Int32 = 0, UInt32 = 1, Float = 2, Hex32 = 3, Int16 = 7, UInt16 = 8, Hex16 = 9 };
bool IsSixteenBit(WatchDisplay display);
// The display type a symbol's type text gives ("array of int" is looked up as "int").
WatchDisplay DisplayOfType(CpuType cpu, const std::string& typeText);
// Value text of a row: C3x one 32-bit word (low); C240 the word at the address (low)
// and the one after it (high), each 0 to 0xFFFF or -1 for a failed read.
std::string FormatWatchValue(CpuType cpu, WatchDisplay display, std::int64_t low, std::int64_t high = 0);

// One row of the symbol list: the name without one leading '_'.
struct SymbolRow {
    std::string name;
    std::string address; // "0x%06X"
    std::string type;
    std::string storageClass;
    std::string arraySize; // "%i" for names ending in "[0]", else empty
};
std::vector<SymbolRow> SymbolRows(const buffer::SymbolTable& table);
// The symbol list's sorts: columns 0 to 3 as text (ascending, case-insensitive),
// column 4 by number (descending; no array counts as 0).
void SortSymbolRows(std::vector<SymbolRow>& rows, int column);

struct WatchRow {
    std::string name;
    std::string value;
    std::string type;
    std::string address;
    std::string arraySize;
    WatchDisplay display = WatchDisplay::Hex32;
};

// The watch list of the data monitor without its window.
class WatchList {
public:
    static constexpr std::size_t kMaxRows = 200;
    static constexpr std::size_t kMaxFromSymbols = 50;
    static constexpr int kMaxElements = 50;

    explicit WatchList(CpuType cpu) : cpu_(cpu) {}
    void SetCpu(CpuType cpu) { cpu_ = cpu; }
    const std::vector<WatchRow>& Rows() const { return rows_; }
    std::vector<WatchRow>& Rows() { return rows_; }

    // Adds a symbol unless a row has its name; past 50 rows the first goes. Every
    // row's display type then follows its type text again. False when nothing changed.
    bool Add(const SymbolRow& symbol);
    // Each time the symbol list is drawn: rows follow their symbols' addresses, and rows
    // without a symbol go, the element rows of an expanded array among them. True when
    // a row changed.
    bool Reconcile(const std::vector<SymbolRow>& symbols);

    enum class ArrayResult { NotArray, Expanded, Collapsed, TooMany };
    // Expands an array row ("name[0]") into its elements, or collapses it.
    ArrayResult ToggleArray(std::size_t row);

    void SetDisplay(const std::vector<std::size_t>& rows, WatchDisplay display, const std::string& typeText);
    void Delete(std::vector<std::size_t> rows);
    void Clear() { rows_.clear(); }
    // Ascending, case-insensitive on Name (0), Type (2) or Address (3); descending by
    // number on Size of Array (4); Value (1) is not sorted. Display types move with rows.
    void Sort(int column);

    // The rows on screen: from top, a page of rows, never past the last.
    static std::vector<std::size_t> VisibleRows(std::size_t top, std::size_t count, std::size_t perPage);
    // The board words of a row: its address and how many words (C3x 1; C240 1 or 2).
    std::uint32_t Address(std::size_t row) const;
    int WordCount(std::size_t row) const;

private:
    int Stride(WatchDisplay display) const;

    CpuType cpu_;
    std::vector<WatchRow> rows_;
};

} // namespace vimbrel::monitor
