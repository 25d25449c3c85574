/*
 * Checks how the model learns what a control or file can do, and how it answers questions about
 * that. Specification numbers, reply words and file texts are decoded into one identity per
 * source: online, RDB and SYS. The questions then read those identities, and a probe for the
 * connection decides whether the online one answers in place of the source asked for. Decoding
 * changes its rules at version 435, and the feature word counts from version 440, so many cases
 * sit on either side of these limits. Helpers at the top build replies whose high bytes are noise.
 */
#include "ostrel/model/Capability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr IdentitySource kAllSources[] = {kSourceOnline, kSourceRdb, kSourceSys};

// The control-type reply: word 0 is not text, words 1 to 54 carry one character each.
std::vector<std::uint16_t> ControlTypeReply(const std::string& spec)
{
    // The high bytes 0x3F and 0x5A are noise, since a character sits in the low byte alone.
    // Character i goes to word i + 1; a decoder that started at word 0 would pick up the '4' in
    // 0x1234.
    std::vector<std::uint16_t> words(60, 0x3F00);
    words[0] = 0x1234;
    for (std::size_t i = 0; i < spec.size() && i < 54; ++i)
        words[i + 1] = static_cast<std::uint16_t>(0x5A00 | static_cast<unsigned char>(spec[i]));
    return words;
}

// A 54-character specification text with the kind, line and feature characters in place.
std::string SpecText(char kind, char line, const std::string& featureHex)
{
    // The opening text is 24 characters long, so the kind replaces its final '-' and the line is
    // the first character after it. featureHex must have two characters.
    std::string spec = "RC-CTRL 0123456789 ABCD-";
    spec.resize(54, '.');
    spec[23] = kind;
    spec[24] = line;
    spec[32] = featureHex[0];
    spec[33] = featureHex[1];
    return spec;
}

