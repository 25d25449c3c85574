/*
 * Checks how a stored fault record becomes samples in display order. A record keeps one device
 * byte in each 16-bit word: 240 samples of 22 analogue bytes, then 40 digital bytes a sample.
 * RingStart turns the waveform position and block count into the oldest stored sample, and
 * DecodeFaultRecord reads on from there around the ring, filling the analogue channels and the
 * point table of one family. The tests build records with PutByte and PutDigital and mostly decode
 * from start 0, where display order equals stored order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "ostrel/charts/core/DigitalPoints.h"
#include "ostrel/charts/core/FaultWaveRecord.h"

namespace {

using namespace ostrel::charts;

std::vector<std::uint16_t> EmptyRecord() { return std::vector<std::uint16_t>(kFaultWaveWords, 0); }

void PutByte(std::vector<std::uint16_t>& record, std::size_t at, std::uint8_t value) { record[at] = value; }
// The digital part starts at word 5280, which is 240 * 22. Byte 1 of sample 3 is therefore word
// 5280 + 120 + 1 = 5401.
void PutDigital(std::vector<std::uint16_t>& record, int sample, std::size_t byte, std::uint8_t value)
{
    PutByte(record, 5280 + 40 * static_cast<std::size_t>(sample) + byte, value);
}

struct RingCase {
    std::int64_t position;
    std::int64_t blocks;
    int start;
};

// A block is 16 samples, and the start is position - 16 * blocks brought into 0..239. For {10, 14}
// that is 10 - 224 = -214, plus 240 = 26; for {239, -1} it is 239 + 16 = 255, less 240 = 15.
// Negative results have to wrap upwards, since a plain % in C++ would keep the sign and give an
// index below zero.
TEST(RingStart, FollowsPositionAndBlocksAndStaysInTheRing)
{
    const RingCase cases[] = {
        {100, 2, 68},
        {10, 14, 26},
        {0, 0, 0},
        {239, 0, 239},
        {239, -1, 15}, // block word 255 gives -1 blocks
        {0, 14, 16},
        {65535, 0, 65535 % 240},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), -1},
        {-5, 0, 235},
    };
    for (const RingCase& c : cases) {
        const int start = RingStart(c.position, c.blocks);
        EXPECT_GE(start, 0) << c.position << "/" << c.blocks;
        EXPECT_LT(start, 240) << c.position << "/" << c.blocks;
        // A start of -1 in the table means that no exact value is expected: the extreme 32-bit
        // pair is only held to the bounds, as its difference no longer fits 32 bits.
        if (c.start >= 0) {
            EXPECT_EQ(start, c.start) << c.position << "/" << c.blocks;
        }
    }
}

TEST(DecodeFaultRecord, DisplayOrderStartsAtTheRingStart)
{
    auto record = EmptyRecord();
    for (int q = 0; q < 240; ++q)
        PutByte(record, 22 * static_cast<std::size_t>(q), static_cast<std::uint8_t>(q)); // Ia = stored sample
    FaultWaveSamples samples;
    // Display sample n is stored sample (68 + n) % 240, so n = 171 reads 239, n = 172 wraps to 0
    // and the last one reads 67.
    ASSERT_EQ(DecodeFaultRecord(record, RingStart(100, 2), DigitalFamily::Points128, samples), DecodeResult::Ok);
    EXPECT_EQ(samples.afAnalog[0][0], 68.0f);
    EXPECT_EQ(samples.afAnalog[0][171], 239.0f);
    EXPECT_EQ(samples.afAnalog[0][172], 0.0f);
    EXPECT_EQ(samples.afAnalog[0][239], 67.0f);
}

TEST(DecodeFaultRecord, AnalogueChannelsAreSignedLowByteFirstAtTheirOffsets)
{
    auto record = EmptyRecord();
    const std::size_t offsets[9] = {0, 2, 4, 6, 8, 12, 14, 16, 18};
    for (int c = 0; c < 9; ++c)
        PutByte(record, offsets[c], static_cast<std::uint8_t>(c + 1));
    PutByte(record, 10, 0x77); // unused field
    // Samples 1 to 4 try the first channel's byte pair: FF FF is -1, 00 80 is -32768, 34 12 is
    // 0x1234 = 4660, and a word of 0x1234 gives only its low byte 0x34 = 52.
    record[22 * 1 + 0] = 0xFF;
    record[22 * 1 + 1] = 0xFF;
    record[22 * 2 + 1] = 0x80;
    record[22 * 3 + 0] = 0x34;
    record[22 * 3 + 1] = 0x12;
    record[22 * 4 + 0] = 0x1234; // only the low byte of a word is a device byte
    FaultWaveSamples samples;
    ASSERT_EQ(DecodeFaultRecord(record, 0, DigitalFamily::Legacy68, samples), DecodeResult::Ok);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(samples.afAnalog[c][0], static_cast<float>(c + 1)) << c;
    EXPECT_EQ(samples.afAnalog[0][1], -1.0f);
    EXPECT_EQ(samples.afAnalog[0][2], -32768.0f);
    EXPECT_EQ(samples.afAnalog[0][3], 4660.0f);
    EXPECT_EQ(samples.afAnalog[0][4], 52.0f);
}

// Which points of sample 0 are set after one digital byte is written.
std::set<int> SetPoints(DigitalFamily family, std::size_t byte, std::uint8_t value)
{
    auto record = EmptyRecord();
    PutDigital(record, 0, byte, value);
    FaultWaveSamples samples;
    // EXPECT is used here because ASSERT returns without a value and would not compile in a
    // function that returns a set.
    EXPECT_EQ(DecodeFaultRecord(record, 0, family, samples), DecodeResult::Ok);
    std::set<int> set;
    const int points = family == DigitalFamily::Points128 ? 128 : 68;
    for (int p = 0; p < points; ++p) {
        const float v = family == DigitalFamily::Points128 ? samples.afPoint[0][p] : samples.afLegacyPoint[0][p];
        // A set point decodes to 1 and a clear one to kNullValue, not to 0; other values fail the
        // test.
        if (v == 1.0f)
            set.insert(p);
        else
            EXPECT_EQ(v, kNullValue) << p;
    }
    return set;
}

TEST(DecodeFaultRecord, DigitalMapsOfBothFamilies)
{
    struct Case {
        DigitalFamily family;
        std::size_t byte;
        std::uint8_t value;
        std::set<int> points;
    };
    // Points128 maps straight through: point = 8 * byte + bit, so byte 15 with 0x80 is 127, and
    // byte 16 holds no points. Legacy68 has gaps: byte 1 uses two bits (points 8 and 9), bytes 3
    // and 11 none, and byte 10 ends with bit 1 as point 67. An empty set means that the bits must
    // be ignored.
    const Case cases[] = {
        {DigitalFamily::Points128, 0, 0x01, {0}},   {DigitalFamily::Points128, 15, 0x80, {127}},
        {DigitalFamily::Points128, 1, 0x01, {8}},   {DigitalFamily::Points128, 16, 0xFF, {}},
        {DigitalFamily::Legacy68, 1, 0xFF, {8, 9}}, {DigitalFamily::Legacy68, 3, 0xFF, {}},
        {DigitalFamily::Legacy68, 9, 0x01, {58}},   {DigitalFamily::Legacy68, 9, 0x80, {65}},
        {DigitalFamily::Legacy68, 10, 0x04, {}},    {DigitalFamily::Legacy68, 10, 0x02, {67}},
        {DigitalFamily::Legacy68, 5, 0x80, {33}},   {DigitalFamily::Legacy68, 4, 0x01, {18}},
        {DigitalFamily::Legacy68, 11, 0xFF, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetPoints(c.family, c.byte, c.value), c.points) << static_cast<int>(c.family) << " byte " << c.byte;
}

TEST(DecodeFaultRecord, WritesOnlyTheTableOfItsFamily)
{
    auto record = EmptyRecord();
    FaultWaveSamples legacy;
    DecodeFaultRecord(record, 0, DigitalFamily::Legacy68, legacy);
    // The table of the other family stays at its initial 0, while clear points of the decoded
    // family hold kNullValue. Reading the wrong table thus gives plausible zeros and no error.
    EXPECT_EQ(legacy.afPoint[10][5], 0.0f);
    EXPECT_EQ(legacy.afLegacyPoint[10][5], kNullValue);
    EXPECT_EQ(legacy.afLegacyPoint[10][70], 0.0f); // cells past point 67 are never written
    FaultWaveSamples fresh;
    DecodeFaultRecord(record, 0, DigitalFamily::Points128, fresh);
    EXPECT_EQ(fresh.afLegacyPoint[10][5], 0.0f);
    EXPECT_EQ(fresh.afPoint[10][5], kNullValue);
}

TEST(DecodeFaultRecord, RefusesAShortRecordAndLeavesTheSamples)
{
    // One word too few is already refused, and the size is checked before anything is written: the
    // 5 stored beforehand survives.
    std::vector<std::uint16_t> record(kFaultWaveWords - 1, 0xFF);
    FaultWaveSamples samples;
    samples.afAnalog[0][0] = 5.0f;
    EXPECT_EQ(DecodeFaultRecord(record, 0, DigitalFamily::Points128, samples), DecodeResult::ShortRecord);
    EXPECT_EQ(DecodeFaultRecord({}, 0, DigitalFamily::Legacy68, samples), DecodeResult::ShortRecord);
    EXPECT_EQ(samples.afAnalog[0][0], 5.0f);
    EXPECT_EQ(samples.afPoint[0][0], 0.0f);
}

TEST(DigitalPointTable, RowsOfBothFamilies)
{
    const auto fresh = DigitalPointTable(DigitalFamily::Points128);
    ASSERT_EQ(fresh.size(), 128u);
    std::set<int> spare;
    // Names are compared through string_view because == on two C strings would compare their
    // addresses.
    for (std::size_t p = 0; p < fresh.size(); ++p)
        if (std::string_view(fresh[p].name) == "NONE")
            spare.insert(static_cast<int>(p));
    // These 15 points and the 17 from 63 to 79 make 32 spares, which leaves the 96 named points
    // that the graph configuration offers.
    std::set<int> expected{27, 28, 29, 30, 31, 53, 57, 88, 95, 106, 107, 108, 109, 110, 111};
    for (int p = 63; p <= 79; ++p)
        expected.insert(p);
    EXPECT_EQ(spare, expected);
    EXPECT_STREQ(fresh[37].description, "Ground : Directional High Current  Trip - Pickup");
    EXPECT_STREQ(fresh[98].description, "Cold Load Pickup: Outage Condition -Timeout");
    EXPECT_STREQ(fresh[127].name, "IN08");

    const auto legacy = DigitalPointTable(DigitalFamily::Legacy68);
    ASSERT_EQ(legacy.size(), 68u);
    EXPECT_STREQ(legacy[38].name, "NONE");
    EXPECT_STREQ(legacy[30].description, "Negative Seq': Direcctional Fast Time-Overcurrent - Timeout");
    EXPECT_STREQ(legacy[58].name, "LED24");
    EXPECT_STREQ(legacy[65].name, "LED31");
    EXPECT_STREQ(legacy[67].name, "EFTRIP");
}

TEST(DigitalPointTable, DefaultPointsOfEachFamily)
{
    // The order counts as well as the content: "51P1" is entry 3 in one family and entry 1 in the
    // other, with a different description, so the two lists are not interchangeable.
    const auto fresh = DefaultDigitalChannels(DigitalFamily::Points128);
    EXPECT_EQ(fresh[0], (DigitalChannel{"51G1", "Ground: Fast Time-Overcurrent  - Pickup"}));
    EXPECT_EQ(fresh[3], (DigitalChannel{"51P1", "Phase:  Fast Time-Overcurrent  - Pickup"}));
    EXPECT_EQ(fresh[7], (DigitalChannel{"TRIP", "Trip Signal"}));
    const auto legacy = DefaultDigitalChannels(DigitalFamily::Legacy68);
    EXPECT_EQ(legacy[1], (DigitalChannel{"51P1", "Phase: FastTime-Overcurrent - Pickup"}));
    EXPECT_EQ(legacy[4], (DigitalChannel{"EFTRIP", "FAULT TRIP TRIGGER"}));
    EXPECT_EQ(legacy[6], (DigitalChannel{"LED20", "DELAY"}));
}

} // namespace
