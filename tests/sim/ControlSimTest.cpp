// The simulated control's texts and records must read as a real control's do.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "ControlModel.h"
#include "ControlSim.h"

using namespace sim;

namespace {

// What DecodeSpecWords reads out of the two identification words. From version 435 on, type, kind
// and feature keep their zero defaults, because the words no longer carry them.
struct Decoded {
    unsigned version = 0, type = 0, commVersion = 0, commType = 0;
    char kind = 0;
    unsigned feature = 0;
};

// The identity rule of the program, written out independently here.
Decoded DecodeSpecWords(unsigned a, unsigned b)
{
    Decoded d;
    // The last three decimal digits are the version in both layouts. A first word of 21430 gives
    // version 430, type 2 and, from the thousands digit 1, kind 'S'. From 435 on the second word
    // is split into bytes instead: 0x0203 gives commVersion 3 and commType 2.
    d.version = (a % 10000) % 1000;
    if (d.version >= 435) {
        d.commVersion = b & 0xFF;
        d.commType = (b >> 8) & 0xFF;
    } else {
        d.type = a / 10000;
        d.feature = (d.type >= 1 && d.type <= 3) ? d.type : 0;
        d.kind = ((a % 10000) / 1000) != 0 ? 'S' : 'X';
        d.commVersion = (b % 10000) % 1000;
        d.commType = b / 10000;
    }
    return d;
}

// Takes capital letters only; a lower-case digit gives -1 like any other character, so the tests
// also fix the case of the texts.
int HexDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

// "1A" gives 26. One bad digit makes the whole pair -1, which the callers' range checks then
// catch.
int HexPair(char hi, char lo)
{
    const int h = HexDigit(hi), l = HexDigit(lo);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Low bytes of the 16-bit words first..first+count-1.
std::string WordText(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t count)
{
    std::string text;
    for (std::size_t w = first; w < first + count && 2 * w < bytes.size(); ++w)
        text += static_cast<char>(bytes[2 * w]);
    return text;
}

// Low byte first: 34 12 reads as 0x1234. There is no bounds check, so the tests assert the payload
// size before they call it.
std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t w)
{
    return static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
}

// 0x0A to 0x0F lie between the two ranges and are no BCD months. Zero is none either, which lets
// the tests use this check to tell filled rows from empty ones.
bool IsBcdMonth(unsigned m) { return (m >= 0x01 && m <= 0x09) || (m >= 0x10 && m <= 0x12); }
// Looks at the two lowest digits only: 0x59 passes and 0x5A does not, while bits above the low
// byte are ignored.
bool IsBcd(unsigned v) { return (v & 0x0F) <= 9 && ((v >> 4) & 0x0F) <= 9; }

class ProfileTest : public testing::TestWithParam<std::string> {};

TEST_P(ProfileTest, IdentityDecodesToTheProfile)
{
    const SimProfile p = *FindProfile(GetParam());
    ControlModel model(p);
    const Decoded d = DecodeSpecWords(p.specWord1, p.specWord2);
    EXPECT_EQ(d.version, p.version);
    if (p.version < 435) {
        EXPECT_EQ(d.kind, 'S');
        EXPECT_GE(d.feature, 1u);
        EXPECT_GT(d.commVersion, 0u);
    } else {
        EXPECT_EQ(d.commVersion, 3u);
        EXPECT_EQ(d.commType, 2u);
    }

    const auto controlType = model.Payload(10);
    if (p.version < 300) {
        EXPECT_TRUE(controlType.empty());
    } else {
        ASSERT_EQ(controlType.size(), 94u);
        // The 94 bytes are 47 words. The text starts at word 1, so spec[32] is the low byte of
        // word 33.
        const std::string spec = WordText(controlType, 1, 46);
        EXPECT_EQ(spec[23], 'S');
        EXPECT_TRUE(spec[24] == 'L' || spec[24] == 'N');
        const int feature = HexPair(spec[32], spec[33]);
        EXPECT_GT(feature, 0) << spec;
        // Allows bits 0x01, 0x02 and 0x10 and no others: 0x12 passes, 0x04 fails. The check above
        // has already ruled out zero and the -1 of unreadable digits.
        EXPECT_EQ(feature & ~0x13, 0);
    }

    const auto software = model.Payload(254);
    if (p.version < 440) {
        EXPECT_TRUE(software.empty());
    } else {
        ASSERT_EQ(software.size(), 42u);
        std::string text = WordText(software, 0, 20);
        // Cuts the text at its first zero character; if there is none, npos keeps all 20. The
        // length check that follows protects the reads of characters 8 to 11.
        text = text.substr(0, text.find('\0'));
        ASSERT_GE(text.size(), 12u);
        const int hi = HexPair(text[8], text[9]), lo = HexPair(text[10], text[11]);
        ASSERT_GE(hi, 0);
        ASSERT_GE(lo, 0);
        // Characters 8 to 11 form one 16-bit number, so "1003" gives 0x1003. Bit 0x1000 is the
        // lowest bit of the first digit; a first digit of 3 would pass the bit test but fail the
        // exact comparison with '1'.
        const int featureWord = hi * 256 + lo;
        EXPECT_EQ((featureWord & 0x1000) != 0, p.faultTrips);
        EXPECT_EQ(text[8] == '1', p.faultTrips);
    }
}

TEST_P(ProfileTest, RecordsCarryValidDatesAndMarkers)
{
    const SimProfile p = *FindProfile(GetParam());
    ControlModel model(p);
    // The record grew by one word with 4.00, so 500 records take 8000 bytes before it and 9000
    // from it on.
    const std::size_t statusWords = p.version >= 400 ? 9 : 8;
    const auto status = model.Payload(4);
    ASSERT_EQ(status.size(), 500 * statusWords * 2);
    int filled = 0;
    for (std::size_t r = 0; r < 500; ++r) {
        const std::size_t w = r * statusWords;
        if (!IsBcdMonth(Word(status, w + 1)))
            continue;
        // Counted so that the test cannot pass on a payload of empty rows, for which the checks
        // below would not run at all.
        ++filled;
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_TRUE(IsBcd(Word(status, w + k)));
        EXPECT_LE(Word(status, w + 3), 0x23);
        EXPECT_TRUE(Word(status, w + 7) & 0x8000);
        // Older records keep the code in the low 14 bits of word 7, under the marker bit checked
        // above; from 4.00 on it has word 8 to itself.
        const unsigned code = p.version >= 400 ? Word(status, w + 8) : (Word(status, w + 7) & 0x3FFF);
        EXPECT_LE(code, p.version >= 400 ? 69u : 60u);
    }
    EXPECT_GT(filled, 0);

    const auto summary = model.Payload(7);
    // 16 rows of 21 words, two bytes each.
    ASSERT_EQ(summary.size(), 672u);
    int valid = 0;
    for (std::size_t r = 0; r < 16; ++r) {
        const std::size_t w = r * 21;
        if (IsBcdMonth(Word(summary, w + 1)) && Word(summary, w + 3) <= 0x24 && Word(summary, w + 20) < 24)
            ++valid;
    }
    EXPECT_GT(valid, 0);

    const auto profile = model.Payload(6);
    // 1024 records of 30 bytes make 30720; the other 20 bytes follow them and are not looked at
    // here. Dates take one byte a field in this payload, not a word as in types 4 and 7.
    ASSERT_EQ(profile.size(), 30740u);
    EXPECT_TRUE(IsBcdMonth(profile[0]));
    for (std::size_t r = 0; r < 1024; ++r) {
        if (!IsBcdMonth(profile[r * 30]))
            continue;
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_TRUE(IsBcd(profile[r * 30 + k])) << r;
    }

    const auto trips = model.Payload(11);
    if (!p.faultTrips) {
        EXPECT_TRUE(trips.empty());
    } else {
        ASSERT_EQ(trips.size(), 1400u);
        EXPECT_NE(Word(trips, 1), 0);
        EXPECT_NE(Word(trips, 2), 0);
    }
    // The size depends on the version: nothing for 3.25, 752 bytes for 4.30 and 854 for 4.60.
    EXPECT_EQ(model.Payload(40).size(), p.version >= 400 ? (p.version >= 460 ? 854u : 752u) : 0u);
}

// Both tests run once for each name, so a profile added to ProfileNames is checked without a
// change here. It also means that the names given to FindProfile are ones the model lists.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileTest, testing::ValuesIn(ProfileNames()));

std::vector<std::uint8_t> Wire(const std::vector<ostrel::LinkBlock>& blocks)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& b : blocks)
        bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

