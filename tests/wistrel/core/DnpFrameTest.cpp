/*
 * Decodes link frames given as octets and compares the dump text and the eleven columns that come
 * back. Octet positions are fixed throughout: 2 is the length, 3 the control octet, 4 to 7
 * destination then source with the low octet first, 8 and 9 the header CRC, 10 the transport
 * octet, 11 the application control, 12 the function code, 13 and 14 the IIN. Table and loop cases
 * start from a template frame, patch one or two of these octets and repair the CRCs before
 * decoding. A column whose field is absent holds "***". The last test checks the CRC and frame
 * helpers themselves against known values.
 */
#include <gtest/gtest.h>

#include <set>

#include "Dnp3Frames.h"
#include "support/Hex.h"
#include "wistrel/core/DnpFrame.h"

namespace {

using testsupport::FromHex;
using wistrel::CDnpFrame;
using wistrel::DecodeFrame;

// A frame from hex with every CRC made right (cases change octets and keep a valid frame).
dnp3sim::Bytes Repaired(std::string_view hex)
{
    // The hex must already hold two octets for each CRC, usually 00 00, because the tests index
    // into the result by fixed positions.
    dnp3sim::Bytes frame = FromHex(hex);
    dnp3sim::RepairCrcs(frame);
    return frame;
}

// Width of the label column: "       Link Header : " is 7 + 11 + 3 = 21 characters. Searching for
// this indent, a name and a line break matches the name to its end, so "CONFIRM NACK" is not found
// in "CONFIRM NACK (LINK NOT RESET)".
const std::string kIndent(21, ' ');

TEST(DnpFrame, HeaderBlockAloneGivesOneDumpLineAndEmptySections)
{
    // Control 0xC9 is 1100 1001: the top bit gives Master >>> Slave, the next From Initiator, the
    // two after it FCB 0 and FCV 0, and the low four bits function 9. With no octet after the
    // header CRC, the transport, application and IIN sections shrink to the empty lines at the
    // end.
    const auto decoded = DecodeFrame(FromHex("05 64 05 C9 01 00 03 00 75 3E"), "09:05:07:042", "7");
    EXPECT_EQ(decoded.text, "\r\n"
                            "    05 64 05 C9 01 00 03 00 75 3E \r\n"
                            "\r\n"
                            "       Link Header : Master >>> Slave\r\n"
                            "                     From Initiator\r\n"
                            "                     FCV(0), FCB(0)\r\n"
                            "                     Source(00003), Destination(00001), Length(005)\r\n"
                            "                     REQUEST LINK STATUS\r\n"
                            "\r\n"
                            "\r\n"
                            "\r\n");
    // The columns put the destination before the source, while the text prints the source first.
    // The length column is the plain number 5, not the padded 005 of the text.
    const wistrel::FrameColumns expected = {
        "7", "09:05:07:042", "5", "1100", "REQUEST LINK STATUS", "00001", "00003", "***", "***", "***", "***"};
    EXPECT_EQ(decoded.columns, expected);
}

TEST(DnpFrame, ResponseWithDeviceRestartShowsIinLineAndColumn)
{
    // Length 0x0A is 10: five octets from control to source, plus the five user octets C0 C0 81 80
    // 00. CRC octets are not counted in it.
    const auto decoded =
        DecodeFrame(FromHex("05 64 0A 44 03 00 01 00 F8 32 C0 C0 81 80 00 B3 F3"), "12:00:00:000", "1");
    EXPECT_EQ(decoded.text, "\r\n"
                            "    05 64 0A 44 03 00 01 00 F8 32 \r\n"
                            "    C0 C0 81 80 00 B3 F3 \r\n"
                            "\r\n"
                            "       Link Header : Slave >>> Master\r\n"
                            "                     From Initiator\r\n"
                            "                     FCV(0), FCB(0)\r\n"
                            "                     Source(00001), Destination(00003), Length(010)\r\n"
                            "                     UNCONFIRMED USER DATA\r\n"
                            "\r\n"
                            "  Transport Header : 0xC0\r\n"
                            "                     First(1), Final(1)\r\n"
                            "                     Sequence(00)\r\n"
                            "\r\n"
                            "Application Header : 0xC081\r\n"
                            "                     First(1), Final(1), Confirm(0)\r\n"
                            "                     Sequence(00)\r\n"
                            "                     RESPONSE\r\n"
                            "\r\n"
                            "               IIN : 0x8000\r\n"
                            "                     Device Restart\r\n"
                            "\r\n");
    EXPECT_EQ(decoded.columns[3], "0100");
    EXPECT_EQ(decoded.columns[7], "ALONE (0)");
    EXPECT_EQ(decoded.columns[8], "ALONE (0)");
    EXPECT_EQ(decoded.columns[9], "RESPONSE");
    // IIN 0x8000 as 16 bits, with bits 7 and 6 replaced by "**": eight digits for the first octet,
    // six for the second.
    EXPECT_EQ(decoded.columns[10], "10000000 **000000");
}

TEST(DnpFrame, OneFullDataBlockIsOneLineWithNoBreakAfterItsLastOctet)
{
    const auto frame = FromHex("05 64 15 C4 01 00 03 00 E3 BC C0 C1 01 3C 02 06 3C 03 06 3C 04 06 3C 01 06 00 F5 B6");
    // Length 0x15 is 21, so 21 - 5 = 16 user octets fill exactly one block: 10 header octets + 16
    // + 2 for its CRC = 28.
    ASSERT_EQ(frame.size(), 28u);
    const auto text = DecodeFrame(frame).text;
    // The first empty line ends the dump. The break that closes the last dump line is part of the
    // sequence searched for, so the expected text stops at the space after B6.
    EXPECT_EQ(text.substr(0, text.find("\r\n\r\n")), "\r\n    05 64 15 C4 01 00 03 00 E3 BC \r\n"
                                                     "    C0 C1 01 3C 02 06 3C 03 06 3C 04 06 3C 01 06 00 F5 B6 ");
    EXPECT_NE(text.find("                     READ\r\n"), std::string::npos);
}

TEST(DnpFrame, EveryFurtherDumpLineHoldsOneDataBlock)
{
    // Length 0x25 is 37, giving 32 user octets in two blocks of 16, each followed by its own CRC.
    // Transport octet 0x81 lacks the first-segment bit, so the counting octets after it are not
    // read as an application header.
    const auto frame = FromHex("05 64 25 44 03 00 01 00 98 87 81 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 6C 6A "
                               "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 27 03");
    const auto text = DecodeFrame(frame).text;
    EXPECT_EQ(text.substr(0, text.find("\r\n\r\n")), "\r\n    05 64 25 44 03 00 01 00 98 87 \r\n"
                                                     "    81 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 6C 6A \r\n"
                                                     "    10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 27 03 ");
}

// One control octet with what it must produce. The lcb string is its upper four bits, highest
// first, and name is the link function expected in both the text and the column.
struct ControlCase {
    std::uint8_t control;
    const char* lines; // the link section after the direction line, up to the addresses
    const char* lcb;
    const char* name;
};

class LinkControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(LinkControl, GivesItsLinesLcbAndName)
{
    const ControlCase& c = GetParam();
    dnp3sim::Bytes frame = Repaired("05 64 05 00 01 00 03 00 00 00");
    frame[3] = c.control;
    // Repaired already fixed the CRCs for control 0x00, so they must be made again once the octet
    // has changed.
    dnp3sim::RepairCrcs(frame);
    const auto decoded = DecodeFrame(frame);
    EXPECT_NE(decoded.text.find(c.lines), std::string::npos) << decoded.text;
    EXPECT_NE(decoded.text.find(kIndent + c.name + "\r\n"), std::string::npos) << decoded.text;
    EXPECT_EQ(decoded.columns[3], c.lcb);
    EXPECT_EQ(decoded.columns[4], c.name);
}

// The column spells the bits from the top, so FCB comes before FCV, while the text prints FCV
// first. 0xD3 (1101) and 0xE3 (1110) would expose a swap of the two. When the second bit is 0 the
// frame comes from the responder and the fourth bit is shown as DFC. That bit also changes the
// name of function 1, as 0x01 and 0x11 show.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkControl,
    ::testing::Values(
        ControlCase{
            0xF3, "Master >>> Slave\r\n                     From Initiator\r\n                     FCV(1), FCB(1)\r\n",
            "1111", "USER DATA, CONFIRM EXPECTED"},
        ControlCase{
            0xD3, "Master >>> Slave\r\n                     From Initiator\r\n                     FCV(1), FCB(0)\r\n",
            "1101", "USER DATA, CONFIRM EXPECTED"},
        ControlCase{
            0xE3, "Master >>> Slave\r\n                     From Initiator\r\n                     FCV(0), FCB(1)\r\n",
            "1110", "USER DATA, CONFIRM EXPECTED"},
        ControlCase{0x01, "Slave >>> Master\r\n                     From Responder\r\n                     DFC(0)\r\n",
                    "0000", "CONFIRM NACK (LINK NOT RESET)"},
        ControlCase{0x11, "Slave >>> Master\r\n                     From Responder\r\n                     DFC(1)\r\n",
                    "0001", "CONFIRM NACK"},
        ControlCase{0x45, "Slave >>> Master\r\n                     From Initiator\r\n", "0100",
                    "UNKNOWN FUNCTION CODE"},
        ControlCase{0x0B, "From Responder\r\n                     DFC(0)\r\n", "0000", "STATUS OF LINK"},
        ControlCase{0x8E, "Master >>> Slave\r\n                     From Responder\r\n", "1000",
                    "LINK SERVICE NOT FUNCTIONING"},
        ControlCase{0x0F, "From Responder\r\n", "0000", "LINK SERVICE NOT USED"},
        ControlCase{0x00, "From Responder\r\n", "0000", "CONFIRM ACK"},
        ControlCase{0x02, "From Responder\r\n", "0000", "UNKNOWN FUNCTION CODE"}));

