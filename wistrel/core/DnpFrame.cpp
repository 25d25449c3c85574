/*
 * Turns the octets of one DNP3 link frame into the monitor text and a row of list columns. Decode
 * runs its steps in a fixed order: the hex dump also copies the frame into m_work and picks out
 * the transport octet, the link, transport and application steps read those copies, and the
 * summary is built last from the fields they set. The steps append to section texts, so ResetTexts
 * and SetFrame have to run before each Decode. How far a frame is decoded depends on its length
 * and, for the application layer, on the transport FIR bit.
 */
#include "wistrel/core/DnpFrame.h"

#include <cstdarg>
#include <cstdio>

#include "core/ByteOrder.h"

namespace wistrel {
namespace {

constexpr const char* kIndent = "                     "; // 21 blanks: every detail line

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a result of 160 or more is cut
    // to the 159 characters that fit; a negative result (an encoding error) gives an empty string.
    return std::string(text, n < 0 ? 0 : (n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
}

// Serves both the transport and the application header; a middle segment has neither bit set and
// gives CONTINUE.
const char* SegmentWord(int fir, int fin)
{
    if (fir && fin)
        return "ALONE";
    if (fir)
        return "FIRST";
    if (fin)
        return "FINAL";
    return "CONTINUE";
}

} // namespace

// The order must match the indexes BuildSummary fills: "LCB" is index 3, "IIN" index 10.
const std::array<const char*, kColumnCount>& ColumnHeadings()
{
    // clang-format off
    static const std::array<const char*, kColumnCount> headings = {
        "No", "Time", "Length", "LCB", "Data Link Function", "Destination", "Source",
        "Transport Control", "Application Control", "Application Function", "IIN"};
    // clang-format on
    return headings;
}

// SetFrame leaves these texts alone, so without this call the next Decode would add to the text of
// the frame before.
void CDnpFrame::ResetTexts() { m_dumpText = m_linkText = m_transportText = m_applicationText = "\r\n"; }

bool CDnpFrame::SetFrame(std::span<const std::uint8_t> octets, std::string timeText)
{
    if (octets.size() < kShortestFrame || octets.size() > kLongestFrame)
        return false;
    // Nothing of an earlier, longer frame may show through a short one.
    m_frame.fill(0);
    m_work.fill(0);
    std::copy(octets.begin(), octets.end(), m_frame.begin());
    m_length = static_cast<int>(octets.size());
    m_timeText = std::move(timeText);
    // These fields are set only when a frame reaches its upper layers, so a short frame would
    // otherwise keep the old values. The link fields need no clearing: DecodeLinkHeader rewrites
    // them for every frame.
    m_transportOctet = 0;
    m_transportFir = m_transportFin = m_transportSequence = 0;
    m_appFir = m_appFin = m_appCon = m_appUns = m_appSequence = 0;
    // -1 is no function code, so HasIin stays false until DecodeApplicationHeader has read octet
    // 12.
    m_appFunction = -1;
    m_iin = 0;
    // Starts at 1 so that a number given before this call is kept.
    for (std::size_t i = 1; i < m_columns.size(); ++i)
        m_columns[i].clear();
    return true;
}

// The function code is octet 12, so 13 octets are the least. The FIR bit comes from
// DecodeTransportHeader; until that has run the answer is false.
bool CDnpFrame::HasApplicationHeader() const { return m_length > 12 && m_transportFir == 1; }

bool CDnpFrame::HasIin() const
{
    // Octet 14 ends the IIN, so 15 octets are the least, and only the two response codes carry it.
    return m_length > 14 && HasApplicationHeader() && (m_appFunction == 129 || m_appFunction == 130);
}

std::string CDnpFrame::Decode()
{
    DumpBytes();
    DecodeLinkHeader();
    // A frame of 10 octets is the link header alone; its transport and application sections stay
    // bare line breaks.
    if (m_length > kShortestFrame) {
        DecodeTransportHeader();
        DecodeApplication();
    }
    BuildSummary();
    return m_dumpText + m_linkText + m_transportText + m_applicationText + "\r\n";
}

// The first 10 octets take one line and each data block another: blocks end at octets 27, 45, 63
// and so on, and 27 % 18 = 9. The frame's last octet gets no such break, so a frame of 28 octets
// does not end in a blank line.
void CDnpFrame::DumpBytes()
{
    m_dumpText += "    ";
    for (int i = 0; i < kShortestFrame; ++i) {
        m_dumpText += Format("%02X ", m_frame[i]);
        m_work[i] = m_frame[i];
    }
    m_dumpText += "\r\n";
    // There is no octet 10 here; the transport octet stays 0 from SetFrame.
    if (m_length <= kShortestFrame)
        return;
    m_transportOctet = m_frame[10];
    m_dumpText += "    ";
    for (int i = kShortestFrame; i < m_length; ++i) {
        m_dumpText += Format("%02X ", m_frame[i]);
        m_work[i] = m_frame[i];
        // one line per data block: 16 data octets and their 2 CRC octets
        if (i % 18 == 9 && i != m_length - 1)
            m_dumpText += "\r\n    ";
    }
    m_dumpText += "\r\n";
}

// For example 0xC4 gives DIR 1, PRM 1, FCB 0, FCV 0 and function 4, listed as "1100" and
// "UNCONFIRMED USER DATA".
void CDnpFrame::DecodeLinkControl(std::uint8_t control)
{
    m_control = control;
    m_dir = (control >> 7) & 1;
    m_prm = (control >> 6) & 1;
    m_fcb = (control >> 5) & 1;
    // Bit 4 is FCV in a frame from the initiator and DFC in one from the responder. Both fields
    // take it, and m_prm decides which one is shown.
    m_fcv = (control >> 4) & 1;
    m_dfc = (control >> 4) & 1;
    m_linkFunction = control & 0x0F;
}

void CDnpFrame::DecodeLinkHeader()
{
    m_lengthOctet = m_work[2];
    DecodeLinkControl(m_work[3]);
    // Both addresses come low octet first: 0A 00 in octets 4 and 5 is destination 10, printed as
    // 00010.
    m_destination = platform::ReadLe16(m_work, 4);
    m_source = platform::ReadLe16(m_work, 6);

    m_linkText += "       Link Header : ";
    m_linkText += m_dir ? "Master >>> Slave\r\n" : "Slave >>> Master\r\n";
    if (m_prm) {
        m_linkText += kIndent;
        m_linkText += "From Initiator\r\n";
        m_linkText += Format("                     FCV(%1d), FCB(%1d)\r\n", m_fcv, m_fcb);
    } else {
        m_linkText += kIndent;
        m_linkText += "From Responder\r\n";
        m_linkText += Format("                     DFC(%1d)\r\n", m_dfc);
    }
    m_linkText += Format("                     Source(%05d), Destination(%05d), Length(%03d)\r\n", m_source,
                         m_destination, m_lengthOctet);
    m_linkText += kIndent + LinkFunctionName(m_linkFunction, m_prm, m_dfc) + "\r\n";
}

// Final is bit 7 and First bit 6, the reverse of the application control octet. For example 0xC5
// is First 1, Final 1, Sequence 5, listed as "ALONE (5)".
void CDnpFrame::DecodeTransportHeader()
{
    const std::uint8_t octet = m_transportOctet;
    m_transportFin = (octet >> 7) & 1;
    m_transportFir = (octet >> 6) & 1;
    m_transportSequence = octet & 0x3F;
    m_transportText += Format("  Transport Header : 0x%02X\r\n", octet);
    m_transportText += Format("                     First(%1d), Final(%1d)\r\n                     Sequence(%02d)\r\n",
                              m_transportFir, m_transportFin, m_transportSequence);
}

void CDnpFrame::DecodeApplication()
{
    // Only the first segment of a message carries the application header.
    if (!HasApplicationHeader())
        return;
    DecodeApplicationHeader();
    // HasIin looks at m_appFunction, so it can be asked only after the header step above.
    if (HasIin()) {
        m_applicationText += "\r\n";
        DecodeIin();
    }
}

// Control 0xE3 with function 1 prints as 0xE301: First 1, Final 1, Confirm 1, Sequence 3, READ.
// The unsolicited bit is not in this text; it shows only in the list, as "U".
void CDnpFrame::DecodeApplicationHeader()
{
    const std::uint8_t control = m_work[11];
    m_appFir = (control >> 7) & 1;
    m_appFin = (control >> 6) & 1;
    m_appCon = (control >> 5) & 1;
    m_appUns = (control >> 4) & 1;
    m_appSequence = control & 0x0F;
    m_appFunction = m_work[12];
    m_applicationText += Format("Application Header : 0x%04X\r\n", control * 256 + m_appFunction);
    m_applicationText +=
        Format("                     First(%1d), Final(%1d), Confirm(%1d)\r\n", m_appFir, m_appFin, m_appCon);
    m_applicationText += Format("                     Sequence(%02d)\r\n", m_appSequence);
    m_applicationText += kIndent;
    m_applicationText += ApplicationFunctionName(m_appFunction);
    m_applicationText += "\r\n";
}

void CDnpFrame::DecodeIin()
{
    // Octet 13 becomes the high byte, so IIN1 is bits 15 to 8. Octets 90 00 give 0x9000 and two
    // lines, for bits 15 and 12.
    m_iin = platform::ReadBe16(m_work, 13);
    m_applicationText += Format("               IIN : 0x%04X\r\n", m_iin);
    for (int bit = 15; bit >= 0; --bit) {
        const char* text = IinBitText(bit);
        // Bits 7 and 6 have no text and are passed over even when set.
        if (text && (m_iin >> bit) & 1) {
            m_applicationText += kIndent;
            m_applicationText += text;
            m_applicationText += "\r\n";
        }
    }
}

void CDnpFrame::BuildSummary()
{
    m_columns[1] = m_timeText;
    m_columns[2] = Format("%d", m_lengthOctet);
    m_columns[3] = Format("%d%d%d%d", m_dir, m_prm, (m_control >> 5) & 1, (m_control >> 4) & 1);
    m_columns[4] = LinkFunctionName(m_linkFunction, m_prm, m_dfc);
    m_columns[5] = Format("%05d", m_destination);
    m_columns[6] = Format("%05d", m_source);
    // Marked absent first, so each early return below leaves "***" in the columns it did not
    // reach. A segment with FIR 0 fills only column 7 of these four.
    for (int i = 7; i <= 10; ++i)
        m_columns[i] = kAbsent;
    if (m_length <= kShortestFrame)
        return;
    m_columns[7] = Format("%s (%d)", SegmentWord(m_transportFir, m_transportFin), m_transportSequence);
    if (!HasApplicationHeader())
        return;
    std::string control = SegmentWord(m_appFir, m_appFin);
    control += ' ';
    if (m_appCon)
        control += "C ";
    if (m_appUns)
        control += "U ";
    control += Format("(%d)", m_appSequence);
    m_columns[8] = control;
    m_columns[9] = ApplicationFunctionName(m_appFunction);
    if (!HasIin())
        return;
    std::string bits;
    for (int bit = 15; bit >= 8; --bit)
        bits += ((m_iin >> bit) & 1) ? '1' : '0';
    // The two stars stand in the place of bits 7 and 6: 0x9000 becomes "10010000 **000000".
    bits += " **";
    for (int bit = 5; bit >= 0; --bit)
        bits += ((m_iin >> bit) & 1) ? '1' : '0';
    m_columns[10] = bits;
}

// The same code means different things in the two directions, so prm picks the table: 0 is a link
// reset from the initiator but an ACK from the responder. dfc matters only for responder code 1.
std::string CDnpFrame::LinkFunctionName(int function, int prm, int dfc)
{
    if (prm) {
        switch (function) {
        case 0: return "RESET OF REMOTE LINK";
        case 1: return "RESET OF USER PROCESS";
        case 2: return "TEST FUNCTION FOR LINK";
        case 3: return "USER DATA, CONFIRM EXPECTED";
        case 4: return "UNCONFIRMED USER DATA";
        case 9: return "REQUEST LINK STATUS";
        default: return "UNKNOWN FUNCTION CODE";
        }
    }
    switch (function) {
    case 0: return "CONFIRM ACK";
    case 1: return dfc == 0 ? "CONFIRM NACK (LINK NOT RESET)" : "CONFIRM NACK";
    case 11: return "STATUS OF LINK";
    case 14: return "LINK SERVICE NOT FUNCTIONING";
    case 15: return "LINK SERVICE NOT USED";
    default: return "UNKNOWN FUNCTION CODE";
    }
}

// The function code is the index into the table, from 0 CONFIRM to 23 DELAY MEASUREMENT, so no
// entry may be moved or left out. Codes outside the table other than 129 and 130, the unset -1
// included, give the reserved text.
const char* CDnpFrame::ApplicationFunctionName(int code)
{
    // clang-format off
    static const char* const names[] = {
        "CONFIRM", "READ", "WRITE", "SELECT", "OPERATE", "DIRECT OPERATE", "DIRECT OPERATE - NO ACK",
        "IMMEDIATE FREEZE", "IMMEDIATE FREEZE - NO ACK", "FREEZE AND CLEAR", "FREEZE AND CLEAR - NO ACK",
        "FREEZE WITH TIME", "FREEZE WITH TIME - NO ACK", "COLD RESTART", "WARM RESTART",
        "INITIALIZE DATA TO DEFAULT", "INITIALIZE APPLICATION", "START APPLICATION", "STOP APPLICATION",
        "SAVE CONFIGURATION", "ENABLE UNSOLICTIED MESSAGE", "DISABLE UNSOLICTIED MESSAGE", "ASSIGN CLASS",
        "DELAY MEASUREMENT"};
    // clang-format on
    if (code >= 0 && code < static_cast<int>(std::size(names)))
        return names[code];
    if (code == 129)
        return "RESPONSE";
    if (code == 130)
        return "UNSOLICITED MESSAGE";
    return "Reserved App-Function Code";
}

const char* CDnpFrame::IinBitText(int bit)
{
    switch (bit) {
    case 15: return "Device Restart";
    case 14: return "Device Trouble";
    case 13: return "Local Mode";
    case 12: return "Time synchronization required from the master";
    case 11: return "Class 3 report by exception data available";
    case 10: return "Class 2 report by exception data available";
    case 9: return "Class 1 report by exception data available";
    case 8: return "All Stations (broadcast = 65535) message received";
    case 5: return "Configuration corrupted";
    case 4: return "Requested operation is already executing";
    case 3: return "Event or other application buffers overflowed";
    case 2: return "Parameter invalid or out of range";
    case 1: return "Requested object(s) unknown";
    case 0: return "Function code not implemented";
    default: return nullptr;
    }
}

// SetFrame refuses the same lengths but does not say which limit was broken, so they are tested
// here first and its result can be ignored. On an error the text and all columns stay empty.
DecodedFrame DecodeFrame(std::span<const std::uint8_t> octets, std::string_view timeText, std::string_view number)
{
    DecodedFrame result;
    if (octets.size() < kShortestFrame) {
        result.error = DecodeError::TooShort;
        return result;
    }
    if (octets.size() > kLongestFrame) {
        result.error = DecodeError::TooLong;
        return result;
    }
    CDnpFrame frame;
    frame.ResetTexts();
    frame.SetFrame(octets, std::string(timeText));
    frame.SetNumberColumn(std::string(number));
    result.text = frame.Decode();
    result.columns = frame.Columns();
    return result;
}

} // namespace wistrel