TEST(ControlModel, AnswersAfterLineNoiseAndPutsItsAddressInTheHeader)
{
    ControlModel model(*FindProfile("4.60"));
    model.SetRtuAddress(0x1234);
    auto bytes = Wire({ostrel::MakeRequestHeader(1)});
    // Neither stray byte starts a valid block. The model drops one byte at a time until a block
    // checks out, which is why the reject count below is 2.
    bytes.insert(bytes.begin(), {0x00, 0x64});
    const auto reply = model.Receive(bytes);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(model.CrcRejects(), 2);
    const auto header = ostrel::ParseReplyHeader(reply[0]);
    EXPECT_EQ(header.rtuAddress, 0x1234);
    EXPECT_EQ(reply[0][7], 0x34);
    EXPECT_EQ(reply[0][8], 0x12);
    EXPECT_EQ(header.specWord1, 460);
}

TEST(ControlModel, AppliesUploadsAndCommands)
{
    ControlModel model(*FindProfile("4.60"));
    // Bank 3 in the 55-block form: words 0-371, then the extension, then filler.
    std::vector<std::uint8_t> stream(55 * 16, 0xEE);
    // Word i gets low byte i and high byte 0x40. The low byte wraps at 256, so word 372, the first
    // of the extension, is 0x4074. The 423 words written leave 17 of the stream's 440 as filler.
    for (std::size_t i = 0; i < 372 + 51; ++i) {
        stream[2 * i] = static_cast<std::uint8_t>(i);
        stream[2 * i + 1] = 0x40;
    }
    // A data block that looks like a request must still count as upload data.
    stream[16 * 3] = 0x05;
    stream[16 * 3 + 1] = 0x64;
    // An upload opens with two headers that carry the same block count: the select code, then the
    // execute code, which is 0x10 lower.
    std::vector<ostrel::LinkBlock> blocks = {ostrel::MakeCommandHeader(0x45, 55), ostrel::MakeCommandHeader(0x35, 55)};
    for (std::size_t j = 0; j < 55; ++j)
        blocks.push_back(ostrel::MakeDataBlock(std::span(stream).subspan(j * 16, 16)));
    EXPECT_TRUE(model.Receive(Wire(blocks)).empty());
    ASSERT_EQ(model.Uploads().size(), 1u);
    EXPECT_TRUE(model.Uploads()[0].complete);
    EXPECT_EQ(model.BankWord(3, 5), 0x4005);
    // Byte 48 of the stream is the low half of word 24, so the 05 64 planted there reads back as
    // 0x6405.
    EXPECT_EQ(model.BankWord(3, 24), 0x6405);
    EXPECT_EQ(model.ExtensionWord(0), static_cast<std::uint16_t>(0x4000 | (372 & 0xFF)));
    // Untouched words hold bank times 1000 plus index in this test, hence 2005 for bank 2, word 5.
    EXPECT_EQ(model.BankWord(2, 5), 2005); // other banks untouched

    EXPECT_TRUE(model.ActualWord(122) & 0x0020);
    model.Receive(Wire({ostrel::MakeCommandHeader(0x51, 0)}));
    EXPECT_FALSE(model.ActualWord(122) & 0x0020);
    model.Receive(Wire({ostrel::MakeCommandHeader(0x5A, 0)}));
    EXPECT_TRUE(model.ActualWord(123) & 0x0002);
    // The upload's select and execute headers count as commands too, which puts 0x51 at index 2.
    ASSERT_EQ(model.Commands().size(), 4u);
    EXPECT_EQ(model.Commands()[2].code, 0x51);
    EXPECT_TRUE(model.Requests().empty());
}