TEST(DnpFrame, EveryControlOctetGivesItsBitsAndANamedFunction)
{
    for (int control = 0; control < 256; ++control) {
        dnp3sim::Bytes frame = Repaired("05 64 05 00 01 00 03 00 00 00");
        frame[3] = static_cast<std::uint8_t>(control);
        const auto decoded = DecodeFrame(frame);
        const std::string lcb = {char('0' + ((control >> 7) & 1)), char('0' + ((control >> 6) & 1)),
                                 char('0' + ((control >> 5) & 1)), char('0' + ((control >> 4) & 1))};
        EXPECT_EQ(decoded.columns[3], lcb) << control;
        // This ties the column to the arguments LinkFunctionName must be given: the low four bits,
        // the initiator bit and the FCV/DFC bit. The wording of the names is checked by the
        // LinkControl cases instead.
        EXPECT_EQ(decoded.columns[4],
                  CDnpFrame::LinkFunctionName(control & 0x0F, (control >> 6) & 1, (control >> 4) & 1));
        EXPECT_FALSE(decoded.columns[4].empty());
    }
}

TEST(DnpFrame, EveryApplicationFunctionCodeIsNamedAndOnlyResponsesCarryIin)
{
    std::set<std::string> names;
    for (int code = 0; code < 256; ++code) {
        // Octets 12 34 stand where a response carries its IIN. With any other function code they
        // are ordinary data and must not appear as an IIN.
        dnp3sim::Bytes frame = Repaired("05 64 0A C4 01 00 03 00 00 00 C0 C3 00 12 34 00 00");
        frame[12] = static_cast<std::uint8_t>(code);
        dnp3sim::RepairCrcs(frame);
        const auto decoded = DecodeFrame(frame);
        const std::string name = CDnpFrame::ApplicationFunctionName(code);
        EXPECT_EQ(decoded.columns[9], name) << code;
        EXPECT_NE(decoded.text.find(kIndent + name + "\r\n"), std::string::npos) << code;
        const bool iin = code == 129 || code == 130;
        EXPECT_EQ(decoded.columns[10] != "***", iin) << code;
        EXPECT_EQ(decoded.text.find("IIN : 0x1234") != std::string::npos, iin) << code;
        if (code > 23 && !iin) {
            EXPECT_EQ(name, "Reserved App-Function Code");
        }
        names.insert(name);
    }
    // The set drops duplicates, so a total of 27 also proves that no two of the defined codes
    // share a name.
    EXPECT_EQ(names.size(), 24u + 2u + 1u); // 0-23, 129, 130 and the reserved name
    EXPECT_STREQ(CDnpFrame::ApplicationFunctionName(20), "ENABLE UNSOLICTIED MESSAGE");
    EXPECT_STREQ(CDnpFrame::ApplicationFunctionName(24), "Reserved App-Function Code");
}

