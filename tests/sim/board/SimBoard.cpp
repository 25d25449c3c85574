/*
 * Models a board behind a printer port by reacting to single register accesses. Control writes
 * move the reset line, data writes clock words in bit by bit, and status reads return the board's
 * answer line. A complete word goes to OnWord, which passes it to the boot loader, the flash
 * kernel or the running program according to m_mode. The handler leaves its reply in m_answer,
 * which is shifted out while the next word comes in, so the host reads a reply one transfer late.
 * Words are accepted only after the reset line has been released, which restarts the boot.
 */
#include "SimBoard.h"

#include "DemoProgram.h"

namespace boardsim {
namespace {

// Control bits 0, 1 and 3 are inverted between register and pin; bit 2, the reset line, is not.
// Writing 0x04 gives pins 0x0F.
constexpr std::uint8_t kControlInverted = 0x0B;
// (A, B) of the last four rising clock edges of the preamble: A1B0, A1B1, A1B0, A0B0.
constexpr unsigned kSyncPattern = 0xB8;
// BootFromRom gives up unless the boot area starts with this word.
constexpr std::uint32_t kMemoryWidthWord = 8;

std::uint32_t Top(std::uint32_t word) { return word >> 24; }

} // namespace

SimBoard::SimBoard(BoardConfig config, platform::Clock& clock)
    : m_config(config), m_clock(clock), m_flash(std::make_unique<FlashChipModel>(config.flash, clock))
{
}

SimBoard::~SimBoard() = default;

// Builds a new chip model, so a reference taken earlier from Flash() dangles and the old contents
// are gone. Changing only Config().flash would leave the old model in place.
void SimBoard::SetFlashType(vimbrel::FlashType type)
{
    m_config.flash = type;
    m_flash = std::make_unique<FlashChipModel>(type, m_clock);
}

// Any call restarts the demo's time origin, even if the demo was already on.
void SimBoard::SetDemo(bool on)
{
    m_demo = on;
    m_demoStart = m_clock.Now();
}

// An address that was never written reads as 0, and reading does not create an entry.
std::uint32_t SimBoard::Ram(std::uint32_t address) const
{
    const auto found = m_ram.find(address);
    return found == m_ram.end() ? 0 : found->second;
}

std::uint32_t SimBoard::FlashWord(std::uint32_t address)
{
    std::uint32_t word = 0;
    // Starts at the highest byte so that the lowest address ends up in bits 0 to 7: bytes 11 22 33
    // 44 give 0x44332211.
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | m_flash->Read(address + static_cast<std::uint32_t>(i));
    return word;
}

void SimBoard::WriteControl(std::uint8_t value)
{
    Charge();
    if (m_logAccesses)
        m_log.push_back({Register::Control, value});
    const auto pins = static_cast<std::uint8_t>(value ^ kControlInverted);
    // Taken before m_controlPins is overwritten, because only a change of the reset level counts;
    // repeating a level does nothing.
    const bool wasRunning = (m_controlPins & 0x04) != 0;
    m_controlPins = pins;
    if (!BoardAlive())
        return;
    const bool running = (pins & 0x04) != 0;
    if (wasRunning && !running)
        m_mode = Mode::Held;
    else if (!wasRunning && running)
        Release();
}

std::uint32_t SimBoard::StatusByte() const
{
    // Without a POD every status line floats high; BUSY (bit 7) reads inverted.
    if (m_config.pod == PodKind::None)
        return 0x78;
    std::uint32_t status = 0;
    // An unpowered board or a dead line reads high whatever the board wants to answer.
    const bool answer = !m_config.powered || m_faults.deadLine || m_answerLine;
    if (answer)
        status |= 0x08;
    if (m_controlPins & 0x02)
        status |= 0x10;
    // Only a POD2.0 returns control pin 3 on bit 6, which tells it from a POD1.0. With power, pins
    // 0x0F and a high answer line, a POD2.0 gives 0x58 and a POD1.0 0x18.
    if (m_config.pod == PodKind::Pod20 && (m_controlPins & 0x08))
        status |= 0x40;
    if (!m_config.powered)
        status |= 0x80;
    return status;
}

std::uint8_t SimBoard::ReadStatus()
{
    Charge();
    const auto status = static_cast<std::uint8_t>(StatusByte());
    if (m_logAccesses)
        m_log.push_back({Register::Status, status});
    return status;
}

void SimBoard::WriteData(std::uint8_t value)
{
    Charge();
    if (m_logAccesses)
        m_log.push_back({Register::Data, value});
    const std::uint8_t previous = m_data;
    // Stored before the early returns, so the next clock edge is judged against the real line
    // level even if the board ignored this write.
    m_data = value;
    if (!BoardAlive() || m_faults.deadLine || m_mode == Mode::Held)
        return;
    if ((previous & 0x80) || !(value & 0x80))
        return;
    const bool a = (value & 0x40) != 0;
    const bool b = (value & 0x20) != 0;
    const bool d = (value & 0x10) != 0;
    // Two bits per edge, four edges deep. Data edges enter 01, a pair the sync pattern 10 11 10 00
    // does not contain, so no data can pass for a preamble, while a real preamble restarts the
    // word at any point.
    m_syncHistory = ((m_syncHistory << 2) | (a ? 2U : 0U) | (b ? 1U : 0U)) & 0xFF;
    if (m_syncHistory == kSyncPattern) {
        m_bit = 0;
        m_shiftIn = 0;
        // Latched at the start of the word: this is the reply to the word before, since OnWord
        // sets the new one only after bit 32.
        m_shifting = m_answer;
        return;
    }
    if (m_bit < 0 || !b || a)
        return;
    m_shiftIn = (m_shiftIn << 1) | (d ? 1U : 0U);
    // Bits travel highest first in both directions; m_bit 0 puts out bit 31.
    m_answerLine = ((m_shifting >> (31 - m_bit)) & 1U) != 0;
    if (++m_bit == 32) {
        // Back to waiting, so another preamble is needed before the next word.
        m_bit = -1;
        OnWord(m_shiftIn);
    }
}

// Restarts the link and the boot. A half-received word is lost, but RAM and flash keep their
// contents.
void SimBoard::Release()
{
    ++m_resets;
    m_bit = -1;
    m_syncHistory = 0;
    m_answer = 0;
    m_answerLine = true;
    m_kernel = 0;
    m_kernelState = KernelState::Idle;
    m_writeState = WriteState::None;
    if (m_config.boot == BootSwitch::Rom) {
        BootFromRom();
        return;
    }
    m_mode = Mode::BootLoader;
    m_loader = Loader{};
    m_loader.headerLeft = m_config.cpu == vimbrel::CpuType::C32 ? 3 : 0;
}

void SimBoard::OnWord(std::uint32_t word)
{
    // Shifted before the dispatch, because KernelWord looks at the word before the current one.
    m_previousWord = m_lastWord;
    m_lastWord = word;
    if (m_recordWords)
        m_received.push_back(word);
    switch (m_mode) {
    case Mode::BootLoader: LoaderWord(word); break;
    case Mode::Kernel: KernelWord(word); break;
    case Mode::Program: ProgramWord(word); break;
    case Mode::Held:
    case Mode::Idle: break;
    }
}

void SimBoard::LoaderWord(std::uint32_t word)
{
    Loader& loader = m_loader;
    if (loader.headerLeft > 0) {
        --loader.headerLeft;
        return;
    }
    switch (loader.stage) {
    case 0:
        // A zero count closes the block list. On a C32 four zero words are enough to boot: three
        // pass as the header and the fourth ends an empty list, so address 0 is checked for a
        // kernel signature.
        if (word == 0) {
            StartProgramAfterBoot(loader.firstBlock);
            return;
        }
        loader.count = word;
        loader.stage = 1;
        break;
    case 1:
        loader.address = word & 0xFFFFFF;
        if (!loader.haveFirst) {
            loader.firstBlock = loader.address;
            loader.haveFirst = true;
        }
        m_index = 0;
        // The C32 sends one more word per block, which is skipped.
        loader.stage = m_config.cpu == vimbrel::CpuType::C32 ? 2 : 3;
        break;
    case 2: loader.stage = 3; break;
    default:
        m_ram[loader.address + m_index] = word;
        // The count is never 0 here, since 0 has already ended the list, so the comparison is
        // reached.
        if (++m_index == loader.count)
            loader.stage = 0;
        break;
    }
}

void SimBoard::StartProgramAfterBoot(std::uint32_t firstBlockAddress)
{
    m_answer = 0;
    // Without the signature in the first block loaded, the code counts as an ordinary program.
    if (Ram(firstBlockAddress) != kPlaceholderSignature) {
        m_mode = Mode::Program;
        return;
    }
    // A placeholder kernel runs only on the board it is made for.
    const char letter = static_cast<char>(Ram(firstBlockAddress + 1) & 0xFF);
    const bool c31 = m_config.cpu == vimbrel::CpuType::C31C33;
    const bool pageChip = static_cast<int>(m_config.flash) >= 3;
    // The flash type matters only on a C32; a kernel with another letter leaves the board idle,
    // answering 0.
    const char expected = c31 ? 'A' : (pageChip ? 'C' : 'B');
    if (letter != expected) {
        m_mode = Mode::Idle;
        return;
    }
    m_mode = Mode::Kernel;
    m_kernel = letter;
    m_kernelState = KernelState::Idle;
}

void SimBoard::BootFromRom()
{
    // Set first, so that each early return below leaves the board idle.
    m_mode = Mode::Idle;
    const std::uint32_t base = vimbrel::FlashBase(m_config.cpu, m_config.romBootArea);
    std::uint32_t at = base;
    const auto next = [&] {
        const std::uint32_t word = FlashWord(at);
        at += 4;
        return word;
    };
    if (next() != kMemoryWidthWord)
        return;
    const bool c32 = m_config.cpu == vimbrel::CpuType::C32;
    for (int i = 0; i < (c32 ? 3 : 1); ++i)
        next();
    // Blocks are collected here and copied to RAM only once the closing 0 is found, so a broken
    // image leaves RAM as it was.
    std::map<std::uint32_t, std::uint32_t> loaded;
    for (;;) {
        const std::uint32_t count = next();
        if (count == 0)
            break;
        if (count > m_flash->Size() / 4 || at - base > m_flash->Size())
            return;
        const std::uint32_t address = next() & 0xFFFFFF;
        if (c32)
            next();
        for (std::uint32_t i = 0; i < count; ++i)
            loaded[address + i] = next();
    }
    for (const auto& [address, value] : loaded)
        m_ram[address] = value;
    m_mode = Mode::Program;
}

void SimBoard::KernelWord(std::uint32_t word)
{
    const std::uint32_t address = word & 0xFFFFFF;
    // States that expect data consume the word before the commands are looked at, so data starting
    // with 0xEE cannot erase the chip.
    switch (m_kernelState) {
    case KernelState::WordCount:
        m_count = word;
        m_kernelState = KernelState::WordBase;
        return;
    case KernelState::WordBase:
        m_address = word;
        m_index = 0;
        // A count of 0 skips the data and waits only for the closing word, which may have any
        // value.
        m_kernelState = m_count ? KernelState::WordData : KernelState::WordEnd;
        return;
    case KernelState::WordData:
        for (std::uint32_t i = 0; i < 4; ++i)
            m_flash->ProgramByte(m_address + m_index * 4 + i, static_cast<std::uint8_t>(word >> (8 * i)));
        if (++m_index == m_count)
            m_kernelState = KernelState::WordEnd;
        return;
    case KernelState::WordEnd: m_kernelState = KernelState::Idle; return;
    case KernelState::PageSize:
        m_pageSize = word;
        m_kernelState = word ? KernelState::PageAddress : KernelState::Idle;
        return;
    case KernelState::PageAddress:
        m_address = word;
        m_page.clear();
        m_kernelState = KernelState::PageData;
        return;
    case KernelState::PageData:
        for (int i = 0; i < 4; ++i)
            m_page.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        // Only a complete page is written: a header followed by the closing 0 writes nothing.
        if (m_page.size() == static_cast<std::size_t>(m_pageSize) * 4) {
            m_flash->WritePage(m_address, m_page);
            m_kernelState = KernelState::Idle;
        }
        return;
    case KernelState::Idle:
    case KernelState::Done: break;
    }

    if (word == kPlaceholderKernelCheck) {
        m_answer = word;
    } else if (Top(word) == 0xEE) {
        m_flash->StartChipErase();
        m_answer = 0;
    } else if (Top(word) == 0x77) {
        // The first read after another word sets the base for the mismatch fault. With base
        // 0x1000, a read of 0x1008 is word 2.
        if (!m_previousWord || Top(*m_previousWord) != 0x77)
            m_readBase = address;
        std::uint32_t value = FlashWord(address);
        if (m_faults.verifyMismatchWord && address >= m_readBase &&
            (address - m_readBase) / 4 == *m_faults.verifyMismatchWord)
            value ^= 0x100;
        m_answer = value;
    } else if (word == 0x88000000) {
        m_kernelState = KernelState::WordCount;
        m_answer = 0;
    } else if (Top(word) == 0x99) {
        m_kernelState = KernelState::PageSize;
        m_answer = 0;
    } else {
        m_answer = 0;
    }
}

void SimBoard::ProgramWord(std::uint32_t word)
{
    // A write takes four words. To store 0x12345678 at 0x809800: AD809800, D1001234, D0005678,
    // 33000000. A wrong word in the second or third place drops the write and is handled as a new
    // command; in the last place it is swallowed.
    switch (m_writeState) {
    case WriteState::High:
        if (Top(word) == 0xD1) {
            m_writeData = (word & 0xFFFF) << 16;
            m_writeState = WriteState::Low;
            m_answer = 0;
            return;
        }
        break;
    case WriteState::Low:
        if (Top(word) == 0xD0) {
            m_writeData |= word & 0xFFFF;
            m_writeState = WriteState::Commit;
            m_answer = 0;
            return;
        }
        break;
    case WriteState::Commit:
        if (word == 0x33000000)
            m_ram[m_writeAddress] = m_writeData;
        m_writeState = WriteState::None;
        m_answer = 0;
        return;
    case WriteState::None: break;
    }
    m_writeState = WriteState::None;
    if (word == 0x88000000) {
        m_answer = kPlaceholderLinkTest;
    } else if (Top(word) == 0xAD) {
        m_writeAddress = word & 0xFFFFFF;
        // The fault changes only the echo; the data still goes to the address that was sent.
        m_answer = m_faults.wrongEcho ? m_writeAddress ^ 1U : m_writeAddress;
        m_writeState = WriteState::High;
    } else if (Top(word) == 0) {
        // The variables change while the program booted is the demo.
        if (m_demo && Ram(kDemoCodeAddress) == kDemoFirstWord)
            DemoValues(m_clock.Now() - m_demoStart,
                       [this](std::uint32_t address, std::uint32_t value) { m_ram[address] = value; });
        m_answer = Ram(word);
    } else {
        m_answer = 0;
    }
}

} // namespace boardsim