TEST(ControlModel, EmptyTypesShortTypesAndBankBytes)
{
    ControlModel model(*FindProfile("4.60"));
    model.Faults().emptyTypes = {6};
    // 32 bytes fill two data blocks of 16, the "2u" expected for type 5 below.
    model.Faults().shortPayload = 32;
    model.Faults().shortTypes = {5};
    model.Faults().primaryBankByte = 9;
    model.Faults().alternateBankByte = 255;
    const auto empty = model.Reply(6);
    ASSERT_EQ(empty.size(), 1u);
    const auto header = ostrel::ParseReplyHeader(empty[0]);
    EXPECT_EQ(header.length, 12);
    EXPECT_EQ(header.status, 0);
    EXPECT_EQ(header.primaryBank, 9);
    EXPECT_EQ(header.alternateBank, 255);
    EXPECT_EQ(model.Reply(5).size(), 1u + 2u);  // only type 5 is shortened
    EXPECT_EQ(model.Reply(7).size(), 1u + 42u); // 672 bytes
    EXPECT_EQ(model.Reply(1).size(), 1u);       // the identification is never emptied
}

TEST(ControlModel, SummaryRowsCarryTheirMonthHourAndEventIndex)
{
    ControlModel model(*FindProfile("4.30"));
    EXPECT_EQ(model.SummaryRows().size(), 5u);
    // Month 0x13, hour 0x25 and event index 24 each lie just outside what
    // RecordsCarryValidDatesAndMarkers accepts. The model must pass them on unchanged, so that a
    // program's own filtering can be tried.
    model.SetSummaryRows({{0x13, 0x01, 0}, {0x05, 0x25, 1}, {0x12, 0x24, 24}, {0x10, 0x00, 23}});
    const auto summary = model.Payload(7);
    ASSERT_EQ(summary.size(), 672u);
    auto word = [&](std::size_t row, std::size_t w) { return Word(summary, row * 21 + w); };
    EXPECT_EQ(word(0, 1), 0x13);
    EXPECT_EQ(word(1, 3), 0x25);
    EXPECT_EQ(word(2, 20), 24);
    EXPECT_EQ(word(3, 20), 23);
    EXPECT_EQ(word(4, 1), 0); // rows past the list stay empty
}