std::vector<std::uint16_t> SoftwareSpecReply(const std::string& text)
{
    // Here the text starts at word 0, unlike in the control-type reply, and unused words stay 0.
    // Nothing checks the length, so the text must fit in 32 characters.
    std::vector<std::uint16_t> words(32, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        words[i] = static_cast<std::uint16_t>(0x7700 | static_cast<unsigned char>(text[i]));
    return words;
}

void SetControlType(SourceIdentity& id, const std::string& text)
{
    // Cleared first, so a shorter text leaves nothing of a longer one behind it. The text must not
    // be longer than the array.
    id.m_szControlType.fill('\0');
    std::copy(text.begin(), text.end(), id.m_szControlType.begin());
}

class CapabilityTest : public ::testing::Test {
protected:
    // The probe reads the member at each call, so a test can connect or disconnect by setting the
    // flag, without telling the model.
    CapabilityTest() : model([this] { return connected; })
    {
        // The handlers are set in the constructor's body, when the vectors they fill already
        // exist.
        model.SetFaultTripItemsHandler([this](bool hide) { hideCalls.push_back(hide); });
        model.SetWindowTitleHandler([this](const std::string& spec) { titles.push_back(spec); });
    }

    bool connected = false;
    CapabilityModel model;
    std::vector<bool> hideCalls;
    std::vector<std::string> titles;
};

// ---- start values -------------------------------------------------------------------------------

TEST_F(CapabilityTest, StartValues)
{
    // Versions are held times one hundred, so 100 is 1.00. A source that has not been read
    // therefore fails the tests for later firmware.
    for (IdentitySource source : kAllSources) {
        const SourceIdentity& id = model.Source(source);
        EXPECT_EQ(id.m_identity.nVersion, 100u);
        EXPECT_EQ(id.m_identity.nType, 0u);
        EXPECT_EQ(id.m_identity.nCommVersion, 0u);
        EXPECT_EQ(id.m_identity.nCommType, source == kSourceOnline ? 1u : 0u);
        EXPECT_EQ(id.m_chKind, 0);
        EXPECT_EQ(id.m_chLine, 0);
        EXPECT_EQ(id.m_byFeature, 0);
        EXPECT_TRUE(id.m_strSpec.empty());
        EXPECT_TRUE(id.m_strControlType.empty());
        EXPECT_EQ(id.m_szControlType, (std::array<char, kControlTypeLength>{}));
    }
}

// ---- decoding the specification numbers ----------------------------------------------------------

struct DecodeCase {
    // a holds type, kind and version, b the communication type and version. Below version 435 both
    // are split by decimal digits: 21325 is type 2, thousands digit 1 for 'S' (0 gives 'X') and
    // version 325; 10301 is type 1, version 301. From 435 on a gives just the version, and b is
    // split by bytes: 515 is 0x0203, so type 2, version 3.
    std::uint32_t a, b;
    std::uint32_t version, type, commVersion, commType;
    char kind;
    std::uint8_t feature;
};

// Each case starts from type 7, kind 'Q', feature 0x10 so "unchanged" is visible.
class DecodeRule : public ::testing::TestWithParam<DecodeCase> {};

void ExpectDecoded(const SourceIdentity& id, const DecodeCase& c)
{
    EXPECT_EQ(id.m_identity.nVersion, c.version);
    EXPECT_EQ(id.m_identity.nType, c.type);
    EXPECT_EQ(id.m_identity.nCommVersion, c.commVersion);
    EXPECT_EQ(id.m_identity.nCommType, c.commType);
    EXPECT_EQ(id.m_chKind, c.kind);
    EXPECT_EQ(id.m_byFeature, c.feature);
}

// The versions 999 and 88 and the communication type 9 occur in no expected result, so a field
// that the decoder failed to write would show.
SourceIdentity Prior()
{
    SourceIdentity id;
    id.m_identity = {999, 7, 88, 9};
    id.m_chKind = 'Q';
    id.m_byFeature = 0x10;
    return id;
}

TEST_P(DecodeRule, FileWords)
{
    const DecodeCase c = GetParam();
    SourceIdentity id = Prior();
    CapabilityModel::DecodeSpecWords(c.a, c.b, id);
    ExpectDecoded(id, c);
}

// Sends the same numbers through the online texts. The second decoding must give the same result,
// because the model keeps the texts and may be asked to decode them again.
TEST_P(DecodeRule, OnlineTextsDecodeTheSameAndRepeatably)
{
    const DecodeCase c = GetParam();
    CapabilityModel model;
    model.Source(kSourceOnline) = Prior();
    model.SetOnlineSpecTexts(std::to_string(c.a), std::to_string(c.b));
    model.DecodeSpecVersion();
    ExpectDecoded(model.Source(kSourceOnline), c);
    model.DecodeSpecVersion();
    ExpectDecoded(model.Source(kSourceOnline), c);
    // the files' identities are not the online one
    EXPECT_EQ(model.Source(kSourceRdb).m_identity.nVersion, 100u);
    EXPECT_EQ(model.Source(kSourceSys).m_identity.nVersion, 100u);
}

// 10434 and 1435 stand on the two sides of the limit: version 434 still sets type, kind and
// feature, version 435 leaves all three alone. Below the limit the feature byte takes the value of
// the type if that is 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    Words, DecodeRule,
    ::testing::Values(DecodeCase{21325, 10301, 325, 2, 301, 1, 'S', 2}, DecodeCase{460, 515, 460, 7, 3, 2, 'Q', 0x10},
                      DecodeCase{10434, 0, 434, 1, 0, 0, 'X', 1}, DecodeCase{31300, 20000, 300, 3, 0, 2, 'S', 3},
                      // a type outside 1-3 clears the feature byte
                      DecodeCase{41300, 0, 300, 4, 0, 0, 'S', 0},
                      DecodeCase{65535, 65535, 535, 7, 0xFF, 0xFF, 'Q', 0x10},
                      DecodeCase{1435, 0x1234, 435, 7, 0x34, 0x12, 'Q', 0x10}, DecodeCase{0, 0, 0, 0, 0, 0, 'X', 0}));

