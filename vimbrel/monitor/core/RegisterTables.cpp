/*
 * Holds the fixed register lists of the CPU types and turns addresses, read results and polling
 * periods into display text or limited numbers. RegisterTable picks the list; an entry's address
 * then goes through RegisterAddressText for display and, on the C240, through C240RegisterSpace
 * for the memory space, while RegisterValueText formats the word that was read. The period
 * functions are separate from the tables and share the limits kMinPeriodMs and kMaxPeriodMs.
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include "vimbrel/monitor/core/RegisterTables.h"

#include <algorithm>
#include <cstdio>

#include "core/NumberText.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace vimbrel::monitor {

namespace {

// The names are the ones users know, spelling included.
const RegisterEntry kC31Registers[] = {
    {0x808000, "DMA global control"},
    {0x808004, "DMA source address"},
    {0x808006, "DMA destination address"},
    {0x808008, "DMA transfer counter"},
    {0x808020, "Timer 0 global control"},
    {0x808024, "Timer 0 counter"},
    {0x808028, "Timer 0 period"},
    {0x808030, "Timer 1 global control"},
    {0x808034, "Timer 1 counter"},
    {0x808038, "Timer 1 period register"},
    {0x808040, "Serial port global control"},
    {0x808042, "FSX/DX/CLKX serial port control"},
    {0x808043, "FSR/DR/CLKR serial port control"},
    {0x808044, "Serial port R/X timer control"},
    {0x808045, "Serial port R/X timer counter"},
    {0x808046, "Serial port R/X timer period"},
    {0x808048, "Serial port data transmit"},
    {0x80804C, "Serial port data receive"},
    {0x808064, "Primary-bus control"},
};
// Timer and serial port rows have the same addresses as in the C31 list. The C32 list adds the
// second DMA channel at 0x808010 to 0x808018 and the IOSTRB and STRB1 rows, and calls 0x808064
// STRB0 instead of primary bus.
const RegisterEntry kC32Registers[] = {
    {0x808000, "DMA 0 global control"},
    {0x808004, "DMA 0 source address"},
    {0x808006, "DMA 0 destination address"},
    {0x808008, "DMA 0 transfer counter"},
    {0x808010, "DMA 1 global control"},
    {0x808014, "DMA 1 source address"},
    {0x808016, "DMA 1 destination address"},
    {0x808018, "DMA 1 transfer counter"},
    {0x808020, "Timer 0 global control"},
    {0x808024, "Timer 0 counter"},
    {0x808028, "Timer 0 period"},
    {0x808030, "Timer 1 global control"},
    {0x808034, "Timer 1 counter"},
    {0x808038, "Timer 1 period register"},
    {0x808040, "Serial port global control"},
    {0x808042, "FSX/DX/CLXX serial port control"},
    {0x808043, "FSR/DR/CLKR serial port control"},
    {0x808044, "Serial port R/X timer control"},
    {0x808045, "Serial port R/X timer counter"},
    {0x808046, "Serial port R/X timer period"},
    {0x808048, "Serial port data transmit"},
    {0x80804C, "Serial port data receive"},
    {0x808060, "IOSTRB bus control"},
    {0x808064, "STRB0 bus control"},
    {0x808068, "STRB1 bus control"},
};
// Each name is one string: the short register name padded with spaces to nine characters, then the
// description. New rows need the same padding to line up in a fixed-width font.
const RegisterEntry kC240Registers[] = {
    {0x0004, "IMR      Interrupt mask register"},
    {0x0005, "GREG     Global memory allocation register"},
    {0x0006, "IFR      Interrupt flag register"},
    {0x7018, "SYSCR    System control register"},
    {0x701A, "SYSSR    System status register"},
    {0x701E, "SYSIVR   System interrupt vector register"},
    {0x7021, "RTICNTR  RTI control register"},
    {0x7023, "WDCNTR   WD counter register"},
    {0x7025, "WDKEY    WD reset key register"},
    {0x7027, "RTICR    RTI control register"},
    {0x7029, "WDCR     WD timer control register"},
    {0x702B, "CKCR0    Clock control register 0"},
    {0x702D, "CKCR1    Clock control register 1"},
    {0x7032, "ADCTRL1  ADC control register 1"},
    {0x7034, "ADCTRL2  ADC control register 2"},
    {0x7036, "ADCFIFO1 ADC data registers FIFO1"},
    {0x7038, "ADCFIFO2 ADC data registers FIFO2"},
    {0x7040, "SPICCR   SPI configuration control register"},
    {0x7041, "SPICTL   SPI operation control register"},
    {0x7042, "SPISTS   SPI status register"},
    {0x7044, "SPIBRR   SPI baud rate register"},
    {0x7046, "SPIEMU   SPI emulation buffer register"},
    {0x7047, "SPIBUF   SPI emulation input buffer register"},
    {0x7049, "SPIDAT   SPI serial data rgister"},
    {0x704D, "SPIPC1   SPI port control register 1"},
    {0x704E, "SPIPC2   SPI port control register 2"},
    {0x704F, "SPIPRI   SPI priority control regsister"},
    {0x7050, "SCICCR   SCI communication control register"},
    {0x7051, "SCICTL1  SCI control register1"},
    {0x7052, "SCIHBAUD SCI baud select register, high bits"},
    {0x7053, "SCILBAUD SCI baud select register, low bits"},
    {0x7054, "SCICTL2  SCI control register 2"},
    {0x7055, "SCIRXST  SCI receiver status register"},
    {0x7056, "SCIRXEMU SCI emulation data buffer register"},
    {0x7057, "SCIRXBUF SCI receiver data buffer register"},
    {0x7059, "SCITXBUF SCT transmit data buffer register"},
    {0x705E, "SCIPC2   SCI port control register 2"},
    {0x705F, "SCIPRI   SCI priority control register"},
    {0x7070, "XINT1CR  External interrupt control register"},
    {0x7072, "NMICR    External interrupt control register"},
    {0x7078, "XINT2CR  External interrupt control register"},
    {0x707A, "XINT3CR  External interrupt control register"},
    {0x7090, "OCRA     I/O mux control register A"},
    {0x7092, "OCRB     I/O mux control register B"},
    {0x7098, "PADATDIR I/O port A data and direction register"},
    {0x709A, "PBDATDIR I/O port B data and direction register"},
    {0x709C, "PCDATDIR I/O port C data and direction register"},
    {0x7400, "GPTCON   General purpose timer control register"},
    {0x7401, "T1CNT    GP timer 1 counter register"},
    {0x7402, "T1CMPR   GP timer 1 compare register"},
    {0x7403, "T1PR     GP timer 1 period register"},
    {0x7404, "T1CON    GP Timer 1 control register"},
    {0x7405, "T2CNT    GP timer 2 counter register"},
    {0x7406, "T2CMPR   GP timer 2 compare register"},
    {0x7407, "T2PR     GP timer 2 period register"},
    {0x7408, "T2CON    GP timer 2 control register"},
    {0x7409, "T3CNT    GP timer 3 counter register"},
    {0x740A, "T3CMPR   GP timer 3 compare register"},
    {0x740B, "T3PR     GP timer 3 period register"},
    {0x740C, "T3CON    GP Timer 3 control register"},
    {0x7411, "COMCON   Compare control register"},
    {0x7413, "ACTR     Full compare action control register"},
    {0x7414, "SACTR    Siple compare action control register"},
    {0x7415, "DBTCON   Dead-band timer control register"},
    {0x7417, "CMPR1    Compare register1"},
    {0x7418, "CMPR2    Compare register2"},
    {0x7419, "CMPR3    Compare register3"},
    {0x741A, "SCMPR1   Simple compare register1"},
    {0x741B, "SCMPR2   Simple compare register2"},
    {0x741C, "SCMPR3   Simple compare register3"},
    {0x7420, "CAPCON   Capture control register"},
    {0x7422, "CAPFIFO  Capture FIFO status register"},
    {0x7423, "CAP1FIFO Capture FIFO status register1"},
    {0x7424, "CAP2FIFO Capture FIFO status register2"},
    {0x7425, "CAP3FIFO Capture FIFO status register3"},
    {0x7426, "CAP4FIFO Capture FIFO status register4"},
    {0x742C, "EVIMRA   EV inturrupt mask register A"},
    {0x742D, "EVIMRB   EV interrupt mask register B"},
    {0x742E, "EVIMRC   EV interrupt mask register C"},
    {0x742F, "EVIFRA   EV interrupt flag register A"},
    {0x7430, "EVIFRB   EV interrupt flag register B"},
    {0x7431, "EVIFRC   EV interrupt flag register C"},
    {0x7432, "EVIVRA   EV interrupt vector register A"},
    {0x7433, "EVIVRB   EV interrupt vector register B"},
    {0x7434, "EVIVRC   EV interrupt vector register C"},
    {0xFFFF, "WSGR(IS) Wait-State Generator Control Register"},
};

} // namespace

// The span refers to arrays that live as long as the program, so callers may keep it. Its size
// comes from the array itself, so adding a row needs no count changed here. A value outside the
// enum gives an empty span.
std::span<const RegisterEntry> RegisterTable(CpuType cpu)
{
    switch (cpu) {
    case CpuType::C31C33: return kC31Registers;
    case CpuType::C32: return kC32Registers;
    case CpuType::C240: return kC240Registers;
    }
    return {};
}

// The address alone decides, so no other C240 table row may use 0xFFFF unless it is in I/O space
// too. The numbers are the same space codes that MemoryReadRequest uses.
int C240RegisterSpace(std::uint32_t address) { return address == 0xFFFF ? 2 : 1; }

const char* DisplayTypeText(RegisterDisplay type)
{
    switch (type) {
    case RegisterDisplay::Int: return "int";
    case RegisterDisplay::UInt: return "u_int";
    case RegisterDisplay::Float: return "float";
    case RegisterDisplay::Hex: return "hex";
    }
    // Reached only with a value outside the enum; callers still get a valid, empty string instead
    // of null.
    return "";
}

std::string RegisterAddressText(CpuType cpu, std::uint32_t address)
{
    char text[16];
    // The digits are a minimum width with leading zeros: C240 address 4 becomes 0x0004, while a
    // C3x address such as 0x808064 takes six digits.
    std::snprintf(text, sizeof text, cpu == CpuType::C240 ? "0x%04X" : "0x%06X", address);
    return text;
}

std::string RegisterValueText(CpuType cpu, RegisterDisplay type, std::int64_t value)
{
    char text[48];
    // Keeps the low 32 bits, so a failed C240 read of -1 becomes 0xFFFFFFFF. It then shows as -1
    // for Int and as 4294967295 for UInt, both outside what a 16-bit word from 0 to 65535 can
    // show.
    const auto word = static_cast<std::uint32_t>(value);
    switch (type) {
    case RegisterDisplay::Int: std::snprintf(text, sizeof text, "%d", static_cast<std::int32_t>(word)); break;
    case RegisterDisplay::UInt: std::snprintf(text, sizeof text, "%u", word); break;
    case RegisterDisplay::Float:
        // A C240 register is a single 16-bit word and has no float form here, so the text stays
        // empty.
        if (cpu == CpuType::C240)
            return {};
        // The C3x has its own float format, so the word is converted before it is formatted;
        // reading its bits as an IEEE float would give another number.
        return platform::FormatGeneral(views::CC3xFloat::C3xToFloat(word), 6);
    case RegisterDisplay::Hex:
        // The sign of the unconverted value is tested because word has lost it. A C240 word 0xFFFF
        // shows as 0xFFFF, but a failed read shows as 0xFFFFFFFF, so the two stay apart.
        std::snprintf(text, sizeof text, cpu == CpuType::C240 && value >= 0 ? "0x%04X" : "0x%08X", word);
        break;
    }
    return text;
}

int ClampPeriod(long long periodMs)
{
    // The clamp runs in long long before the cast, so a number too large for int ends at 10000
    // instead of being changed by the narrowing. For example, 5 gives 10 and 20000 gives 10000.
    return static_cast<int>(std::clamp<long long>(periodMs, kMinPeriodMs, kMaxPeriodMs));
}

std::optional<int> PeriodFromText(const std::string& text)
{
    const std::optional<std::int64_t> period = platform::ReadInteger(text, {.negative = true});
    // Both limits are accepted: 10 and 10000 pass, 9, -50 and 10001 give nothing. The check comes
    // before the cast to int, so the narrowing cannot lose anything.
    if (!period || *period < kMinPeriodMs || *period > kMaxPeriodMs)
        return std::nullopt;
    return static_cast<int>(*period);
}

int StepPeriod(int position, bool up)
{
    // Integer division drops the last digit, so a step starts from the multiple of 10 below: 57
    // gives base 50, then 60 for up and 40 for down.
    const int base = (position / 10) * 10;
    // A down step from 10 to 19 has base 10 and stays at the lower limit.
    if (!up && base <= kMinPeriodMs)
        return kMinPeriodMs;
    // The clamp holds the upper end: up from 10000 would be 10010 and stays 10000.
    return ClampPeriod(base + (up ? 10 : -10));
}

} // namespace vimbrel::monitor