TEST(ControlSim, LogsEveryRequestWithItsArrivalTime)
{
    ControlSim control(*FindProfile("4.60"));
    std::string error;
    ASSERT_TRUE(control.Start(error)) << error;
    control.SetPacing(0);
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(control.DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const auto before = std::chrono::steady_clock::now();
    for (const std::uint8_t type : {1, 10}) {
        const auto block = ostrel::MakeRequestHeader(type);
        ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        // The count is a running total, hence 1 and then 2. Waiting between the writes also keeps
        // the two requests from being read together, which would count as one reply.
        ASSERT_TRUE(control.WaitRepliesSent(type == 1 ? 1 : 2, std::chrono::seconds(5)));
    }
    const auto log = control.RequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, 1);
    EXPECT_EQ(log[1].type, 10);
    EXPECT_GE(log[0].at, before);
    EXPECT_LE(log[0].at, log[1].at);
    control.ClearRequestLog();
    EXPECT_TRUE(control.RequestLog().empty());
    ::close(fd);
    control.Stop();
}

} // namespace

TEST(ControlModel, UploadsKeepTheirWordsAndAnUnfinishedOneIsGivenUp)
{
    ControlModel model(*FindProfile("4.30"));
    // Banks other than the defaults 1 and 2, so the last check shows that a primary upload follows
    // the active setting.
    model.SetActiveBanks(3, 5);
    EXPECT_EQ(model.PrimaryBank(), 3);
    EXPECT_EQ(model.AlternateBank(), 5);
    std::vector<std::uint8_t> stream(48 * 16);
    for (std::size_t i = 0; i < stream.size() / 2; ++i) {
        stream[2 * i] = static_cast<std::uint8_t>(i);
        stream[2 * i + 1] = 0x12;
    }
    std::vector<ostrel::LinkBlock> blocks = {ostrel::MakeCommandHeader(0x40, 48), ostrel::MakeCommandHeader(0x30, 48)};
    // Ten of the 48 announced blocks, so the upload stays open until it is given up. Its record
    // keeps the ten, but no bank changes.
    for (std::size_t j = 0; j < 10; ++j)
        blocks.push_back(ostrel::MakeDataBlock(std::span(stream).subspan(j * 16, 16)));
    model.Receive(Wire(blocks));
    EXPECT_TRUE(model.IsUploadOpen());
    model.AbandonUpload();
    EXPECT_FALSE(model.IsUploadOpen());
    ASSERT_EQ(model.Uploads().size(), 1u);
    EXPECT_TRUE(model.Uploads()[0].abandoned);
    EXPECT_FALSE(model.Uploads()[0].complete);
    EXPECT_EQ(model.Uploads()[0].BlocksReceived(), 10);
    EXPECT_EQ(model.Uploads()[0].Words()[3], 0x1203);
    EXPECT_EQ(model.BankWord(3, 3), 3003); // nothing applied

    // after it, a request is a request again
    const auto reply = model.Receive(Wire({ostrel::MakeRequestHeader(1)}));
    EXPECT_EQ(reply.size(), 1u);

    // a complete primary upload goes to the active primary bank; a broken block is counted
    blocks = {ostrel::MakeCommandHeader(0x40, 48), ostrel::MakeCommandHeader(0x30, 48)};
    for (std::size_t j = 0; j < 48; ++j)
        blocks.push_back(ostrel::MakeDataBlock(std::span(stream).subspan(j * 16, 16)));
    auto wire = Wire(blocks);
    // Byte 126 is where data block 5 starts, after two headers and five data blocks of 18 bytes.
    // Skipping this one byte brings the model back into step, so no block is lost and the count is
    // 1.
    wire.insert(wire.begin() + 2 * 18 + 5 * 18, 0x77); // one stray byte before data block 5
    model.Receive(wire);
    ASSERT_EQ(model.Uploads().size(), 2u);
    EXPECT_TRUE(model.Uploads()[1].complete);
    EXPECT_EQ(model.Uploads()[1].crcRejects, 1);
    EXPECT_EQ(model.BankWord(3, 100), 0x1200 + 100);
}