// Text that does not start with a number, has a minus sign or overflows 64 bits counts as 0, so it
// cannot pass a version test. A leading space is skipped, and an empty second text gives 0 for the
// communication type.
TEST_F(CapabilityTest, NonNumericTextDecodesAsVersionZero)
{
    for (const char* text : {"", "abc", "-460", "x460", "99999999999999999999"}) {
        model.SetOnlineSpecTexts(text, "301");
        model.DecodeSpecVersion();
        EXPECT_EQ(model.Source(kSourceOnline).m_identity.nVersion, 0u) << text;
        EXPECT_FALSE(model.IsOnlineVersionAtLeast(220)) << text;
    }
    model.SetOnlineSpecTexts(" 460", "");
    model.DecodeSpecVersion();
    EXPECT_EQ(model.Source(kSourceOnline).m_identity.nVersion, 460u);
    EXPECT_EQ(model.Source(kSourceOnline).m_identity.nCommType, 0u);
}

// ---- hexadecimal helpers ------------------------------------------------------------------------

TEST(HexPairToByte, EveryCharacterAsEitherDigit)
{
    // Upper-case digits alone are valid; 'a' to 'f' are refused like other characters.
    const std::string digits = "0123456789ABCDEF";
    for (int ch = 0; ch < 256; ++ch) {
        const char c = static_cast<char>(ch);
        const auto pos = digits.find(c);
        const bool valid = c != '\0' && pos != std::string::npos;
        // 0xEE marks the output as untouched: a refused pair must leave it as it was.
        std::uint8_t byte = 0xEE;
        EXPECT_EQ(HexPairToByte(c, '7', byte), valid) << ch;
        // For 'A' the position is 10, so the byte is 10 * 16 + 7 = 0xA7.
        EXPECT_EQ(byte, valid ? pos * 16 + 7 : 0xEE) << ch;
        byte = 0xEE;
        EXPECT_EQ(HexPairToByte('B', c, byte), valid) << ch;
        EXPECT_EQ(byte, valid ? 0xB0 + pos : 0xEE) << ch;
    }
}

TEST(HexToBytes, StopsAtTheFirstBadPair)
{
    std::array<std::uint8_t, 4> bytes{0xEE, 0xEE, 0xEE, 0xEE};
    // "1F" is stored, then the lower-case "2a" stops the work. The good pairs after it are not
    // reached, so their bytes keep 0xEE.
    EXPECT_FALSE(HexToBytes("1F2a3C4D", bytes));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x1F, 0xEE, 0xEE, 0xEE}));

    EXPECT_TRUE(HexToBytes("00FF7E80", bytes));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x00, 0xFF, 0x7E, 0x80}));

    bytes.fill(0xEE);
    // The odd fifth character makes no pair, so the result is false although two bytes have been
    // stored.
    EXPECT_FALSE(HexToBytes("A1B2C", bytes));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xA1, 0xB2, 0xEE, 0xEE}));
}

TEST(FeatureWord, DecodedFromCharactersEightToEleven)
{
    struct Case {
        const char* text;
        std::uint16_t word;
    };
    // Characters 8 and 9 give the high byte, 10 and 11 the low byte. The two are decoded apart,
    // and a bad pair counts as 0 without spoiling the other: "12g4" gives 0x1200, "1g34" gives
    // 0x0034. A text that ends early leaves NULs, which are bad digits too.
    for (const Case& c : {Case{"RCX-7000"
                               "1000",
                               0x1000},
                          Case{"RCX-7000"
                               "3000",
                               0x3000},
                          Case{"RCX-7000"
                               "ABCD"
                               "9999",
                               0xABCD},
                          Case{"RCX-7000"
                               "a000",
                               0x0000},
                          Case{"RCX-7000"
                               "12g4",
                               0x1200},
                          Case{"RCX-7000"
                               "1g34",
                               0x0034},
                          Case{"RCX-7000"
                               "12",
                               0x1200},
                          Case{"RCX-70", 0x0000}}) {
        // The array starts out zeroed and the copy is cut at its length, so short and long texts
        // are both in bounds.
        std::array<char, kControlTypeLength> copy{};
        std::copy_n(c.text, std::min(std::strlen(c.text), kControlTypeLength), copy.begin());
        EXPECT_EQ(DecodeFeatureWord(copy), c.word) << c.text;
    }
}

// ---- connected control answers for every source -------------------------------------------------