TEST(DnpFrame, EachIinBitGivesItsOwnLineAndColumnPosition)
{
    for (int bit = 0; bit < 16; ++bit) {
        const int iin = 1 << bit;
        dnp3sim::Bytes frame = Repaired("05 64 0A 44 03 00 01 00 00 00 C0 C0 81 00 00 00 00");
        // The high octet of the value goes first in the frame. Bit 15 gives 80 00, bit 0 gives 00
        // 01.
        frame[13] = static_cast<std::uint8_t>(iin >> 8);
        frame[14] = static_cast<std::uint8_t>(iin);
        dnp3sim::RepairCrcs(frame);
        const auto decoded = DecodeFrame(frame);
        // Cutting the text at the label keeps the breaks of the dump and the earlier headers out
        // of the line count below.
        const std::string after = decoded.text.substr(decoded.text.find("IIN : "));
        const char* line = CDnpFrame::IinBitText(bit);
        // label line, then one line per set bit, then the closing empty line
        const std::size_t lines = static_cast<std::size_t>(std::count(after.begin(), after.end(), '\n'));
        EXPECT_EQ(lines, line ? 3u : 2u) << bit;
        if (line) {
            EXPECT_NE(after.find(kIndent + line + "\r\n"), std::string::npos) << bit;
        }
        // column: IIN1 bits 7..0, " **", IIN2 bits 5..0
        std::string column = "00000000 **000000";
        // The first eight characters are bits 15 to 8, so bit 15 lands at index 0 and bit 8 at
        // index 7. After the three characters " **", bit 5 lands at index 11 and bit 0 at index
        // 16. Bits 7 and 6 have no position, and the column stays all zeros for them.
        if (bit >= 8)
            column[static_cast<std::size_t>(15 - bit)] = '1';
        else if (bit <= 5)
            column[static_cast<std::size_t>(11 + 5 - bit)] = '1';
        EXPECT_EQ(decoded.columns[10], column) << bit;
    }
    EXPECT_EQ(CDnpFrame::IinBitText(7), nullptr);
    EXPECT_EQ(CDnpFrame::IinBitText(6), nullptr);
}

