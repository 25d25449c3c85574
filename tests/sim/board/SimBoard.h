#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChargedPort.h"
#include "FlashChipModel.h"
#include "core/Clock.h"
#include "vimbrel/common/CpuType.h"
#include "vimbrel/shell/core/ParallelPort.h"

namespace boardsim {

// What the simulated board's programs agree on with the placeholder board programs.
inline constexpr std::uint32_t kPlaceholderSignature = 0x56504C48; // first data word of a placeholder kernel
inline constexpr std::uint32_t kPlaceholderKernelCheck = 0x5AC3E1F0;
inline constexpr std::uint32_t kPlaceholderLinkTest = 0x1234ABCD;

enum class PodKind { None, Pod10, Pod20 };
enum class BootSwitch { Serial, Rom };

struct BoardFaults {
    bool deadLine = false;  // the board hears nothing and its answer line stays high
    bool wrongEcho = false; // the running program echoes a wrong address to a write
    // The kernel answers word k of the flash (counted from the base it was given) with a flipped bit.
    std::optional<std::uint32_t> verifyMismatchWord;
};

struct BoardConfig {
    vimbrel::CpuType cpu = vimbrel::CpuType::C32;
    vimbrel::FlashType flash = vimbrel::FlashType::AM29F010;
    PodKind pod = PodKind::Pod20;
    bool powered = true;
    BootSwitch boot = BootSwitch::Serial;
    int romBootArea = 0; // which boot area the ROM switch boots (BootType numbering)
};

// The POD and a C3x board behind a printer port, at the pin level: the port's
// inverted control and status bits, POD detection and power, the reset line,
// the board's on-chip serial boot loader, the placeholder flash kernels over the
// six flash chips, and a running program that answers link test, read and write.
class SimBoard final : public ChargedPort {
public:
    enum class Mode { Held, BootLoader, Kernel, Program, Idle };
    enum class Register { Data, Status, Control };
    struct Access {
        Register reg;
        std::uint8_t value;
    };

    explicit SimBoard(BoardConfig config, platform::Clock& clock = platform::SystemClock::Instance());
    ~SimBoard() override;

    void WriteData(std::uint8_t value) override;
    std::uint8_t ReadStatus() override;
    void WriteControl(std::uint8_t value) override;

    BoardConfig& Config() { return m_config; }
    BoardFaults& Faults() { return m_faults; }
    FlashChipModel& Flash() { return *m_flash; }
    void SetFlashType(vimbrel::FlashType type);
    Mode CurrentMode() const { return m_mode; }
    char KernelLetter() const { return m_kernel; }

    std::uint32_t Ram(std::uint32_t address) const;
    void SetRam(std::uint32_t address, std::uint32_t value) { m_ram[address] = value; }
    // The 32-bit word at a flash address: four flash bytes, lowest first.
    std::uint32_t FlashWord(std::uint32_t address);

    // Every word the board took off the line, in order, while a test records them: the board
    // itself keeps only the word before, so a long run does not grow.
    void RecordReceivedWords(bool on) { m_recordWords = on; }
    const std::vector<std::uint32_t>& ReceivedWords() const { return m_received; }
    void ClearReceivedWords() { m_received.clear(); }
    void EnableAccessLog(bool on) { m_logAccesses = on; }
    const std::vector<Access>& AccessLog() const { return m_log; }
    int ResetCount() const { return m_resets; }
    // A booted demo program keeps its variables changing (see DemoProgram.h).
    void SetDemo(bool on);

private:
    void OnWord(std::uint32_t word);
    std::uint32_t StatusByte() const;
    bool BoardAlive() const { return m_config.pod != PodKind::None && m_config.powered; }
    void Release();
    void StartProgramAfterBoot(std::uint32_t firstBlockAddress);
    void BootFromRom();
    void KernelWord(std::uint32_t word);
    void ProgramWord(std::uint32_t word);
    void LoaderWord(std::uint32_t word);

    BoardConfig m_config;
    BoardFaults m_faults;
    platform::Clock& m_clock;
    std::unique_ptr<FlashChipModel> m_flash;

    bool m_logAccesses = false;
    std::vector<Access> m_log;

    std::uint8_t m_data = 0;
    std::uint8_t m_controlPins = 0x04; // line levels; the board starts released
    Mode m_mode = Mode::Idle;
    int m_resets = 0;

    // Word link, board side.
    unsigned m_syncHistory = 0; // (A, B) of the last rising edges, two bits each
    int m_bit = -1;             // -1: waiting for a word's start
    std::uint32_t m_shiftIn = 0;
    std::uint32_t m_answer = 0;   // the word shifted out during the next transfer
    std::uint32_t m_shifting = 0; // the word being shifted out now
    bool m_answerLine = true;
    std::optional<std::uint32_t> m_lastWord;
    std::optional<std::uint32_t> m_previousWord; // the word before the one being answered
    bool m_recordWords = false;
    std::vector<std::uint32_t> m_received;

    // Boot loader.
    struct Loader {
        int headerLeft = 0; // C32 control words still to come
        std::uint32_t count = 0;
        std::uint32_t address = 0;
        int stage = 0; // 0 count, 1 address, 2 strobe, 3 data
        std::uint32_t firstBlock = 0;
        bool haveFirst = false;
    } m_loader;

    // Kernel.
    char m_kernel = 0;
    enum class KernelState { Idle, WordCount, WordBase, WordData, WordEnd, PageSize, PageAddress, PageData, Done };
    KernelState m_kernelState = KernelState::Idle;
    std::uint32_t m_count = 0;
    std::uint32_t m_address = 0;
    std::uint32_t m_index = 0;
    std::uint32_t m_pageSize = 0;
    std::uint32_t m_readBase = 0;
    std::vector<std::uint8_t> m_page;

    // Running program.
    enum class WriteState { None, High, Low, Commit };
    WriteState m_writeState = WriteState::None;
    std::uint32_t m_writeAddress = 0;
    std::uint32_t m_writeData = 0;
    std::map<std::uint32_t, std::uint32_t> m_ram;
    bool m_demo = false;
    platform::SteadyTime m_demoStart{};
};

} // namespace boardsim