// One upload attempt: the profile, the select code and block count announced, and whether the
// firmware should take it.
struct UploadFitCase {
    const char* profile;
    std::uint8_t selectCode;
    std::uint16_t blocks;
    bool taken;
};

class UploadFit : public testing::TestWithParam<UploadFitCase> {};

TEST_P(UploadFit, TheControlTakesOnlyUploadsItsFirmwareKnows)
{
    const UploadFitCase c = GetParam();
    ControlModel model(*FindProfile(c.profile));
    // Kept to show that a refused upload writes nothing; the upload's own words would be 0x7777.
    const std::uint16_t before = model.BankWord(model.PrimaryBank(), 7);
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(c.blocks) * 16, 0x77);
    std::vector<ostrel::LinkBlock> blocks = {
        ostrel::MakeCommandHeader(c.selectCode, c.blocks),
        ostrel::MakeCommandHeader(static_cast<std::uint8_t>(c.selectCode - 0x10), c.blocks)};
    for (std::size_t j = 0; j < c.blocks; ++j)
        blocks.push_back(ostrel::MakeDataBlock(std::span(stream).subspan(j * 16, 16)));
    const auto reply = model.Receive(Wire(blocks));
    ASSERT_EQ(model.Uploads().size(), 1u);
    EXPECT_EQ(model.Uploads()[0].complete, c.taken);
    EXPECT_EQ(model.Uploads()[0].refused, !c.taken);
    EXPECT_FALSE(model.IsUploadOpen()); // a refused upload's blocks are still taken off the line
    if (c.taken) {
        EXPECT_TRUE(reply.empty());
        return;
    }
    // A refusal is answered with a bare header, while an accepted upload gets no reply at all.
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(ostrel::ParseReplyHeader(reply[0]).status, ostrel::kStatusRefusedF1);
    EXPECT_EQ(model.BankWord(model.PrimaryBank(), 7), before);
}

// The right block count depends on both code and firmware: 0x40 needs 48 blocks on 4.30 but 55 on
// 4.60, and 0x42 takes 25 there. 2.50 refuses 0x45 even with 48.
INSTANTIATE_TEST_SUITE_P(Cases, UploadFit,
                         testing::Values(UploadFitCase{"4.30", 0x40, 48, true}, UploadFitCase{"4.30", 0x40, 55, false},
                                         UploadFitCase{"4.60", 0x40, 55, true}, UploadFitCase{"4.60", 0x40, 48, false},
                                         UploadFitCase{"4.60", 0x45, 55, true}, UploadFitCase{"2.50", 0x45, 48, false},
                                         UploadFitCase{"3.25", 0x41, 48, true}, UploadFitCase{"4.60", 0x42, 25, true},
                                         UploadFitCase{"4.60", 0x42, 48, false}));

TEST(ControlModel, TheActualValuesLastBlockCarriesTheWordsAfterTheAnnouncedOnes)
{
    ControlModel model(*FindProfile("4.60"));
    const auto reply = model.Reply(9);
    // 354 bytes are 177 words, 0 to 176. They fill 22 blocks and two bytes of the 23rd, whose
    // remaining 14 bytes must hold words 177 to 183 instead of padding.
    EXPECT_EQ(ostrel::ParseReplyHeader(reply[0]).length, 12 + 354);
    ASSERT_EQ(reply.size(), 1u + 23);
    const auto& last = reply.back(); // words 176-183
    for (std::size_t w = 176; w < 184; ++w) {
        const std::size_t at = 2 * (w - 176);
        EXPECT_EQ(last[at] | (last[at + 1] << 8), model.ActualWord(static_cast<int>(w))) << w;
    }
    EXPECT_NE(model.ActualWord(177), 0); // so the test sees the word, not padding
}