TEST(DnpFrame, ApplicationControlColumnSpellsSegmentConfirmAndUnsolicited)
{
    struct Case {
        std::uint8_t transport, application;
        const char* transportColumn;
        const char* applicationColumn;
    };
    // The two layers place their segment bits the other way round: 0x40 means first in the
    // transport octet but final in the application octet, and 0x80 the reverse. So 0x41 is "FIRST
    // (1)" in one and 0x40 is "FINAL (0)" in the other. In the application octet 0x20 adds C and
    // 0x10 adds U. Sequences take six bits in transport (up to 63) and four in application (up to
    // 15). All four transport octets have 0x40 set, since without it no application column would
    // be filled.
    const Case cases[] = {
        {0xC5, 0xA3, "ALONE (5)", "FIRST C (3)"},
        {0x41, 0x40, "FIRST (1)", "FINAL (0)"},
        {0x4A, 0xF2, "FIRST (10)", "ALONE C U (2)"},
        {0x7F, 0x1F, "FIRST (63)", "CONTINUE U (15)"},
    };
    for (const Case& c : cases) {
        dnp3sim::Bytes frame = Repaired("05 64 08 C4 01 00 03 00 00 00 00 00 01 00 00");
        frame[10] = c.transport;
        frame[11] = c.application;
        dnp3sim::RepairCrcs(frame);
        const auto decoded = DecodeFrame(frame);
        EXPECT_EQ(decoded.columns[7], c.transportColumn);
        EXPECT_EQ(decoded.columns[8], c.applicationColumn);
    }
}