TEST_F(CapabilityTest, ConnectedControlOverridesTheCallersSource)
{
    // The three identities differ on purpose, so an answer shows whose data it came from. The
    // lower-case 'l' and 'L' both count as line L.
    SourceIdentity& online = model.Source(kSourceOnline);
    SourceIdentity& rdb = model.Source(kSourceRdb);
    SourceIdentity& sys = model.Source(kSourceSys);
    online.m_identity.nVersion = 460;
    online.m_chKind = 'S';
    online.m_chLine = 'l';
    SetControlType(online, "RCX-7000"
                           "1000");
    rdb.m_identity.nVersion = 441;
    rdb.m_chKind = 'x';
    rdb.m_chLine = 'L';
    SetControlType(rdb, "RCX-7000"
                        "2000");
    sys.m_identity.nVersion = 300;
    sys.m_chKind = 'X';
    sys.m_chLine = 'N';
    SetControlType(sys, "RCX-7000"
                        "1000");

    // True for 460 and false for 461 pins the answer to the online version; the RDB's 441 and the
    // SYS file's 300 would fail the first test.
    connected = true;
    for (IdentitySource source : kAllSources) {
        EXPECT_TRUE(model.IsVersionAtLeast(source, 460)) << source;
        EXPECT_FALSE(model.IsVersionAtLeast(source, 461)) << source;
        EXPECT_TRUE(model.IsKindS(source)) << source;
        EXPECT_TRUE(model.IsLineL(source)) << source;
        EXPECT_TRUE(model.HasFeatureBit(0x1000, source)) << source;
        EXPECT_FALSE(model.HasFeatureBit(0x2000, source)) << source;
    }
    // the file questions ignore the connection
    EXPECT_TRUE(model.IsFileVersionAtLeast(kSourceRdb, 441));
    EXPECT_FALSE(model.IsFileVersionAtLeast(kSourceSys, 301));
    EXPECT_FALSE(model.IsFileKindS(kSourceRdb));

    // Changing the flag is enough: the identities stay as they are, and the next question goes to
    // the file named by the caller.
    connected = false;
    EXPECT_FALSE(model.IsVersionAtLeast(kSourceSys, 400));
    EXPECT_TRUE(model.IsVersionAtLeast(kSourceRdb, 441));
    // any source other than 1 means the SYS file
    EXPECT_FALSE(model.IsVersionAtLeast(kSourceOnline, 400));
    EXPECT_FALSE(model.IsFileVersionAtLeast(kSourceOnline, 400));
    EXPECT_FALSE(model.IsKindS(kSourceRdb));
    EXPECT_FALSE(model.IsKindS(kSourceSys));
    EXPECT_TRUE(model.IsLineL(kSourceRdb));
    EXPECT_FALSE(model.IsLineL(kSourceSys));
    EXPECT_TRUE(model.HasFeatureBit(0x2000, kSourceRdb));
    EXPECT_FALSE(model.HasFeatureBit(0x1000, kSourceRdb));
    // the online tests answer for the control whether connected or not
    EXPECT_TRUE(model.IsOnlineVersionAtLeast(460));
    EXPECT_TRUE(model.IsOnlineKindS());
}

TEST_F(CapabilityTest, FeatureBitNeedsVersion440)
{
    SourceIdentity& sys = model.Source(kSourceSys);
    SetControlType(sys, "RCX-7000"
                        "FFFF");
    // At 439 the answer is false even with the sixteen bits set, so the text alone does not count;
    // one version later the same text does.
    sys.m_identity.nVersion = 439;
    EXPECT_FALSE(model.HasFeatureBit(0xFFFF, kSourceSys));
    sys.m_identity.nVersion = 440;
    EXPECT_TRUE(model.HasFeatureBit(0x8000, kSourceSys));
    EXPECT_FALSE(model.HasFeatureBit(0x8000, kSourceRdb));
}

