/*
 * Drives the C240 through its JTAG port by toggling parallel-port lines, from single clocks up to
 * whole flash operations. Scans select registers and shift hex-digit templates through the CPU's
 * scan path; memory access patches addresses and words into those templates, and running code
 * patches the saved CPU state. Flash work loads an algorithm into program memory, passes
 * parameters and data through data memory, runs it and reads back a result word. SetPrograms and
 * Bind must come first, and Reset before memory or flash work. The State and Result templates are
 * overwritten by captures, so they carry CPU state from one operation to the next.
 */
#include "vimbrel/c240/core/CC240Jtag.h"

#include <algorithm>
#include <cstdio>

namespace vimbrel {
namespace {

constexpr int kStateBits = 740;
constexpr int kPathBits = 724;
// The same bit in both layouts: a captured state has 16 more bits in front than a path, and 514 -
// 16 = 498.
constexpr int kStateModeBit = 514;
constexpr int kPathModeBit = 498;

// Holds 64 bits because a 46-bit capture stores its last sample at bit 45 + 15 = 60.
constexpr const char* kProgramWordRead = "8400ffd0000c0000";
constexpr const char* kDataWordRead = "0400ffd0000c0000";
// Digits 3 to 6, bits 12 to 27, are the zeros that ScanDrWord replaces with the word.
constexpr const char* kWordWrite = "ffc0000c";

} // namespace

CC240Jtag::CC240Jtag(ParallelPort& port) : CParallelPort(port, 0, 0) {}

// Takes copies, because scans write addresses, data and captured bits into the templates.
void CC240Jtag::SetPrograms(const C240Programs& programs)
{
    m_templates = programs.templates;
    m_algorithms = programs.algorithms;
    m_havePrograms = true;
}

// Only the pointer is kept, so the context must stay valid while operations run. It may be null:
// progress calls are then skipped and RunAndWait counts polls instead of time.
void CC240Jtag::Bind(ParallelPort& port, BoardJobContext* context)
{
    SetDevice(port);
    m_context = context;
}

// A type outside 0 to 2 falls back to 0, and the repeat count is kept.
void CC240Jtag::SetPortType(int type)
{
    SetPort(static_cast<std::uint8_t>(type >= 0 && type <= 2 ? type : 0), RepeatCount());
}

void CC240Jtag::SetRepeatCount(int count) { SetPort(PortIndex(), static_cast<std::uint8_t>(std::max(count, 0))); }

// Maps '0' to '9' to 0 to 9, and 'a' (0x61 - 0x57) to 'f' to 10 to 15.
int CC240Jtag::CharValue(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code <= 0x60 ? code - 0x30 : code - 0x57;
}

// Bit 0 is the highest bit of the first digit. Bit 6 is in digit 1 at place 3 - 2 = 1, the digit's
// second lowest bit. A bit past the text reads as 0.
int CC240Jtag::GetCell(const std::string& text, int bit, int& index, int& place)
{
    index = bit / 4;
    place = 3 - bit % 4;
    return static_cast<std::size_t>(index) < text.size() ? CharValue(text[static_cast<std::size_t>(index)]) : 0;
}

int CC240Jtag::GetBit(const std::string& text, int bit)
{
    int index = 0;
    int place = 0;
    return (GetCell(text, bit, index, place) >> place) & 1;
}

void CC240Jtag::SetBit(std::string& text, int bit, int value)
{
    int index = 0;
    int place = 0;
    int cell = GetCell(text, bit, index, place);
    // Writes past the end are dropped, so the text never grows and must be long enough beforehand.
    if (static_cast<std::size_t>(index) >= text.size())
        return;
    cell = value ? (cell | (1 << place)) : (cell & ~(1 << place));
    cell &= 0x0F;
    text[static_cast<std::size_t>(index)] = static_cast<char>(cell < 10 ? '0' + cell : 'a' + cell - 10);
}

// The highest of the n bits goes to position first, the order in which scans send the text.
void CC240Jtag::SetField(std::string& text, unsigned value, int first, int n)
{
    for (int j = 0; j < n; ++j)
        SetBit(text, first + j, static_cast<int>((value >> (n - 1 - j)) & 1U));
}

// Starts at a digit boundary: the bit is rounded down to a multiple of 4. Bit 28 reads digits 7 to
// 10, and bit 63 reads from digit 15, which is bit 60.
unsigned CC240Jtag::GetWord(const std::string& text, int bit)
{
    unsigned word = 0;
    const std::size_t first = static_cast<std::size_t>(bit / 4);
    for (std::size_t i = first; i < first + 4; ++i)
        word = (word << 4) | static_cast<unsigned>(i < text.size() ? CharValue(text[i]) & 0x0F : 0);
    return word & 0xFFFF;
}

// Changes only the shadow byte; the line itself moves at the next Clock.
void CC240Jtag::SetLine(std::uint8_t line, bool on)
{
    m_shadow = static_cast<std::uint8_t>(on ? (m_shadow | line) : (m_shadow & ~line));
}

void CC240Jtag::Clock()
{
    ++m_clocks;
    // TMS and TDI go out while TCK still has its old level, so they are stable before the edge
    // that follows.
    WriteData(m_shadow);
    if (PodVersion() == kPod10) {
        // A POD1.0 clocks on each change of TCK, which keeps its new level.
        m_shadow ^= kJtagTck;
        Device().WriteData(m_shadow);
    } else {
        m_shadow |= kJtagTck;
        Device().WriteData(m_shadow);
        m_shadow = static_cast<std::uint8_t>(m_shadow & ~kJtagTck);
        Device().WriteData(m_shadow);
    }
}

int CC240Jtag::ReadTdo() { return ReadStatus() & 0x01; }

// After a scan has ended in an Update state, the first clock enters Run-Test/Idle and the second
// stays there.
void CC240Jtag::Idle()
{
    SetLine(kJtagTms, false);
    Clock();
    Clock();
}

std::uint32_t CC240Jtag::ScanIr(std::uint32_t value)
{
    // Goes from Run-Test/Idle or an Update state through Select-DR, Select-IR, Capture-IR,
    // Exit1-IR, Pause-IR twice and Exit2-IR to Shift-IR. TMS high leads to Select-DR from either
    // start, so scans may follow each other without Idle.
    for (const bool tms : {true, true, false, true, false, false, true, false}) {
        SetLine(kJtagTms, tms);
        Clock();
    }
    SetLine(kJtagTdi, (value >> 23) & 1U);
    ReadTdo();
    std::uint32_t samples = 0;
    // The highest bit goes first. These 23 clocks and the one below with TMS high, which also
    // leaves Shift-IR, make the 24 bits; the last clock enters Update-IR.
    for (int k = 1; k <= 23; ++k) {
        SetLine(kJtagTms, false);
        Clock();
        SetLine(kJtagTdi, (value >> (23 - k)) & 1U);
        samples = (samples << 1) | static_cast<std::uint32_t>(ReadTdo());
    }
    SetLine(kJtagTms, true);
    Clock();
    samples = (samples << 1) | static_cast<std::uint32_t>(ReadTdo());
    SetLine(kJtagTdi, true);
    SetLine(kJtagTms, true);
    Clock();
    return samples & 0xFFFFFF;
}

void CC240Jtag::ScanDr(const std::string& text, int n, int firstBit)
{
    // The same detour through Pause as in ScanIr, on the data side: Select-DR, Capture-DR,
    // Exit1-DR, Pause-DR twice, Exit2-DR, Shift-DR.
    for (const bool tms : {true, false, true, false, false, true, false}) {
        SetLine(kJtagTms, tms);
        Clock();
    }
    SetLine(kJtagTdi, GetBit(text, firstBit));
    for (int i = 1; i < n; ++i) {
        Clock();
        SetLine(kJtagTdi, GetBit(text, firstBit + i));
    }
    SetLine(kJtagTms, true);
    Clock();
    SetLine(kJtagTdi, true);
    SetLine(kJtagTms, true);
    Clock();
}

// Takes the short way, Select-DR, Capture-DR, Shift-DR, without a pause. The text is sent and
// overwritten in one pass and needs n + 15 bits, since samples past its end are lost.
void CC240Jtag::ScanDrCapture(std::string& text, int n)
{
    SetLine(kJtagTms, true);
    Clock();
    SetLine(kJtagTms, false);
    Clock();
    Clock();
    SetLine(kJtagTdi, GetBit(text, 0));
    for (int k = 1; k < n; ++k) {
        Clock();
        SetLine(kJtagTdi, GetBit(text, k));
        // Each sample lands 15 bits ahead, so the path gets its own bits back behind the first 16.
        SetBit(text, k + 15, ReadTdo());
    }
    SetLine(kJtagTms, true);
    Clock();
    SetLine(kJtagTdi, true);
    SetLine(kJtagTms, true);
    Clock();
}

// Patches the caller's text and sends 30 of its bits, so the text should be a copy of kWordWrite.
void CC240Jtag::ScanDrWord(std::string& text, unsigned word)
{
    SetField16(text, word, 12);
    ScanDr(text, 30);
}

std::uint32_t CC240Jtag::IrCommand(std::uint32_t value)
{
    const std::uint32_t capture = ScanIr(value);
    Idle();
    return capture;
}

void CC240Jtag::SaveState(std::string& text)
{
    IrCommand(kIrSelect);
    IrCommand(kIrAccess);
    ScanIr(kIrPath);
    ScanDrCapture(text, kStateBits);
    Idle();
}

// firstBit is where the 724 bits begin in the text: 0 for a path template, 16 for a captured
// state, where 16 + 724 = 740 reaches its end.
void CC240Jtag::LoadState(const std::string& text, int firstBit)
{
    IrCommand(kIrSelect);
    IrCommand(kIrAccess);
    ScanIr(kIrPath);
    ScanDr(text, kPathBits, firstBit);
    Idle();
}

// Sends 17 bits of a five-digit text, so the last three of its 20 bits are not used.
void CC240Jtag::ShortCommand(const char* text, std::uint32_t value)
{
    IrCommand(kIrSelect);
    ScanDr(text, 17);
    IrCommand(value);
}

// Leaves the path register selected, so the next data scan goes into it. WriteNextWord depends on
// this, as it begins with a data scan.
void CC240Jtag::ControlScan(const char* text)
{
    ScanIr(kIrControl);
    ScanDr(text, 13);
    Idle();
    ScanIr(kIrPath);
}

void CC240Jtag::StateOp()
{
    // Operations that save the CPU state start with TDI high.
    SetLine(kJtagTdi, true);
    SaveState(Template(JtagTemplate::State));
}

void CC240Jtag::Reset()
{
    SetLine(kJtagTdi, true);
    SetLine(kJtagTms, true);
    SetLine(kJtagTrst, true);
    // Five clocks with TMS high reach Test-Logic-Reset from any TAP state; the clocks with TMS low
    // further down move on to Run-Test/Idle.
    for (int i = 0; i < 5; ++i)
        Clock();
    SetLine(kJtagTrst, false);
    for (int i = 0; i < 100; ++i)
        Clock();
    SetLine(kJtagTms, false);
    for (int i = 0; i < 10; ++i)
        Clock();
    // The mode bit is set in every template, at 514 in the two captured states and at 498 in the
    // paths, before the first access uses them.
    SetBit(Template(JtagTemplate::State), kStateModeBit, 1);
    SetBit(Template(JtagTemplate::Result), kStateModeBit, 1);
    for (int i = static_cast<int>(JtagTemplate::DataRead); i < kJtagTemplateCount; ++i)
        SetBit(m_templates[static_cast<std::size_t>(i)], kPathModeBit, 1);
    // The 32 words read from address 0 are discarded.
    BeginProgramRead(0);
    for (int i = 0; i < 32; ++i)
        ReadProgramWord();
    EndProgramRead();
}

// Opens a run of reads: the address is given only here, and each ReadProgramWord then returns the
// next word. EndProgramRead must close the run.
void CC240Jtag::BeginProgramRead(unsigned address)
{
    std::string& t = Template(JtagTemplate::ProgramRead);
    SetField16(t, address, 164);
    SetField16(t, address, 212);
    StateOp();
    LoadState(t);
    ShortCommand("33018", kIrPath);
    IrCommand(kIrPath);
    IrCommand(kIrPath);
    ShortCommand("01018", kIrPath);
    ControlScan("ffd8");
}

unsigned CC240Jtag::ReadProgramWord()
{
    std::string buffer = kProgramWordRead;
    ShortCommand("33018", kIrPath);
    ShortCommand("01018", kIrAccess);
    // The word taken at bit 28 consists of samples 13 to 28, as each sample lands 15 bits ahead.
    ScanDrCapture(buffer, 46);
    const unsigned word = GetWord(buffer, 28);
    Idle();
    return word;
}

void CC240Jtag::EndProgramRead()
{
    IrCommand(kIrStatus);
    IrCommand(kIrSelect);
    IrCommand(kIrPath);
    ControlScan("ff18");
    LoadStateTail();
}

// The data-memory counterpart of BeginProgramRead, with the address at other bits of its template;
// EndDataRead must close it.
void CC240Jtag::BeginDataRead(unsigned address)
{
    std::string& t = Template(JtagTemplate::DataRead);
    SetField16(t, address, 132);
    SetField16(t, address, 164);
    StateOp();
    LoadState(t);
    IrCommand(kIrSelect);
    IrCommand(kIrPath);
    ControlScan("ffd8");
    ShortCommand("33018", kIrPath);
    ScanIr(kIrPath);
    IrCommand(kIrPath);
    ScanIr(kIrPath);
}

unsigned CC240Jtag::ReadDataWord()
{
    std::string buffer = kDataWordRead;
    IrCommand(kIrSelect);
    IrCommand(kIrPath);
    ScanIr(kIrPath);
    ScanDrCapture(buffer, 46);
    const unsigned word = GetWord(buffer, 28);
    ScanIr(kIrNone);
    return word;
}

void CC240Jtag::EndDataRead()
{
    IrCommand(kIrStatus);
    ShortCommand("01018", kIrPath);
    ControlScan("ff18");
    Idle();
    LoadStateTail();
}

// Each I/O word saves the state, loads a path and restores, with no run of reads as for memory.
// The value comes out of a full state capture in the Result template.
unsigned CC240Jtag::ReadIoWord(unsigned address)
{
    StateOp();
    std::string& t = Template(JtagTemplate::IoRead);
    SetField16(t, address, 132);
    LoadState(t);
    ShortCommand("33018", kIrPath);
    IrCommand(kIrPath);
    ShortCommand("01018", kIrAccess);
    ScanIr(kIrPath);
    std::string& result = Template(JtagTemplate::Result);
    ScanDrCapture(result, kStateBits);
    Idle();
    const unsigned word = GetWord(result, 63);
    IrCommand(kIrStatus);
    LoadStateTail();
    return word;
}

// Saves the CPU state, then loads the template with the address in four places and the first word
// in two. Later words need no address and go through WriteNextWord until EndWrite.
void CC240Jtag::BeginWrite(JtagTemplate which, const std::array<int, 4>& addressBits, unsigned address, unsigned word)
{
    StateOp();
    std::string& t = Template(which);
    for (const int bit : addressBits)
        SetField16(t, address, bit);
    SetField16(t, word, 47);
    SetField16(t, word, 706);
    LoadState(t);
    ShortCommand("33018", kIrPath);
    ShortCommand("01018", kIrPath);
    ControlScan("ffd8");
}

void CC240Jtag::BeginProgramWrite(unsigned address, unsigned word)
{
    BeginWrite(JtagTemplate::ProgramWrite, {164, 212, 425, 441}, address, word);
}

void CC240Jtag::BeginDataWrite(unsigned address, unsigned word)
{
    BeginWrite(JtagTemplate::DataWrite, {132, 164, 425, 441}, address, word);
    // The first word is sent once more here, unlike in a program write. Callers go on with the
    // second word after either Begin.
    WriteNextWord(word);
}

void CC240Jtag::WriteNextWord(unsigned word)
{
    // A fresh copy for each word, since the scan text is patched in place.
    std::string buffer = kWordWrite;
    ScanDrWord(buffer, word);
    Idle();
    ShortCommand("33018", kIrPath);
    ShortCommand("01018", kIrAccess);
}

// Takes two path loads with a state capture between them, then sends the State template saved at
// the start back from bit 16.
void CC240Jtag::WriteIoWord(unsigned address, unsigned word)
{
    StateOp();
    IrCommand(kIrSelect);
    IrCommand(kIrAccess);
    ScanIr(kIrPath);
    std::string& a = Template(JtagTemplate::IoWriteA);
    SetField16(a, address, 132);
    SetField16(a, word, 47);
    SetField16(a, word, 706);
    ScanDr(a, kPathBits);
    Idle();
    ShortCommand("33018", kIrPath);
    IrCommand(kIrPath);
    ShortCommand("01018", kIrAccess);
    ScanIr(kIrPath);
    ScanDrCapture(Template(JtagTemplate::Result), kStateBits);
    std::string& b = Template(JtagTemplate::IoWriteB);
    SetField16(b, address, 425);
    SetField16(b, word, 47);
    SetField16(b, word, 706);
    LoadState(b);
    ShortCommand("33018", kIrPath);
    IrCommand(kIrStatus);
    ShortCommand("01018", kIrAccess);
    ScanIr(kIrPath);
    ScanDr(Template(JtagTemplate::State), kPathBits, 16);
}

// Space 0 is program memory and any other value data memory; I/O words go through WriteIoWord. An
// empty span opens no write.
void CC240Jtag::WriteBlock(int space, unsigned address, std::span<const std::uint16_t> words)
{
    if (words.empty())
        return;
    if (space == 0)
        BeginProgramWrite(address, words[0]);
    else
        BeginDataWrite(address, words[0]);
    for (std::size_t i = 1; i < words.size(); ++i)
        WriteNextWord(words[i]);
    EndWrite();
}

void CC240Jtag::Progress(const std::string& caption, int lower, int upper)
{
    if (!m_context)
        return;
    m_context->BeginProgress(caption);
    m_context->SetProgressRange(lower, upper);
}

void CC240Jtag::Position(int position)
{
    if (m_context)
        m_context->SetProgressPos(position);
}

// Returns how many words were stored, including the one during which Cancel came. An unknown space
// returns 0 before any progress display is opened.
int CC240Jtag::ReadBlock(std::span<std::uint16_t> words, int space, unsigned address)
{
    const int count = static_cast<int>(words.size());
    if (space < 0 || space > 2)
        return 0;
    Progress("Reading...", 1, count);
    int read = 0;
    if (space == 0 || space == 1) {
        if (space == 0)
            BeginProgramRead(address);
        else
            BeginDataRead(address);
        for (int i = 0; i < count; ++i) {
            words[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(space == 0 ? ReadProgramWord() : ReadDataWord());
            ++read;
            if (Cancelled())
                break;
            Position(i);
        }
        // Also reached after a Cancel, because a run of reads that was opened has to be closed.
        if (space == 0)
            EndProgramRead();
        else
            EndDataRead();
    } else {
        for (int i = 0; i < count; ++i) {
            // The I/O address wraps within 16 bits: the word after 0xFFFF comes from 0.
            words[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(ReadIoWord((address + static_cast<unsigned>(i)) & 0xFFFF));
            ++read;
            if (Cancelled())
                break;
            Position(i);
        }
    }
    if (m_context)
        m_context->EndProgress();
    return read;
}

// Puts the Run template over the saved state and starts the CPU at the address.
void CC240Jtag::StartAt(unsigned address)
{
    StateOp();
    std::string& state = Template(JtagTemplate::State);
    const std::string& run = Template(JtagTemplate::Run);
    // Digit 4 is bit 16, where the path part of a captured state begins.
    for (std::size_t i = 0; i < run.size() && 4 + i < state.size(); ++i)
        state[4 + i] = run[i];
    // The program counter; bit 180 of the state is bit 164 of a path, where program reads and
    // writes put their address.
    SetField16(state, address, 180);
    LoadStateTail();
    ShortCommand("33008", kIrPath);
    IrCommand(kIrPath);
    ScanIr(kIrStatus);
    ScanIr(kIrStatus);
    ShortCommand("01018", kIrAccess);
    ScanIr(kIrPath);
    ScanDrCapture(state, kStateBits);
    Idle();
}

// Starts the code and returns without waiting for it to halt.
void CC240Jtag::Run(unsigned address)
{
    StartAt(address);
    StartAt(address);
    SetLine(kJtagTdi, true);
    IrCommand(kIrControl);
    IrCommand(kIrGo);
    ShortCommand("53008", kIrPath);
    IrCommand(kIrStatus);
}

// Returns kC240NoHalt when the halt capture does not appear in time. The status is polled before
// the limit is tested, so even a late call polls once.
int CC240Jtag::RunAndWait(unsigned address)
{
    Run(address);
    // A time limit, not a count: a fast port must not cut a slow algorithm short.
    platform::Clock* clock = m_context ? &m_context->Clock() : nullptr;
    const auto deadline = clock ? clock->Now() + kHaltTimeLimit : platform::SteadyTime{};
    bool halted = false;
    for (long polls = 0;; ++polls) {
        if (IrCommand(kIrStatus) == kHaltedCapture) {
            halted = true;
            break;
        }
        // Without a context there is no clock, and a count of polls ends the wait instead.
        if (clock ? clock->Now() >= deadline : polls >= 50000)
            break;
    }
    if (!halted)
        return kC240NoHalt;
    std::string& state = Template(JtagTemplate::State);
    IrCommand(kIrAccess);
    ShortCommand("01018", kIrAccess);
    ScanIr(kIrPath);
    ScanDrCapture(state, kStateBits);
    Idle();
    // The state just captured is adjusted before it is loaded again, so the patches have to stay
    // between the capture and LoadStateTail.
    SetField16(state, 0xFF2C, 16);
    SetField16(state, 0x0070, 32);
    SetField15(state, 0x8301, 48);
    SetField(state, 0xbbbbb00, 116, 28);
    const unsigned pc = GetWord(state, 180);
    // Moves the captured program counter back two words within 16 bits: 0xFE10 becomes 0xFE0E.
    SetField16(state, (pc - 2) & 0xFFFF, 180);
    SetField16(state, 0x0800, 276);
    SetField16(state, 0x0000, 344);
    LoadStateTail();
    SaveState(Template(JtagTemplate::Result));
    LoadStateTail();
    SaveState(Template(JtagTemplate::Result));
    return kC240Ok;
}

// Only bit 12 of the value counts. It is set after StateOp, whose capture would overwrite it.
void CC240Jtag::SetModeBit(unsigned value)
{
    StateOp();
    SetBit(Template(JtagTemplate::State), kStateModeBit, static_cast<int>((value >> 12) & 1U));
    LoadStateTail();
}

// Loads the algorithm afresh on each call. Type 0 runs it and waits for the halt, 1 and 2 feed it
// the image chunk by chunk, and 3 starts it without waiting.
int CC240Jtag::RunAlgorithm(int type, C240Algorithm table)
{
    const std::vector<std::uint16_t>& words = m_algorithms[static_cast<std::size_t>(table)];
    WriteBlock(0, kAlgorithmAddress, words);
    switch (type) {
    case 0: return RunAndWait(kAlgorithmAddress);
    case 1:
    case 2: {
        const int result = ProgramOrVerify(type);
        // Done on every outcome, errors and Cancel included, with the result held until
        // afterwards.
        SetModeBit(0);
        return result;
    }
    case 3: Run(kAlgorithmAddress); return kC240Ok;
    default: return kC240Ok;
    }
}

// The words land in memory as p, q, s, r: the last two arguments change places.
void CC240Jtag::SetParameters(unsigned p, unsigned q, unsigned r, unsigned s)
{
    BeginDataWrite(kParameterAddress, p);
    WriteNextWord(q);
    WriteNextWord(s);
    WriteNextWord(r);
    EndWrite();
}

unsigned CC240Jtag::ReadResult()
{
    BeginDataRead(kResultAddress);
    const unsigned word = ReadDataWord();
    EndDataRead();
    return word;
}

// A non-zero result word becomes the code type + 2, so 2, 3 and 4 tell which check failed. Type 0
// expects zeros after the clear, the others 0xFFFF after an erase.
int CC240Jtag::CheckFlash(int type)
{
    // Expected value, first address, 1, length in words.
    switch (type) {
    case 0: SetParameters(0x0000, 0x0000, 0x4000, 1); break;
    case 1: SetParameters(0xFFFF, 0x0000, 0x4000, 1); break;
    // 0x8000 + 0x7F80 = 0xFF80, the end of the external range.
    case 2: SetParameters(0xFFFF, 0x8000, 0x7F80, 1); break;
    default: break;
    }
    const int result = RunAlgorithm(0, C240Algorithm::Check);
    if (result != kC240Ok)
        return result;
    return ReadResult() != 0 ? type + 2 : kC240Ok;
}

// Clears the on-chip flash to zeros, checks that, erases it and checks for 0xFFFF; a failed check
// stops the sequence. Cancel is looked at only between steps, so a running algorithm is not
// interrupted.
int CC240Jtag::EraseFlash()
{
    Progress("Erasing...", 0, 100);
    Position(0);
    // Every way out goes through here, so the progress display is always closed.
    const auto done = [this](int code) {
        if (m_context)
            m_context->EndProgress();
        return code;
    };
    // These writes only start the external erase; its outcome is checked last, by CheckFlash(2).
    if (m_externalFlash) {
        static constexpr std::pair<unsigned, unsigned> kChipErase[6] = {
            {0x5555, 0x00AA}, {0x2AAA, 0x0055}, {0x5555, 0x0080}, {0x5555, 0x00AA}, {0x2AAA, 0x0055}, {0x5555, 0x0010}};
        for (const auto& [address, word] : kChipErase)
            WriteIoWord(address, word);
    }
    Position(0);
    if (m_context)
        m_context->SetProgressCaption("Waiting Response ? MAX 20sec");
    if (Cancelled())
        return done(kC240Cancelled);
    int result = RunAlgorithm(0, C240Algorithm::Clear);
    if (result != kC240Ok)
        return done(result);
    Position(25);
    if (m_context)
        m_context->SetProgressCaption("Erasing...");
    result = CheckFlash(0);
    if (result != kC240Ok)
        return done(result);
    Position(50);
    if (Cancelled())
        return done(kC240Cancelled);
    // With type 0, RunAlgorithm can fail only with kC240NoHalt, so no other code is lost here.
    if (RunAlgorithm(0, C240Algorithm::Erase) != kC240Ok)
        return done(kC240NoHalt);
    Position(75);
    result = CheckFlash(1);
    if (result != kC240Ok)
        return done(result);
    if (Cancelled())
        return done(kC240Cancelled);
    if (m_externalFlash) {
        result = CheckFlash(2);
        if (result != kC240Ok)
            return done(result);
    }
    Position(95);
    return done(kC240Ok);
}

int CC240Jtag::ProgramFlash(std::span<const std::uint16_t> image, int sizeBytes)
{
    // A view, not a copy: the caller's words must stay in place until the call returns.
    m_image = image;
    m_imageSize = sizeBytes;
    return RunAlgorithm(1, C240Algorithm::Program);
}

int CC240Jtag::VerifyFlash(std::span<const std::uint16_t> image, int sizeBytes)
{
    m_image = image;
    m_imageSize = sizeBytes;
    return RunAlgorithm(2, C240Algorithm::Verify);
}

// Expects RunAlgorithm to have loaded the algorithm already; for each chunk only the parameters
// and data are written before it runs again.
int CC240Jtag::ProgramOrVerify(int type)
{
    Progress(type == 1 ? " Flash Programming..." : " Flash Verifing......", 1, m_imageSize);
    const auto done = [this](int code) {
        if (m_context)
            m_context->EndProgress();
        return code;
    };
    if (m_image.empty() || m_imageSize <= 0)
        return done(kC240NoImage);
    // Never past the image: a table without its end mark ends where the image does.
    const std::size_t limit = std::min(m_image.size(), static_cast<std::size_t>(m_imageSize) / 2);
    std::size_t at = 0;
    int wordsDone = 0;
    bool mismatch = false;
    while (at + 2 <= limit) {
        unsigned remaining = m_image[at];
        unsigned address = m_image[at + 1];
        at += 2;
        if (remaining == 0)
            break;
        while (remaining > 0 && at < limit) {
            // Also bounded by what is left of the image, so subspan stays inside it. A block of
            // kChunkWords + 1 words at address A takes two turns: a full chunk at A, then one word
            // at A + kChunkWords.
            const unsigned chunk = std::min<unsigned>({remaining, kChunkWords, static_cast<unsigned>(limit - at)});
            SetParameters(kDataBufferAddress, address, chunk, 1);
            WriteBlock(1, kDataBufferAddress, m_image.subspan(at, chunk));
            at += chunk;
            wordsDone += static_cast<int>(chunk);
            remaining -= chunk;
            address = (address + chunk) & 0xFFFF;
            // The range is in bytes, hence the doubling. Block headers and the end mark are not
            // counted, so the last position stays below the image size.
            Position(2 * wordsDone);
            // Tested before the run, so a Cancel leaves the chunk just sent unprocessed.
            if (Cancelled())
                return done(kC240Cancelled);
            const int result = RunAndWait(kAlgorithmAddress);
            if (result != kC240Ok)
                return done(result);
            // The first read decides, the second supplies the value shown. A mismatch is
            // remembered and the loop goes on, so each bad chunk gets its own message.
            if (type == 2 && ReadResult() != 0) {
                const unsigned second = ReadResult();
                char text[80];
                std::snprintf(text, sizeof text, "wordCnt : %X, verifyResult : %X", chunk, second);
                if (m_context)
                    m_context->Tell(
                        platform::Prompt{text, "Test", platform::PromptIcon::None, platform::PromptButtons::Ok});
                mismatch = true;
            }
        }
    }
    return done(mismatch ? kC240VerifyMismatch : kC240Ok);
}

int CC240Jtag::JtagReset()
{
    // No test reset comes first: the TAP may sit in Test-Logic-Reset (at power-up, or after
    // the monitor link held TRST), where the first scan's path would miss Shift-IR. Clocks
    // with TMS low reach Run-Test/Idle from there and from every state a scan ends in.
    Idle();
    // The startup code is only started, not waited for, so kC240Ok does not say that it has
    // finished.
    return RunAlgorithm(3, C240Algorithm::Startup);
}

} // namespace vimbrel