TEST(DnpFrame, ContinuationSegmentShowsTransportButNoApplication)
{
    // 0x81 is a final segment and 0x02 a middle one. The octets after it look just like a response
    // with Device Restart, but only a first segment starts with an application header, so they
    // must stay undecoded.
    for (const std::uint8_t transport : {0x81, 0x02}) {
        dnp3sim::Bytes frame = Repaired("05 64 0A 44 03 00 01 00 00 00 00 C0 81 80 00 00 00");
        frame[10] = transport;
        dnp3sim::RepairCrcs(frame);
        const auto decoded = DecodeFrame(frame);
        EXPECT_NE(decoded.text.find("  Transport Header : "), std::string::npos);
        EXPECT_EQ(decoded.text.find("Application Header"), std::string::npos);
        // One break closes the sequence line and two more stand for the missing application and
        // IIN sections.
        EXPECT_EQ(decoded.text.substr(decoded.text.size() - 6), "\r\n\r\n\r\n");
        EXPECT_EQ(decoded.columns[7], transport == 0x81 ? "FINAL (1)" : "CONTINUE (2)");
        EXPECT_EQ(decoded.columns[8], "***");
        EXPECT_EQ(decoded.columns[9], "***");
        EXPECT_EQ(decoded.columns[10], "***");
    }
}

// A frame too short for a field shows the field as absent, never octets of an earlier frame.
TEST(DnpFrame, ShortFramesShowAbsentFieldsNotThoseOfTheFrameBefore)
{
    // One object is reused on purpose, with ResetTexts, SetFrame and Decode called in that order
    // for each frame. The long response goes first so that all fields are filled and a leftover
    // would be seen.
    CDnpFrame frame;
    const auto longOne = FromHex("05 64 0A 44 03 00 01 00 F8 32 C0 C0 81 80 00 B3 F3");
    frame.ResetTexts();
    ASSERT_TRUE(frame.SetFrame(longOne, "t"));
    frame.Decode();
    ASSERT_EQ(frame.Columns()[10], "10000000 **000000");

    struct Case {
        const char* hex;
        const char* applicationControl;
        const char* iin;
        bool header;
    };
    // Each case is one octet longer than the last, from 11 to 14. The application header appears
    // only once the function code at octet 12 is present, so a control octet alone is not enough.
    // The IIN needs both of its octets, so a lone 80 still gives "***". The length octet stays 5
    // throughout and does not hide the user octets.
    const Case cases[] = {
        {"05 64 05 44 03 00 01 00 00 00 C0", "***", "***", false},
        {"05 64 05 44 03 00 01 00 00 00 C0 C0", "***", "***", false},
        {"05 64 05 44 03 00 01 00 00 00 C0 C0 81", "ALONE (0)", "***", true},
        {"05 64 05 44 03 00 01 00 00 00 C0 C0 81 80", "ALONE (0)", "***", true},
    };
    for (const Case& c : cases) {
        frame.ResetTexts();
        ASSERT_TRUE(frame.SetFrame(FromHex(c.hex), "t"));
        const std::string text = frame.Decode();
        EXPECT_EQ(frame.Columns()[7], "ALONE (0)") << c.hex;
        EXPECT_EQ(frame.Columns()[8], c.applicationControl) << c.hex;
        EXPECT_EQ(frame.Columns()[10], c.iin) << c.hex;
        EXPECT_EQ(text.find("Application Header") != std::string::npos, c.header) << c.hex;
        EXPECT_EQ(text.find("IIN"), std::string::npos) << c.hex;
        EXPECT_FALSE(frame.HasIin());
    }
}