TEST_F(CapabilityTest, FeatureBytesAndMasks)
{
    model.Source(kSourceOnline).m_byFeature = 0x11;
    model.Source(kSourceRdb).m_byFeature = 0x02;
    model.Source(kSourceSys).m_byFeature = 0x10;
    // Connected, to show that FileFeature still reads the file's byte. The result is the masked
    // byte, not a yes or no, and a request for the online source reads the SYS file's 0x10.
    connected = true;
    EXPECT_EQ(model.OnlineFeature(0x10), 0x10);
    EXPECT_EQ(model.OnlineFeature(0x02), 0x00);
    EXPECT_EQ(model.FileFeature(0xFF, kSourceRdb), 0x02);
    EXPECT_EQ(model.FileFeature(0xFF, kSourceSys), 0x10);
    EXPECT_EQ(model.FileFeature(0xFF, kSourceOnline), 0x10);
}

// The bit is tested on its own, not the whole word: 0x3000 has the log because it contains 0x1000,
// and 0x2000 does not.
TEST_F(CapabilityTest, FaultTripLogFollowsTheFeatureBit)
{
    SourceIdentity& rdb = model.Source(kSourceRdb);
    rdb.m_identity.nVersion = 441;
    // fault trip together with another feature: the menu item and the View agree
    SetControlType(rdb, "RCX-7000"
                        "3000");
    EXPECT_TRUE(model.HasFeatureBit(kFeatureBitFaultTrip, kSourceRdb));
    EXPECT_TRUE(model.HasFaultTripLog(kSourceRdb));
    SetControlType(rdb, "RCX-7000"
                        "1000");
    EXPECT_TRUE(model.HasFaultTripLog(kSourceRdb));
    SetControlType(rdb, "RCX-7000"
                        "2000");
    EXPECT_FALSE(model.HasFaultTripLog(kSourceRdb));
    EXPECT_FALSE(model.HasFaultTripLog(kSourceOnline));
}

// ---- online identity from the control-type reply ------------------------------------------------

TEST_F(CapabilityTest, UpdateOnlineIdentityFromVersion435)
{
    // UpdateOnlineIdentity decodes these numbers itself, with no call of DecodeSpecVersion before
    // it. 21460 gives version 460, which is past 435, so kind and feature come from the text
    // instead of the digits.
    model.SetOnlineSpecTexts("21460", "515");
    const std::string spec = SpecText('X', 'L', "12");
    model.UpdateOnlineIdentity(ControlTypeReply(spec));
    const SourceIdentity& online = model.Source(kSourceOnline);
    // The shown text is the 54 characters plus one space, and the title handler receives the same
    // string once.
    EXPECT_EQ(online.m_strSpec, spec + " ");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], spec + " ");
    EXPECT_EQ(online.m_identity.nVersion, 460u);
    EXPECT_EQ(online.m_identity.nCommVersion, 3u);
    EXPECT_EQ(online.m_identity.nCommType, 2u);
    EXPECT_EQ(online.m_chKind, 'X');
    EXPECT_EQ(online.m_chLine, 'L');
    EXPECT_EQ(online.m_byFeature, 0x12);
    // a later decoding keeps what the text gave
    model.DecodeSpecVersion();
    EXPECT_EQ(online.m_chKind, 'X');
    EXPECT_EQ(online.m_byFeature, 0x12);
}

TEST_F(CapabilityTest, BadFeatureCharactersLeaveFeatureByteZero)
{
    // Starts at 0x10 so that the first pass proves the byte is cleared, not merely left alone.
    // "1a" fails because of its lower-case digit.
    model.Source(kSourceOnline).m_byFeature = 0x10;
    model.SetOnlineSpecTexts("440", "0");
    for (const char* hex : {"1a", "G0", "  "}) {
        model.UpdateOnlineIdentity(ControlTypeReply(SpecText('S', 'N', hex)));
        EXPECT_EQ(model.Source(kSourceOnline).m_byFeature, 0) << hex;
    }
}

TEST_F(CapabilityTest, BelowVersion435TheTextGivesOnlyTheLine)
{
    // version 4.30 of type 1: the feature byte stays the decoded type
    model.SetOnlineSpecTexts("11430", "10301");
    model.DecodeSpecVersion();
    model.UpdateOnlineIdentity(ControlTypeReply(SpecText('Z', 'L', "10")));
    const SourceIdentity& online = model.Source(kSourceOnline);
    // 11430 splits into type 1, digit 1 for 'S' and version 430. The text's 'Z' and "10" are
    // ignored, and only its 'L' is taken over.
    EXPECT_EQ(online.m_byFeature, 1);
    EXPECT_EQ(online.m_chKind, 'S');
    EXPECT_EQ(online.m_chLine, 'L');
    model.DecodeSpecVersion();
    EXPECT_EQ(online.m_byFeature, 1);
    EXPECT_EQ(online.m_identity.nType, 1u);
}

