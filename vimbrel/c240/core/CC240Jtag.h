#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/c240/core/C240Programs.h"
#include "vimbrel/shell/core/BoardJob.h"
#include "vimbrel/shell/core/CParallelPort.h"

namespace vimbrel {

// TAP lines on the data register; TDO is status bit 3.
inline constexpr std::uint8_t kJtagTrst = 0x08;
inline constexpr std::uint8_t kJtagTdi = 0x10;
inline constexpr std::uint8_t kJtagTck = 0x20;
inline constexpr std::uint8_t kJtagTms = 0x40;

// Instruction-register values.
inline constexpr std::uint32_t kIrSelect = 0x240024;
inline constexpr std::uint32_t kIrAccess = 0x840084;
inline constexpr std::uint32_t kIrPath = 0x040004;
inline constexpr std::uint32_t kIrControl = 0x440044;
inline constexpr std::uint32_t kIrGo = 0xC400C4;
inline constexpr std::uint32_t kIrStatus = 0xFF00FF;
inline constexpr std::uint32_t kIrNone = 0x000000;
// What a status scan captures once the target has halted.
inline constexpr std::uint32_t kHaltedCapture = 0x27FF00;

// Fixed target addresses.
inline constexpr unsigned kAlgorithmAddress = 0xFE00;
inline constexpr unsigned kResultAddress = 0x0061;
inline constexpr unsigned kParameterAddress = 0x0062;
inline constexpr unsigned kDataBufferAddress = 0x0300;
inline constexpr int kChunkWords = 250;

// Result codes of the flash operations.
enum C240Result : int {
    kC240Ok = 0,
    kC240NoHalt = 1,
    kC240ClearCheck = 2,
    kC240EraseCheck = 3,
    kC240ExternalCheck = 4,
    kC240VerifyMismatch = 5, // a verify chunk reported a difference
    kC240NoImage = 8,
    kC240Cancelled = 9,
};

// The halt poll gives a running algorithm at least what the erase dialog announces.
inline constexpr std::chrono::seconds kHaltTimeLimit{20};

// The IEEE 1149.1 port of a TMS320C240 through the POD: scan primitives over
// persistent hexadecimal templates, and on them attach, memory access, running
// the flash algorithms, erase, program, verify and reset.
class CC240Jtag : public CParallelPort {
public:
    explicit CC240Jtag(ParallelPort& port);
    ~CC240Jtag() override = default;

    // Templates and algorithm tables (from the board-programs folder).
    void SetPrograms(const C240Programs& programs);
    bool HasPrograms() const { return m_havePrograms; }
    std::string& Template(JtagTemplate id) { return m_templates[static_cast<std::size_t>(id)]; }

    // The port and the running job for the operations that follow.
    void Bind(ParallelPort& port, BoardJobContext* context);

    void SetPortType(int type);
    void SetRepeatCount(int count);
    void SetExternalFlash(int on) { m_externalFlash = on; }
    int ExternalFlash() const { return m_externalFlash; }
    std::uint8_t PortShadow() const { return m_shadow; }

    // Template fields: bit i is bit 3 - (i mod 4) of character i / 4.
    static int CharValue(char c);
    static int GetCell(const std::string& text, int bit, int& index, int& place);
    static int GetBit(const std::string& text, int bit);
    static void SetBit(std::string& text, int bit, int value);
    static void SetField(std::string& text, unsigned value, int first, int n);
    static void SetField16(std::string& text, unsigned value, int first) { SetField(text, value, first, 16); }
    static void SetField15(std::string& text, unsigned value, int first) { SetField(text, value, first, 15); }
    static unsigned GetWord(const std::string& text, int bit);

    int ReadTdo();

    // Scan primitives (from Run-Test/Idle or an Update state).
    std::uint32_t ScanIr(std::uint32_t value);
    void ScanDr(const std::string& text, int n, int firstBit = 0);
    void ScanDrCapture(std::string& text, int n);
    void ScanDrWord(std::string& text, unsigned word);
    std::uint32_t IrCommand(std::uint32_t value);
    void Idle();

    // Composite scans.
    void SaveState(std::string& text);
    void LoadState(const std::string& text, int firstBit = 0);
    void LoadStateTail() { LoadState(Template(JtagTemplate::State), 16); }
    void ShortCommand(const char* text, std::uint32_t value);
    void ControlScan(const char* text);

    // Attach and memory access.
    void Reset();
    void BeginProgramRead(unsigned address);
    unsigned ReadProgramWord();
    void EndProgramRead();
    void BeginDataRead(unsigned address);
    unsigned ReadDataWord();
    void EndDataRead();
    unsigned ReadIoWord(unsigned address);
    void BeginProgramWrite(unsigned address, unsigned word);
    void BeginDataWrite(unsigned address, unsigned word);
    void WriteNextWord(unsigned word);
    void EndWrite() { EndProgramRead(); }
    void WriteIoWord(unsigned address, unsigned word);
    void WriteBlock(int space, unsigned address, std::span<const std::uint16_t> words);
    // Reads words.size() words; stops at Cancel. Returns the count read.
    int ReadBlock(std::span<std::uint16_t> words, int space, unsigned address);

    // Running code.
    void StartAt(unsigned address);
    void Run(unsigned address);
    int RunAndWait(unsigned address);
    void SetModeBit(unsigned value);
    int RunAlgorithm(int type, C240Algorithm table);
    void SetParameters(unsigned p, unsigned q, unsigned r, unsigned s);
    unsigned ReadResult();
    int CheckFlash(int type);

    // Flash operations; the image is a boot table of 16-bit words.
    int EraseFlash();
    int ProgramFlash(std::span<const std::uint16_t> image, int sizeBytes);
    int VerifyFlash(std::span<const std::uint16_t> image, int sizeBytes);
    int JtagReset();

    // Clocks since construction (tests count the cost of a scan).
    std::uint64_t ClockCount() const { return m_clocks; }

private:
    void Clock();
    void SetLine(std::uint8_t line, bool on);
    void StateOp();
    // The two write paths differ only in their template and where it takes the address.
    void BeginWrite(JtagTemplate which, const std::array<int, 4>& addressBits, unsigned address, unsigned word);
    int ProgramOrVerify(int type);
    bool Cancelled() const { return m_context && m_context->Cancelled(); }
    void Progress(const std::string& caption, int lower, int upper);
    void Position(int position);

    std::array<std::string, kJtagTemplateCount> m_templates;
    std::array<std::vector<std::uint16_t>, kC240AlgorithmCount> m_algorithms;
    bool m_havePrograms = false;
    BoardJobContext* m_context = nullptr;
    std::span<const std::uint16_t> m_image;
    int m_imageSize = 0;
    int m_externalFlash = 0;
    std::uint8_t m_shadow = 0;
    std::uint64_t m_clocks = 0;
};

} // namespace vimbrel