// The monitor shows what was on the line: CRCs and the link length octet are not judged.
TEST(DnpFrame, MalformedFramesAreDecodedAsTheyCame)
{
    const auto good = FromHex("05 64 0A 44 03 00 01 00 F8 32 C0 C0 81 80 00 B3 F3");
    const auto goodDecoded = DecodeFrame(good);
    auto afterDump = [](const std::string& text) { return text.substr(text.find("\r\n\r\n")); };

    auto badHeaderCrc = good;
    // Octet 8 belongs to the header CRC and octet 16 is the last octet of the data CRC. Changing
    // either may alter the dump, but nothing after its closing empty line.
    badHeaderCrc[8] ^= 0xFF;
    auto badDataCrc = good;
    badDataCrc[16] ^= 0x01;
    for (const auto& frame : {badHeaderCrc, badDataCrc}) {
        const auto decoded = DecodeFrame(frame);
        EXPECT_EQ(afterDump(decoded.text), afterDump(goodDecoded.text));
        EXPECT_EQ(decoded.columns, goodDecoded.columns);
        EXPECT_NE(decoded.text, goodDecoded.text);
    }

    auto shortLength = good;
    // Even a header alone has length 5, so 4 cannot describe this frame. It is still printed as
    // received, and the fields are found from the octets present.
    shortLength[2] = 4;
    dnp3sim::RepairCrcs(shortLength);
    const auto decoded = DecodeFrame(shortLength);
    EXPECT_NE(decoded.text.find("Length(004)"), std::string::npos);
    EXPECT_EQ(decoded.columns[2], "4");
    EXPECT_EQ(decoded.columns[9], "RESPONSE");
}

TEST(DnpFrame, LengthsOutsideTheFrameRangeAreRefused)
{
    EXPECT_EQ(DecodeFrame(FromHex("05 64 05 C9 01 00 03 00 75")).error, wistrel::DecodeError::TooShort);
    // The longest frame has 250 user octets in 16 blocks, which makes 10 + 250 + 16 * 2 = 292. The
    // 292 octets of 0x05 are accepted although they lack the 05 64 start, so size alone decides
    // here.
    EXPECT_EQ(DecodeFrame(dnp3sim::Bytes(293, 0x05)).error, wistrel::DecodeError::TooLong);
    EXPECT_EQ(DecodeFrame(dnp3sim::Bytes(292, 0x05)).error, wistrel::DecodeError::None);
    CDnpFrame frame;
    EXPECT_FALSE(frame.SetFrame(dnp3sim::Bytes(9, 0), "t"));
}

TEST(DnpFrameCrc, MatchesTheDnpCheckValue)
{
    const std::string check = "123456789";
    // 0xEA82 is the published check value of the DNP CRC for the digits 1 to 9. It anchors the
    // helper that the other tests use to repair their frames, independently of the decoder.
    EXPECT_EQ(
        dnp3sim::Crc(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
        0xEA82);
    EXPECT_EQ(dnp3sim::LinkFrame(0xC9, 1, 3), FromHex("05 64 05 C9 01 00 03 00 75 3E"));
}

} // namespace
