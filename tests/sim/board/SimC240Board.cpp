/*
 * Models a C240 board whose port lines serve two protocols, chosen by the kHold bit of the data
 * register. With it high, framed bytes reach MonitorByte, which answers memory reads and writes
 * one byte late. With it low, clock edges drive a JTAG state machine, whose update steps interpret
 * the shifted bits as an instruction, a load of the scan path or a word of a memory stream. A path
 * load with the run tag only arms a start, and the go instruction then calls Execute. Both
 * protocols work on the same memory, and releasing reset starts the flashed program.
 */
#include "SimC240Board.h"

#include <algorithm>
#include <cstdio>

#include "DemoProgram.h"

namespace boardsim {
namespace {

using Tap = SimC240Board::Tap;

constexpr std::uint8_t kControlInverted = 0x0B;
constexpr std::uint8_t kHold = 0x08;  // the monitor's frame line, TRST for the TAP
constexpr std::uint8_t kData = 0x10;  // monitor data, TDI
constexpr std::uint8_t kClock = 0x20; // bit clock, TCK
constexpr std::uint8_t kFrame = 0x40; // the monitor's byte frame, TMS
constexpr std::size_t kPathBits = 724;
constexpr int kTagBit = 560; // a path field no host write touches
constexpr std::uint32_t kIrPath = 0x040004;
constexpr std::uint32_t kIrAccess = 0x840084;
constexpr std::uint32_t kIrGo = 0xC400C4;
constexpr std::uint32_t kHalted = 0x27FF00;
constexpr std::uint32_t kRunning = 0x26FF00;

// Next state for TMS 0 and TMS 1.
constexpr Tap kNext[16][2] = {
    {Tap::Idle, Tap::Reset},       {Tap::Idle, Tap::SelectDr},    {Tap::CaptureDr, Tap::SelectIr},
    {Tap::ShiftDr, Tap::Exit1Dr},  {Tap::ShiftDr, Tap::Exit1Dr},  {Tap::PauseDr, Tap::UpdateDr},
    {Tap::PauseDr, Tap::Exit2Dr},  {Tap::ShiftDr, Tap::UpdateDr}, {Tap::Idle, Tap::SelectDr},
    {Tap::CaptureIr, Tap::Reset},  {Tap::ShiftIr, Tap::Exit1Ir},  {Tap::ShiftIr, Tap::Exit1Ir},
    {Tap::PauseIr, Tap::UpdateIr}, {Tap::PauseIr, Tap::Exit2Ir},  {Tap::ShiftIr, Tap::UpdateIr},
    {Tap::Idle, Tap::SelectDr},
};

// Indexed by the numeric value of Tap, as is kNext, so both tables have to follow the order of
// that enum.
constexpr const char* kNames[16] = {
    "Test-Logic-Reset", "Run-Test/Idle", "Select-DR",  "Capture-DR", "Shift-DR", "Exit1-DR", "Pause-DR", "Exit2-DR",
    "Update-DR",        "Select-IR",     "Capture-IR", "Shift-IR",   "Exit1-IR", "Pause-IR", "Exit2-IR", "Update-IR"};

// Steps of the standard machine that none of the host's fixed paths takes.
bool Allowed(Tap from, bool tms)
{
    switch (from) {
    case Tap::SelectIr: return !tms;
    // Leaving Capture-IR with TMS 1 means that the host reaches Shift-IR through Exit1-IR,
    // Pause-IR and Exit2-IR.
    case Tap::CaptureIr: return tms;
    case Tap::Exit2Dr:
    case Tap::Exit2Ir: return !tms;
    default: return true;
    }
}

} // namespace

SimC240Board::SimC240Board(PodKind pod, bool powered, platform::Clock& clock)
    : m_pod(pod), m_powered(powered), m_clock(clock), m_flash(kOnChipFlashWords, 0xFFFF), m_external(0x8000, 0xFFFF),
      m_path(kPathBits, 0)
{
    // Program, data and I/O space are indexes 0, 1 and 2. Each has 64K words, so a 16-bit address
    // is in range.
    for (auto& space : m_memory)
        space.assign(0x10000, 0);
    // Marks the path as plain CPU state, so loading it back unchanged starts no memory access.
    SetPathField(kTagBit, kPathTagState);
}

void SimC240Board::WriteControl(std::uint8_t value)
{
    Charge();
    const bool wasRunning = (m_controlPins & 0x04) != 0;
    m_controlPins = static_cast<std::uint8_t>(value ^ kControlInverted);
    // Only the rising edge of the reset line acts, and only with a POD and power. The TAP and the
    // monitor keep their state.
    if (m_pod != PodKind::None && m_powered && !wasRunning && (m_controlPins & 0x04)) {
        ++m_resets;
        StartFlashedProgram();
    }
}

std::uint8_t SimC240Board::ReadStatus()
{
    Charge();
    if (m_pod == PodKind::None)
        return 0x78;
    std::uint8_t status = 0;
    // One status bit serves both protocols, so the level last written to kHold decides whose
    // output is seen.
    const bool line = (m_data & kHold) ? m_answerLine : m_tdo;
    if (!m_powered || m_faults.deadLine || line)
        status |= 0x08;
    if (m_controlPins & 0x02)
        status |= 0x10;
    if (m_pod == PodKind::Pod20 && (m_controlPins & 0x08))
        status |= 0x40;
    if (!m_powered)
        status |= 0x80;
    return status;
}

bool SimC240Board::ClockEdge(std::uint8_t previous, std::uint8_t value) const
{
    // A POD1.0 clocks on every change of the line, a POD2.0 on its rising edge.
    if (m_pod == PodKind::Pod10)
        return ((previous ^ value) & kClock) != 0;
    // One pulse, up and down, is therefore two bits for a POD1.0 and one for a POD2.0.
    return !(previous & kClock) && (value & kClock);
}

void SimC240Board::WriteData(std::uint8_t value)
{
    Charge();
    const std::uint8_t previous = m_data;
    // Stored even if the board is dead, since ReadStatus and the next edge test both use the last
    // written level.
    m_data = value;
    if (m_pod == PodKind::None || !m_powered || m_faults.deadLine)
        return;
    if (value & kHold) {
        // The monitor owns the lines; the TAP is held in reset.
        m_tap = Tap::Reset;
        MonitorWrite(previous, value);
        return;
    }
    // Dropping the hold line abandons a half-received byte, but not the message collected so far.
    m_inByte = false;
    if (ClockEdge(previous, value))
        TapClock((value & kFrame) != 0, (value & kData) != 0);
}

// ---- Monitor -------------------------------------------------------------

void SimC240Board::MonitorWrite(std::uint8_t previous, std::uint8_t value)
{
    // The write that pulls the frame low only opens the byte; its own clock level is not counted
    // as an edge.
    if (!m_inByte) {
        if (!(value & kFrame)) {
            m_inByte = true;
            m_bits = 0;
            m_shiftIn = 0;
        }
        return;
    }
    // Edges after the eighth are ignored. The clock is handled before the frame below, so one
    // write may carry the last bit and close the byte.
    if (m_bits < 8 && ClockEdge(previous, value)) {
        m_shiftIn = static_cast<std::uint8_t>((m_shiftIn << 1) | ((value & kData) ? 1 : 0));
        m_answerLine = ((m_out >> (7 - m_bits)) & 1) != 0;
        ++m_bits;
    }
    if (value & kFrame) {
        m_inByte = false;
        // A byte closed with fewer than eight bits is dropped without touching the message or the
        // pending answer.
        if (m_bits == 8)
            MonitorByte(m_shiftIn);
    }
}

void SimC240Board::MonitorByte(std::uint8_t byte)
{
    if (m_recordMonitorBytes)
        m_monitorBytes.push_back(byte);
    std::uint8_t next = byte; // every byte is echoed one exchange later
    // A high nibble of 0xC starts a new message at any point and drops an unfinished one, so no
    // later byte of a message may carry it.
    if ((byte & 0xF0) == 0xC0) {
        m_message.assign(1, byte);
    } else if (!m_message.empty()) {
        m_message.push_back(byte);
        const std::uint8_t command = m_message.front();
        // Bit 3 selects a read and bits 0 and 1 the space, so 0xC9 reads data memory.
        const bool read = (command & 0x08) != 0;
        const int space = command & 0x03;
        // Joins the low nibbles of four message bytes, highest first: 0, 0, 7, 0 give 0x0070.
        const auto nibbles = [&](std::size_t from) {
            std::uint16_t value = 0;
            for (std::size_t i = from; i < from + 4 && i < m_message.size(); ++i)
                value = static_cast<std::uint16_t>((value << 4) | (m_message[i] & 0x0F));
            return value;
        };
        const std::size_t n = m_message.size();
        if (read && n == 6 && byte == 0xD8) {
            UpdateDemo();
            // The word is latched once, so both halves and the check belong to the same moment
            // even if the demo changes the memory meanwhile.
            m_readWord = Memory(space, nibbles(1));
            next = static_cast<std::uint8_t>(m_readWord >> 8);
        } else if (read && n == 7 && byte == 0xE8) {
            next = static_cast<std::uint8_t>(m_readWord);
        } else if (read && n == 8 && byte == 0xA0) {
            // The check is the sum of both halves modulo 256: 0x4321 is answered with 0x43, 0x21
            // and 0x64.
            next = static_cast<std::uint8_t>((m_readWord >> 8) + (m_readWord & 0xFF));
            if (m_faults.badCheckOnce && !m_badCheckUsed) {
                m_badCheckUsed = true;
                next ^= 0x01;
            }
        } else if (!read && n == 10) {
            // A write is the command, four address nibbles, four data nibbles and a check byte.
            // The check keeps the low five bits of the sum of the first nine: a sum of 0x1C7 gives
            // 0x87.
            unsigned sum = 0;
            for (std::size_t i = 0; i < 9; ++i)
                sum += m_message[i];
            const auto check = static_cast<std::uint8_t>(0x80 | (sum & 0x1F));
            const bool refused = space == 1 && m_faults.refusedDataWrite == nibbles(1);
            if (byte == check && !refused) {
                Memory(space, nibbles(1)) = nibbles(5);
            } else {
                // The plain echo of the check byte means that the word was stored; its complement,
                // 0x78 for 0x87, means that it was not.
                next = static_cast<std::uint8_t>(~byte);
            }
            m_message.clear();
        } else if (n >= 9 && read) {
            // The ninth byte of a read only clocks out the check prepared after the eighth, and
            // then the message is finished.
            m_message.clear();
        }
    }
    m_out = next;
}

// ---- TAP -----------------------------------------------------------------

void SimC240Board::TapClock(bool tms, bool tdi)
{
    ++m_clocks;
    const Tap from = m_tap;
    // An unexpected step is only recorded; the state machine still follows it.
    if (!Allowed(from, tms))
        m_illegal.push_back(std::string(kNames[static_cast<int>(from)]) + (tms ? " with TMS 1" : " with TMS 0"));
    // Shifting depends on the state before the edge, so the edge that leaves the shift state with
    // TMS 1 still carries the last bit.
    if (from == Tap::ShiftIr) {
        m_tdo = ((m_irShift >> 23) & 1U) != 0;
        m_irShift = ((m_irShift << 1) | (tdi ? 1U : 0U)) & 0xFFFFFF;
        ++m_irShifts;
    } else if (from == Tap::ShiftDr) {
        const std::size_t j = m_shifted.size();
        // Captured bits come out first, then the host's own bits, delayed by the length of the
        // capture. The capture must not be empty, or the index would reach the bit that is pushed
        // only afterwards.
        m_tdo = j < m_capture.size() ? m_capture[j] != 0 : m_shifted[j - m_capture.size()] != 0;
        m_shifted.push_back(tdi ? 1 : 0);
    }
    m_tap = kNext[static_cast<int>(from)][tms ? 1 : 0];
    switch (m_tap) {
    case Tap::CaptureIr:
        // Each Capture-IR counts as one poll of a running CPU. With two polls left the first
        // reports running and the second already reports halted.
        if (!m_halted && m_pollsLeft > 0 && --m_pollsLeft == 0)
            m_halted = true;
        m_irShift = m_halted ? kHalted : kRunning;
        // Counted from the capture, so a scan interrupted by Pause-IR still adds up to its full
        // length.
        m_irShifts = 0;
        break;
    case Tap::CaptureDr: CaptureDr(); break;
    case Tap::UpdateIr: UpdateIr(); break;
    case Tap::UpdateDr: UpdateDr(); break;
    default: break;
    }
}

void SimC240Board::CaptureDr()
{
    m_shifted.clear();
    // A word read needs both the access mode set by the last path load and the matching
    // instruction; program and data reads use different ones.
    const bool wordRead =
        (m_access == Access::ProgramRead && m_ir == kIrAccess) || (m_access == Access::DataRead && m_ir == kIrPath);
    if (wordRead) {
        UpdateDemo();
        const std::uint16_t word = m_access == Access::ProgramRead ? ProgramRead(m_pointer) : Memory(1, m_pointer);
        m_capture.assign(46, 0);
        // The word sits at positions 12 to 27 of the 46 bits, highest bit first.
        for (int i = 0; i < 16; ++i)
            m_capture[static_cast<std::size_t>(12 + i)] = (word >> (15 - i)) & 1;
    } else if (m_ir == kIrPath) {
        m_capture = m_path;
    } else {
        // Any other instruction selects a one-bit bypass register: it captures 0 and
        // hands each bit on one clock later.
        m_capture.assign(1, 0);
    }
}

void SimC240Board::UpdateIr()
{
    m_ir = m_irShift;
    // A scan of the wrong length is recorded, but its instruction still takes effect.
    if (m_irShifts != 24)
        m_illegal.push_back("IR scan of " + std::to_string(m_irShifts) + " bits");
    if (m_recordScans)
        m_scans.push_back({true, m_ir, static_cast<std::size_t>(m_irShifts), {}});
    if (m_ir == kIrGo && m_runArmed) {
        // Disarmed before the start, so a second go instruction without a new path load runs
        // nothing.
        m_runArmed = false;
        Execute(m_runAddress);
    }
}

void SimC240Board::UpdateDr()
{
    const std::size_t n = m_shifted.size();
    if (m_recordScans)
        m_scans.push_back({false, m_ir, n, m_shifted});
    const auto word = [&](std::size_t first) {
        std::uint16_t value = 0;
        for (std::size_t i = first; i < first + 16 && i < n; ++i)
            value = static_cast<std::uint16_t>((value << 1) | m_shifted[i]);
        return value;
    };
    if (m_ir == kIrPath && n >= kPathBits) {
        // The path keeps the last 724 bits shifted in; only a load of exactly that many acts.
        m_path.assign(m_shifted.end() - static_cast<std::ptrdiff_t>(kPathBits), m_shifted.end());
        if (n == kPathBits)
            ApplyPath();
        return;
    }
    if ((m_ir == kIrPath || m_ir == kIrAccess) && n == 46 &&
        (m_access == Access::ProgramRead || m_access == Access::DataRead)) {
        // The pointer moves on after the scan that delivered the word, so the next capture picks
        // up the following one; 0xFFFF wraps to 0.
        m_pointer = (m_pointer + 1) & 0xFFFF;
        return;
    }
    if ((m_ir == kIrPath || m_ir == kIrAccess) && n == 30 &&
        (m_access == Access::ProgramWrite || m_access == Access::DataWrite)) {
        // A write scan has 30 bits, with the word at positions 12 to 27 as in a read.
        const std::uint16_t value = word(12);
        if (m_access == Access::ProgramWrite)
            ProgramWrite(m_pointer, value);
        else
            Memory(1, m_pointer) = value;
        m_pointer = (m_pointer + 1) & 0xFFFF;
    }
}

// Reads 16 path positions, highest bit first. There is no range check, so first may be at most
// 708.
std::uint16_t SimC240Board::PathField(int first) const
{
    std::uint16_t value = 0;
    for (int i = 0; i < 16; ++i)
        value = static_cast<std::uint16_t>((value << 1) | m_path[static_cast<std::size_t>(first + i)]);
    return value;
}

void SimC240Board::SetPathField(int first, std::uint16_t value)
{
    for (int i = 0; i < 16; ++i)
        m_path[static_cast<std::size_t>(first + i)] = (value >> (15 - i)) & 1;
}

void SimC240Board::ApplyPath()
{
    const std::uint16_t tag = PathField(kTagBit);
    // Cleared for any tag, so a new load ends the stream before it unless it opens one itself.
    m_access = Access::None;
    switch (tag) {
    case kPathTagState: break;
    case kPathTagProgramRead:
        m_access = Access::ProgramRead;
        m_pointer = PathField(164);
        break;
    case kPathTagDataRead:
        m_access = Access::DataRead;
        m_pointer = PathField(132);
        break;
    case kPathTagProgramWrite:
        // The load itself stores the first word.
        m_access = Access::ProgramWrite;
        ProgramWrite(PathField(164), PathField(47));
        m_pointer = (PathField(164) + 1U) & 0xFFFF;
        break;
    case kPathTagDataWrite:
        m_access = Access::DataWrite;
        // Unlike a program write, this load stores nothing: the first 30-bit scan writes to this
        // address, so the pointer is not advanced here.
        m_pointer = PathField(132);
        break;
    case kPathTagIoRead:
        // Where a result capture's characters 15 to 18 pick the word up.
        SetPathField(44, Memory(2, PathField(132)));
        break;
    // Accepted without effect; the load with the other I/O write tag does the write.
    case kPathTagIoWriteA: break;
    case kPathTagIoWriteB: IoWrite(PathField(425), PathField(47)); break;
    case kPathTagRun:
        // Nothing runs yet: UpdateIr starts the code once the go instruction arrives.
        m_runArmed = true;
        m_runAddress = PathField(164);
        break;
    default: m_illegal.push_back("scan path loaded with unknown contents"); break;
    }
}

std::uint16_t SimC240Board::ProgramRead(std::uint32_t address) const
{
    address &= 0xFFFF;
    if (address < kOnChipFlashWords)
        return m_flash[address];
    // Tested before the external flash, whose range would otherwise claim these addresses.
    if (address >= 0xFE00 && address <= 0xFEFF)
        return m_memory[0][address];
    if (address >= kExternalFlashFirst)
        return m_external[address - kExternalFlashFirst];
    return m_memory[0][address];
}

void SimC240Board::ProgramWrite(std::uint32_t address, std::uint16_t value)
{
    address &= 0xFFFF;
    // Flash takes no plain writes; B0 at 0xFE00 and the rest of program space are RAM.
    if (address < kOnChipFlashWords || (address >= kExternalFlashFirst && (address < 0xFE00 || address > 0xFEFF)))
        return;
    m_memory[0][address] = value;
}

void SimC240Board::IoWrite(std::uint16_t address, std::uint16_t value)
{
    m_ioWrites.emplace_back(address, value);
    char text[32];
    std::snprintf(text, sizeof text, "io %04X=%04X", address, value);
    m_events.push_back(text);
    m_memory[2][address] = value;
    static constexpr std::pair<std::uint16_t, std::uint16_t> kChipErase[6] = {
        {0x5555, 0x00AA}, {0x2AAA, 0x0055}, {0x5555, 0x0080}, {0x5555, 0x00AA}, {0x2AAA, 0x0055}, {0x5555, 0x0010}};
    // Keeps just the last six writes, so the erase sequence is found wherever it starts, but any
    // other write in between breaks it.
    if (m_ioWrites.size() > std::size(kChipErase))
        m_ioWrites.pop_front();
    if (m_ioWrites.size() == std::size(kChipErase) &&
        std::equal(std::begin(kChipErase), std::end(kChipErase), m_ioWrites.begin()) && !m_faults.externalEraseFails)
        std::fill(m_external.begin(), m_external.end(), 0xFFFF);
}

// The effect of the run is complete when this returns; only the halt is reported later, after
// m_runPolls instruction captures.
void SimC240Board::Execute(std::uint16_t address)
{
    // The CPU leaves the flashed program for the code it was started on.
    StopFlashedProgram();
    m_halted = false;
    m_pollsLeft = m_faults.neverHalts ? 0 : m_runPolls;
    // Once halted the CPU state is back in the path, the counter past the start.
    SetPathField(kTagBit, kPathTagState);
    SetPathField(164, static_cast<std::uint16_t>(address + 2));
    if (m_runPolls == 0 && !m_faults.neverHalts)
        m_halted = true;
    // Code elsewhere or without the signature is recorded as run 0 and changes no memory.
    if (address != 0xFE00 || m_memory[0][0xFE00] != kPlaceholderAlgorithmSignature) {
        m_runs.push_back(0);
        return;
    }
    const int id = m_memory[0][0xFE01];
    m_runs.push_back(id);
    std::vector<std::uint16_t>& data = m_memory[1];
    char text[64];
    std::snprintf(text, sizeof text, "run %d 62=%04X 63=%04X 64=%04X 65=%04X", id, data[0x62], data[0x63], data[0x64],
                  data[0x65]);
    m_events.push_back(text);
    // The parameters lie in data memory. 0x63 is the flash address and 0x65 the length in words,
    // while 0x62 is a data address for runs 3 and 5 and the value to compare with for run 4.
    const std::uint16_t p = data[0x62];
    const std::uint16_t q = data[0x63];
    const std::uint16_t length = data[0x65];
    const auto flashWord = [this](std::uint32_t at) -> std::uint16_t& {
        at &= 0xFFFF;
        return at < kOnChipFlashWords ? m_flash[at] : m_external[(at - kExternalFlashFirst) & 0x7FFF];
    };
    switch (id) {
    case 6:
        // The start-up code ends in the flashed program.
        StartFlashedProgram();
        break;
    case 1:
        std::fill(m_flash.begin(), m_flash.end(), 0x0000);
        // The fault leaves one word with a bit still set, so a check of the cleared flash finds a
        // difference.
        if (m_faults.clearFails)
            m_flash[0x1234] = 0x0040;
        break;
    case 2:
        std::fill(m_flash.begin(), m_flash.end(), 0xFFFF);
        if (m_faults.eraseFails)
            m_flash[0x0100] = 0xFFFE;
        break;
    case 3:
        m_chunks.emplace_back(q, length);
        for (std::uint32_t i = 0; i < length; ++i) {
            // Addresses wrap at 64K, and words that fall outside both flash areas are skipped.
            const std::uint32_t at = (q + i) & 0xFFFF;
            if (at < kOnChipFlashWords || at >= kExternalFlashFirst)
                flashWord(at) &= data[(p + i) & 0xFFFF]; // programming only clears bits
        }
        break;
    case 4: {
        unsigned differences = 0;
        for (std::uint32_t i = 0; i < length; ++i)
            if (flashWord(q + i) != p)
                ++differences;
        // Runs 4 and 5 leave their number of differing words at 0x61, where 0 means a match.
        data[0x61] = static_cast<std::uint16_t>(std::min(differences, 0xFFFFU));
        break;
    }
    case 5: {
        m_chunks.emplace_back(q, length);
        unsigned differences = 0;
        for (std::uint32_t i = 0; i < length; ++i)
            if (flashWord(q + i) != data[(p + i) & 0xFFFF])
                ++differences;
        // Forces at least one difference but keeps a higher real count.
        if (m_faults.verifyMismatch)
            differences = std::max(differences, 1U);
        data[0x61] = static_cast<std::uint16_t>(differences);
        break;
    }
    default: break;
    }
}

// ---- Demo ----------------------------------------------------------------

bool SimC240Board::FlashHoldsDemo() const
{
    for (const C240DemoBlock& block : C240DemoFlash())
        for (std::size_t i = 0; i < block.words.size(); ++i)
            if (m_flash[(block.address + i) % kOnChipFlashWords] != block.words[i])
                return false;
    return true;
}

void SimC240Board::StartFlashedProgram()
{
    // The flash is compared word for word with the demo, so any other program starts without
    // changing variables.
    m_demoRunning = FlashHoldsDemo();
    m_demoStart = m_clock.Now();
}

// The flash is compared again here, so a demo whose words have changed since the start no longer
// counts as running.
bool SimC240Board::DemoRunning() const { return m_demoRunning && FlashHoldsDemo(); }

// Called just before a word is read, so the variables are computed from the elapsed time on demand
// and need no timer.
void SimC240Board::UpdateDemo()
{
    if (!DemoRunning())
        return;
    C240DemoValues(m_clock.Now() - m_demoStart,
                   [this](std::uint16_t address, std::uint16_t value) { m_memory[1][address] = value; });
}

} // namespace boardsim