// ---- control-type text and the fault trip items -------------------------------------------------

struct ApplyCase {
    const char* name;
    IdentitySource source;
    bool connected;
    FirmwareVersion onlineVersion, rdbVersion, sysVersion;
    const char* rdbText; // set by the file reader before the call
    // The arguments the hide handler must receive, in order: false shows the items, true hides
    // them, and an empty list means the handler is not called.
    std::vector<bool> expectedHide;
};

// Derives from the plain fixture as well, so these cases use its model, connection flag and
// recorded calls.
class ApplyControlType : public CapabilityTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyControlType, FaultTripItemsPerSource)
{
    const ApplyCase c = GetParam();
    connected = c.connected;
    model.Source(kSourceOnline).m_identity.nVersion = c.onlineVersion;
    model.Source(kSourceRdb).m_identity.nVersion = c.rdbVersion;
    model.Source(kSourceSys).m_identity.nVersion = c.sysVersion;
    model.Source(kSourceRdb).m_strControlType = c.rdbText;
    // Carries the fault trip bit in every case, so the SYS rows show that the source, and not a
    // missing bit, keeps the handler from being called.
    model.Source(kSourceSys).m_strControlType = "SYS-TYPE"
                                                "1000";
    SetControlType(model.Source(kSourceOnline), "ONL-TYPE"
                                                "1000");
    // The reply is passed for the file sources too and must not be used there: in "RdbWithout" it
    // has the bit, but the file's 2000 decides and the items are hidden.
    model.ApplyControlType(c.source, SoftwareSpecReply("ONL-TYPE"
                                                       "1000"));
    EXPECT_EQ(hideCalls, c.expectedHide);
}

