#pragma once
#include <cstdint>
#include <vector>

#include "core/Clock.h"
#include "vimbrel/shell/core/FlashTypes.h"

namespace boardsim {

struct FlashFaults {
    bool eraseNeverDone = false; // the erase runs forever: DQ7 never comes
    bool dq5 = false;            // the erase exceeds the chip's time limit: DQ5 without DQ7
};

// One of the six flash chips as the kernel sees it: bytes that programming can
// only clear, a chip erase polled through DQ7 and DQ5, and on the AT29C chips
// whole-page writes that replace the page.
class FlashChipModel {
public:
    FlashChipModel(vimbrel::FlashType type, platform::Clock& clock);

    vimbrel::FlashType Type() const { return m_type; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& MutableBytes() { return m_bytes; }
    FlashFaults& Faults() { return m_faults; }
    void SetEraseDuration(platform::Millis duration) { m_eraseDuration = duration; }

    // Reads the byte at a board flash address (the chip decodes its low address lines);
    // during an erase the chip answers its status instead.
    std::uint8_t Read(std::uint32_t address);
    void StartChipErase();
    bool Erasing();
    // Clears bits only, as a programmed cell can.
    void ProgramByte(std::uint32_t address, std::uint8_t value);
    // Replaces a whole page (AT29C): bytes not loaded become 0xFF.
    void WritePage(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    int EraseCount() const { return m_eraseCount; }
    int PageWrites() const { return m_pageWrites; }

private:
    std::uint32_t Index(std::uint32_t address) const { return address % Size(); }

    vimbrel::FlashType m_type;
    platform::Clock& m_clock;
    std::vector<std::uint8_t> m_bytes;
    FlashFaults m_faults;
    platform::Millis m_eraseDuration{1000};
    bool m_erasing = false;
    platform::SteadyTime m_eraseStart{};
    bool m_toggle = false;
    int m_eraseCount = 0;
    int m_pageWrites = 0;
};

} // namespace boardsim
