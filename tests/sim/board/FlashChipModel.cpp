/*
 * Keeps the chip's bytes and finishes an erase without a timer: Read and ProgramByte first call
 * Erasing, which compares the clock with the start time and fills the array with 0xFF once the
 * duration has passed. Until then the old bytes stay in the array.
 */
#include "FlashChipModel.h"

#include <algorithm>

namespace boardsim {

FlashChipModel::FlashChipModel(vimbrel::FlashType type, platform::Clock& clock)
    : m_type(type), m_clock(clock), m_bytes(vimbrel::FlashChip(type).sizeBytes, 0xFF)
{
}

bool FlashChipModel::Erasing()
{
    if (!m_erasing)
        return false;
    if (m_faults.eraseNeverDone || m_faults.dq5)
        return true;
    if (m_clock.Now() - m_eraseStart >= m_eraseDuration) {
        std::fill(m_bytes.begin(), m_bytes.end(), 0xFF);
        m_erasing = false;
    }
    return m_erasing;
}

std::uint8_t FlashChipModel::Read(std::uint32_t address)
{
    if (Erasing()) {
        // DQ7 reads the complement of the erased value; DQ6 toggles on every read.
        m_toggle = !m_toggle;
        std::uint8_t status = m_toggle ? 0x40 : 0x00;
        // DQ5 shows from half the erase duration on, after 500 ms with the default 1000.
        if (m_faults.dq5 && m_clock.Now() - m_eraseStart >= m_eraseDuration / 2)
            status |= 0x20;
        return status;
    }
    return m_bytes[Index(address)];
}

void FlashChipModel::StartChipErase()
{
    m_erasing = true;
    m_eraseStart = m_clock.Now();
    ++m_eraseCount;
}

void FlashChipModel::ProgramByte(std::uint32_t address, std::uint8_t value)
{
    if (Erasing())
        return;
    // Programming 0x3C over 0xF0 leaves 0x30.
    m_bytes[Index(address)] &= value;
}

void FlashChipModel::WritePage(std::uint32_t address, const std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t pageBytes = static_cast<std::uint32_t>(vimbrel::FlashChip(m_type).pageWords) * 4;
    // Rounds down to the page start: with 256-byte pages, index 0x1234 gives 0x1200.
    const std::uint32_t start = Index(address) / pageBytes * pageBytes;
    for (std::uint32_t i = 0; i < pageBytes; ++i)
        m_bytes[start + i] = i < bytes.size() ? bytes[i] : 0xFF;
    ++m_pageWrites;
}

} // namespace boardsim