// Version and bit are both needed: "OnlineTooOld" has the bit at version 439 and hides the items,
// and "RdbShortText" has the version but no characters 8 to 11, so its feature word is 0. The
// names become part of the test names, where gtest wants them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, ApplyControlType,
    ::testing::Values(ApplyCase{"OnlineWithFaultTrip", kSourceOnline, true, 440, 100, 100, "", {false}},
                      ApplyCase{"OnlineTooOld", kSourceOnline, true, 439, 460, 460, "RDB-TYPE1000", {true}},
                      ApplyCase{"RdbWithFaultTrip", kSourceRdb, false, 100, 441, 100, "RDB-TYPE1000", {false}},
                      ApplyCase{"RdbWithout", kSourceRdb, false, 460, 441, 460, "RDB-TYPE2000", {true}},
                      ApplyCase{"RdbShortText", kSourceRdb, false, 100, 460, 100, "RDB", {true}},
                      ApplyCase{"RdbTooOld", kSourceRdb, false, 460, 400, 460, "RDB-TYPE1000", {true}},
                      // after a disconnect the RDB file decides, not the control that was connected
                      ApplyCase{"RdbAfterDisconnect", kSourceRdb, false, 460, 440, 100, "RDB-TYPE0000", {true}},
                      ApplyCase{"SysNeverTouchesItems", kSourceSys, false, 100, 100, 460, "", {}},
                      ApplyCase{"SysTooOld", kSourceSys, false, 460, 460, 300, "RDB-TYPE1000", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CapabilityTest, OnlineControlTypeTextFromTheSoftwareSpecReply)
{
    connected = true;
    model.Source(kSourceOnline).m_identity.nVersion = 460;
    // 24 characters, of which the first 20 are kept.
    auto words = SoftwareSpecReply("ONL-TYPE"
                                   "1000"
                                   "ABCDEFGHIJKL");
    model.ApplyControlType(kSourceOnline, words);
    const SourceIdentity& online = model.Source(kSourceOnline);
    EXPECT_EQ(online.m_strControlType, "ONL-TYPE"
                                       "1000"
                                       "ABCDEFGH");
    EXPECT_EQ(std::string(online.m_szControlType.data(), 20), "ONL-TYPE"
                                                              "1000"
                                                              "ABCDEFGH");

    // The second reply is shorter than the first, so the eight places after it must turn to NUL;
    // the old "ABCDEFGH" may not remain.
    words = SoftwareSpecReply("SHORT-TY"
                              "2000");
    model.ApplyControlType(kSourceOnline, words);
    EXPECT_EQ(online.m_strControlType, "SHORT-TY"
                                       "2000");
    EXPECT_EQ(std::string(online.m_szControlType.data(), 20), std::string("SHORT-TY"
                                                                          "2000") +
                                                                  std::string(8, '\0'));
    EXPECT_EQ(model.FeatureWord(kSourceOnline), 0x2000);
    // One call for each reply: 0x1000 shows the items, 0x2000 hides them.
    EXPECT_EQ(hideCalls, (std::vector<bool>{false, true}));
}

TEST_F(CapabilityTest, FileControlTypeTextTakenUpForItsSourceOnly)
{
    model.Source(kSourceSys).m_identity.nVersion = 440;
    model.Source(kSourceSys).m_strControlType = "SYS-TYPE"
                                                "4000"
                                                "TOO-LONG-TEXT";
    // No reply is passed here: the text comes from the source's own m_strControlType. Its 25
    // characters are cut to 20, and the other two sources must stay empty.
    model.ApplyControlType(kSourceSys);
    EXPECT_EQ(std::string(model.Source(kSourceSys).m_szControlType.data(), 20), "SYS-TYPE"
                                                                                "4000"
                                                                                "TOO-LONG");
    EXPECT_EQ(model.FeatureWord(kSourceSys), 0x4000);
    EXPECT_EQ(model.Source(kSourceRdb).m_szControlType, (std::array<char, kControlTypeLength>{}));
    EXPECT_EQ(model.Source(kSourceOnline).m_szControlType, (std::array<char, kControlTypeLength>{}));
}

TEST_F(CapabilityTest, ClearingFileTextsKeepsTheNumbers)
{
    SourceIdentity& rdb = model.Source(kSourceRdb);
    rdb.m_identity = {460, 1, 3, 2};
    rdb.m_chKind = 'S';
    rdb.m_chLine = 'L';
    rdb.m_byFeature = 0x10;
    rdb.m_strSpec = "spec";
    rdb.m_strControlType = "RCX-7000"
                           "1000";
    SetControlType(rdb, rdb.m_strControlType);
    // Kind, line and feature byte are cleared along with the texts, while the version and the
    // communication numbers stay.
    model.ClearFileTexts(kSourceRdb);
    EXPECT_EQ(rdb.m_identity.nVersion, 460u);
    EXPECT_EQ(rdb.m_identity.nCommType, 2u);
    EXPECT_EQ(rdb.m_chKind, 0);
    EXPECT_EQ(rdb.m_chLine, 0);
    EXPECT_EQ(rdb.m_byFeature, 0);
    EXPECT_TRUE(rdb.m_strSpec.empty());
    EXPECT_TRUE(rdb.m_strControlType.empty());
    // The version is still 460, so the answer turns false because the character array was emptied
    // together with the string.
    EXPECT_FALSE(model.HasFaultTripLog(kSourceRdb));
}

} // namespace
} // namespace ostrel

TEST(SpecShownText, EndsAtTheFirstNul)
{
    // The length is given because a std::string built from the bare literal would already end at
    // the first NUL. The ten characters before it remain.
    EXPECT_EQ(ostrel::SpecShownText(std::string("MOLT4K R38\0\0\0", 13)), "MOLT4K R38");
    // Trailing spaces are part of the shown text; the cut is made at a NUL and nowhere else.
    EXPECT_EQ(ostrel::SpecShownText("MOLT4K R38  "), "MOLT4K R38  ");
    EXPECT_EQ(ostrel::SpecShownText(std::string("\0AB", 3)), "");
    EXPECT_EQ(ostrel::SpecShownText(""), "");
}
