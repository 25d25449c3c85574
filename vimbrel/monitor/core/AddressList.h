#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/monitor/core/WatchList.h"

namespace vimbrel::monitor {

// The data monitor's memory address list without its window: up to 50 typed-in
// addresses (discrete mode, kept in the "Reg Address" profile section) or a run of
// consecutive words from a start address (continuous mode).
class AddressList {
public:
    static constexpr int kMaxEntries = 50;
    static constexpr const char* kSection = "Reg Address";

    explicit AddressList(CpuType cpu);

    // Profile access of the key set the CPU type chooses; every key defaults to 0.
    using GetInt = std::function<int(const std::string& key)>;
    using PutInt = std::function<void(const std::string& key, int value)>;
    void Load(const GetInt& get);
    void Save(const PutInt& put) const;

    CpuType Cpu() const { return cpu_; }
    int Count() const { return count_; }
    std::uint32_t EntryAddress(int entry) const { return addresses_[static_cast<std::size_t>(entry)]; }
    WatchDisplay EntryDisplay(int entry) const { return displays_[static_cast<std::size_t>(entry)]; }
    int EntrySpace(int entry) const { return spaces_[static_cast<std::size_t>(entry)]; }
    std::uint32_t Highest() const { return cpu_ == CpuType::C240 ? 0xFFFF : 0xFFFFFF; }

    // An address typed: the whole text as one hexadecimal number ("0X" in front or "H" behind
    // allowed) within the board's address space; nothing for any other text.
    std::optional<std::uint32_t> ReadAddress(const std::string& text) const;
    // What a refused address text is told.
    std::string AddressRule() const;
    // Discrete mode. Rows are the saved addresses and one empty row after them.
    // False when nothing changed (a text ReadAddress refuses, continuous mode, the row after
    // the 50th address).
    bool SetAddressText(int row, const std::string& text);
    void Delete(std::vector<int> rows);
    // A display type for the selected saved addresses (discrete) or the whole run (continuous).
    void SetDisplay(const std::vector<int>& rows, WatchDisplay display);

    bool Continuous() const { return continuous_; }
    void ToggleMode() { continuous_ = !continuous_; }
    bool Disassemble() const { return disassemble_; }
    void ToggleDisassemble() { disassemble_ = !disassemble_; }
    int Space() const { return space_; }
    void SetSpace(int space) { space_ = space >= 0 && space <= 2 ? space : 1; }
    WatchDisplay ContinuousDisplay() const { return continuousDisplay_; }
    std::int64_t Start() const { return start_; }

    // Continuous mode: words one row takes (2 for the 32-bit types on a C240 board).
    int Step() const;
    // Moves the start the way the scroll bar asks and clamps it; returns the new start.
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Thumb, Other };
    std::int64_t ScrollBy(Scroll code, int rowsPerPage, int thumb = 0);
    // Go To Address: the new start, clamped from above.
    std::int64_t GoTo(std::uint32_t address, int rowsPerPage);
    // The start as a refresh uses it (kept within the address space and the last page).
    std::int64_t ClampedStart(int rowsPerPage);

    // What a refresh reads for each row shown and how it labels it.
    struct RowRead {
        int row = 0;
        std::uint32_t address = 0;
        int words = 1;
        WatchDisplay display = WatchDisplay::Hex32;
    };
    // Discrete: the saved addresses among rows top to top + rowsPerPage - 1.
    std::vector<RowRead> DiscreteReads(int top, int rowsPerPage) const;
    // Continuous: rowsPerPage rows from the (clamped) start.
    std::vector<RowRead> ContinuousReads(int rowsPerPage);
    // After a discrete read: the entry's memory space becomes the current one.
    void MarkRead(int entry) { spaces_[static_cast<std::size_t>(entry)] = space_; }

    std::string AddressText(std::uint32_t address) const;
    static const char* TypeText(WatchDisplay display);
    static const char* SpaceText(int space);

private:
    std::int64_t ClampAbove(std::int64_t start, int rowsPerPage) const;

    CpuType cpu_;
    std::array<std::uint32_t, kMaxEntries> addresses_{};
    std::array<WatchDisplay, kMaxEntries> displays_{};
    std::array<int, kMaxEntries> spaces_{};
    int count_ = 0;
    bool continuous_ = false;
    bool disassemble_ = false;
    int space_ = 1;
    WatchDisplay continuousDisplay_ = WatchDisplay::Int32;
    std::int64_t start_ = 0;
};

} // namespace vimbrel::monitor
