/*
 * Checks the decoding of received record blocks by writing known words into zeroed byte vectors
 * and reading them back through the record classes. PutWord and PutTimeStamp lay down the bytes,
 * At() or FromBytes() picks one record out, and the accessors must return the same values. The
 * small text and BCD helpers are tested first, since the later tests use them to build
 * expectations. Bounds tests cut blocks one byte short or ask for one index too many, where an
 * empty result is required.
 */
#include "ostrel/model/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using Block = std::vector<std::uint8_t>;

// Stores the low byte first: 0x2410 becomes 0x10, then 0x24. at() throws on an offset outside the
// block, so a wrong offset fails the test instead of corrupting memory.
void PutWord(Block& block, std::size_t byteOffset, std::uint16_t word)
{
    block.at(byteOffset) = static_cast<std::uint8_t>(word & 0xFF);
    block.at(byteOffset + 1) = static_cast<std::uint8_t>(word >> 8);
}

// Writes words 0-6 of an event record: year, month, day, hour, minute, second, milliseconds.
void PutTimeStamp(Block& block, std::size_t recordOffset, const std::array<std::uint16_t, 7>& words)
{
    // Word i lands at recordOffset + 2 * i, so the month is at byte 2 and the milliseconds are at
    // byte 12 of the record.
    for (std::size_t i = 0; i < words.size(); ++i)
        PutWord(block, recordOffset + 2 * i, words[i]);
}

// The format must consume exactly one unsigned value. Output longer than 15 characters would be
// cut off, which the two- and four-digit formats used here do not reach.
std::string Printf(const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ---- BCD, months, targets -------------------------------------------------------------

TEST(BcdText, EveryByteShowsItsTwoHexDigits)
{
    // The counter is wider than a byte so that the loop can end after 0xFF; a uint8_t would wrap
    // to 0 and run forever.
    for (unsigned b = 0; b <= 0xFF; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(BcdText(byte), Printf("%02X", b));
        // Adding the byte to 0x2000 and printing hexadecimal gives the year digits directly: 0x24
        // gives 2024. Bytes that are not BCD still produce text, such as 201A for 0x1A.
        EXPECT_EQ(YearText(byte), Printf("%04X", 0x2000 + b));
        const std::optional<int> value = BcdValue(byte);
        // A byte is BCD when both hex digits are 0 to 9; otherwise BcdValue must return no value
        // rather than a wrong number.
        const bool isBcd = (b >> 4) <= 9 && (b & 0x0F) <= 9;
        ASSERT_EQ(value.has_value(), isBcd) << b;
        // a BCD byte's hexadecimal text is its decimal value
        if (value) {
            EXPECT_EQ(BcdText(byte), Printf("%02u", static_cast<unsigned>(*value)));
        }
    }
    // Fixed strings back up the loop, whose expected texts come from the Printf helper.
    EXPECT_EQ(BcdText(0x24), "24");
    EXPECT_EQ(BcdText(0x1A), "1A");
    EXPECT_EQ(BcdText(0x08), "08");
    EXPECT_EQ(YearText(0x08), "2008");
    EXPECT_EQ(YearText(0x24), "2024");
    EXPECT_EQ(BcdValue(0x59), 59);
}

TEST(IsBcdMonth, ExactlyTheTwelveMonthsOverEveryWord)
{
    // Months are BCD, so October is 0x10 and 0x0A is not a month. Running over whole words also
    // rejects values such as 0x0112, whose low byte alone would pass.
    const std::vector<unsigned> months = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11, 0x12};
    for (unsigned w = 0; w <= 0xFFFF; ++w) {
        const bool want = std::find(months.begin(), months.end(), w) != months.end();
        ASSERT_EQ(IsBcdMonth(static_cast<std::uint16_t>(w)), want) << std::hex << w;
    }
}

TEST(TargetText, EveryCombinationInTextOrder)
{
    // The array order is the order of the output text, not of the bit values: 27, 59, 25, 81 come
    // from the higher bits yet precede A, B, C, G, S.
    const std::pair<std::uint16_t, const char*> order[] = {
        {0x0800, " 27"}, {0x1000, " 59"}, {0x2000, " 25"}, {0x4000, " 81"}, {0x0040, " A"},
        {0x0080, " B"},  {0x0100, " C"},  {0x0200, " G"},  {0x0400, " S"},
    };
    // Each of the 512 values of combo selects a subset of the nine targets, with bit i standing
    // for order[i].
    for (unsigned combo = 0; combo < (1u << 9); ++combo) {
        std::uint16_t bits = 0x8000 | 0x0030 | 0x000F; // bits that name no target
        std::string want;
        for (unsigned i = 0; i < 9; ++i) {
            if (combo & (1u << i)) {
                bits |= order[i].first;
                want += order[i].second;
            }
        }
        ASSERT_EQ(TargetText(bits), want) << std::hex << bits;
    }
    // 0x0843 is 0x0800 + 0x0040 + 3; the low 3 names no target and must leave no trace in the
    // text.
    EXPECT_EQ(TargetText(0x0843), " 27 A");
    EXPECT_EQ(TargetText(0), "");
}

TEST(HasPresentMarker, LastByteOfTheFullBlock)
{
    Block block(1616, 0);
    EXPECT_FALSE(HasPresentMarker(block, 1616));
    block[1615] = 0xFF;
    EXPECT_TRUE(HasPresentMarker(block, 1616));
    // With 1615 bytes the marker position lies outside the span, so the answer must be false
    // without reading there. The next check does the same for size 0, where there is no last byte
    // at all.
    EXPECT_FALSE(HasPresentMarker(ByteSpan(block).first(1615), 1616));
    EXPECT_FALSE(HasPresentMarker({}, 0));
}

// ---- load profile ---------------------------------------------------------------------

TEST(LoadProfileRecord, EveryFieldFromItsOwnBytes)
{
    Block block(LoadProfileRecord::kBlockSize, 0);
    // A record other than the first is used, so that an ignored index would show up: record 7
    // starts at byte 210 with 30-byte records.
    const std::size_t at = 7 * LoadProfileRecord::kSize;
    const std::uint8_t time[6] = {0x10, 0x24, 0x23, 0x31, 0x58, 0x59}; // month year hour day second minute
    std::copy(std::begin(time), std::end(time), block.begin() + at);
    // All twelve values differ, so swapped fields are caught, and the signs and both 16-bit limits
    // show that the words are read as signed.
    const std::int16_t values[12] = {101, -102, 103, -104, 1205, -1206, 1207, -1208, -32768, 32767, -1, 1};
    // The values follow the six time bytes: value 7, the three-phase real power, is at byte 20 of
    // the record, and value 11 ends at byte 30.
    for (std::size_t i = 0; i < 12; ++i)
        PutWord(block, at + 6 + 2 * i, static_cast<std::uint16_t>(values[i]));

    const auto record = LoadProfileRecord::At(block, 7);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Month(), 0x10);
    EXPECT_EQ(record->Year(), 0x24);
    EXPECT_EQ(record->Hour(), 0x23);
    EXPECT_EQ(record->Day(), 0x31);
    EXPECT_EQ(record->Second(), 0x58);
    EXPECT_EQ(record->Minute(), 0x59);
    // read as words: year x 256 + month, day x 256 + hour, minute x 256 + second
    EXPECT_EQ(record->Word(0), 0x2410);
    // Words are low byte first, so the hour 0x23, stored before the day 0x31, becomes the low
    // half: 0x3123.
    EXPECT_EQ(record->Word(1), 0x3123);
    EXPECT_EQ(record->Word(2), 0x5958);
    const std::int16_t got[12] = {record->Ia(),
                                  record->Ib(),
                                  record->Ic(),
                                  record->Ig(),
                                  record->RealPowerA(),
                                  record->RealPowerB(),
                                  record->RealPowerC(),
                                  record->RealPower3P(),
                                  record->ReactivePowerA(),
                                  record->ReactivePowerB(),
                                  record->ReactivePowerC(),
                                  record->ReactivePower3P()};
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(got[i], values[i]) << "field " << i;
    EXPECT_TRUE(record->IsFilled());
    EXPECT_EQ(YearText(record->Year()) + "/" + BcdText(record->Month()) + "/" + BcdText(record->Day()), "2024/10/31");
    // Record 6 was left zeroed, and month 0 means empty.
    EXPECT_FALSE(LoadProfileRecord::At(block, 6)->IsFilled());
}

TEST(LoadProfileRecord, FilledByMonthByteOnly)
{
    for (unsigned month = 0; month <= 0xFF; ++month) {
        Block bytes(LoadProfileRecord::kSize, 0xFF); // every other field set, month aside
        bytes[0] = static_cast<std::uint8_t>(month);
        const auto record = LoadProfileRecord::FromBytes(bytes);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->IsFilled(), IsBcdMonth(static_cast<std::uint16_t>(month))) << month;
    }
    // The opposite background: with all other bytes zero, a valid month is still enough to make
    // the record filled.
    Block bytes(LoadProfileRecord::kSize, 0);
    for (auto [month, filled] : {std::pair{0x00, false}, {0x13, false}, {0x10, true}, {0x0A, false}}) {
        bytes[0] = static_cast<std::uint8_t>(month);
        EXPECT_EQ(LoadProfileRecord::FromBytes(bytes)->IsFilled(), filled) << month;
    }
    EXPECT_FALSE(LoadProfileRecord().IsFilled());
}

TEST(LoadProfileRecord, BoundsOfBlockAndIndex)
{
    Block block(LoadProfileRecord::kBlockSize, 0);
    // Record 1023 starts at byte 30690 and ends at 30720, which makes it the last of the 1024
    // records.
    block[1023 * 30] = 0x05;
    ASSERT_TRUE(LoadProfileRecord::At(block, 1023));
    EXPECT_EQ(LoadProfileRecord::At(block, 1023)->Month(), 0x05);
    EXPECT_FALSE(LoadProfileRecord::At(block, 1024)); // bytes 30720-30755 are no record
    // The largest index must be refused before multiplying: (index + 1) * 30 would wrap to 0 and
    // look as if it fitted.
    EXPECT_FALSE(LoadProfileRecord::At(block, static_cast<std::size_t>(-1)));
    // One byte short of the end of record 1023. Record 1022 ends at 30690 and is unaffected; a
    // partly present record is refused whole.
    const ByteSpan shortBlock = ByteSpan(block).first(1023 * 30 + 29);
    EXPECT_TRUE(LoadProfileRecord::At(shortBlock, 1022));
    EXPECT_FALSE(LoadProfileRecord::At(shortBlock, 1023));
    EXPECT_FALSE(LoadProfileRecord::At({}, 0));
    EXPECT_FALSE(LoadProfileRecord::FromBytes(ByteSpan(block).first(29)));
}

// ---- fault-cycle summary --------------------------------------------------------------

Block SummaryBlock(std::size_t index, std::uint16_t month, std::uint16_t hour, std::uint16_t eventIndex)
{
    // Only the record at index is written; the rest of the block stays zero. The three parameters
    // are the words that IsFilled() depends on, so callers can vary them one at a time.
    Block block(FaultCycleSummaryRecord::kBlockSize, 0);
    const std::size_t at = index * FaultCycleSummaryRecord::kSize;
    PutTimeStamp(block, at, {0x24, month, 0x15, hour, 0x30, 0x45, 999});
    // Byte 40 is word 20, the last word of a 42-byte record.
    PutWord(block, at + 40, eventIndex);
    return block;
}

TEST(FaultCycleSummaryRecord, EveryField)
{
    Block block = SummaryBlock(15, 0x07, 0x13, 23);
    const std::size_t at = 15 * FaultCycleSummaryRecord::kSize;
    // Words 7 to 19 hold 1000 plus their own number, so a wrong result tells which word was read:
    // 1009 for the shot counter means word 9.
    for (std::uint16_t w = 7; w <= 19; ++w)
        PutWord(block, at + 2 * w, static_cast<std::uint16_t>(1000 + w));
    // Replaces the 1011 written by the loop, because the target check needs real target bits in
    // word 11. This must come after the loop.
    PutWord(block, at + 2 * 11, kTarget27 | kTargetA | kTargetS);

    const auto record = FaultCycleSummaryRecord::At(block, 15);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->TimeStamp(), (EventTimeStamp{0x24, 0x07, 0x15, 0x13, 0x30, 0x45, 999}));
    EXPECT_EQ(record->PickupFlag(), 1007);
    // The flag word is 1007 here, so a merely non-zero flag does not count as a pickup; the value
    // 1 does, as a later test shows.
    EXPECT_FALSE(record->IsPickup());
    EXPECT_EQ(record->Distance(), 1008);
    EXPECT_TRUE(record->HasDistance());
    EXPECT_EQ(record->ShotCounter(), 1009);
    EXPECT_EQ(record->Word(10), 1010);
    EXPECT_EQ(TargetText(record->TargetBits()), " 27 A S");
    const std::uint16_t currents[6] = {record->Ia(), record->Ib(), record->Ic(),
                                       record->Ig(), record->Is(), record->Iq()};
    for (std::uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(currents[i], 1012 + i);
    EXPECT_EQ(record->WaveStartSample(), 1018);
    EXPECT_EQ(record->WavePositionWord(), 1019);
    EXPECT_EQ(record->EventRecordIndex(), 23);
    EXPECT_TRUE(record->IsFilled());
    EXPECT_EQ(record->Word(21), 0); // past the record
}

TEST(FaultCycleSummaryRecord, FilledNeedsMonthHourAndEventIndex)
{
    // The rows probe the limits: hour 0x24 is accepted and 0x25 refused, event index 23 is
    // accepted and 24 refused. The hour, like the month, is judged as a whole word, so 0x0124
    // fails.
    const struct {
        std::uint16_t month, hour, eventIndex;
        bool filled;
    } cases[] = {
        {0x12, 0x24, 23, true},      {0x01, 0x00, 0, true},  {0x12, 0x25, 0, false}, {0x05, 0x10, 24, false},
        {0x05, 0x10, 0xFFFF, false}, {0x13, 0x10, 0, false}, {0x00, 0x10, 0, false}, {0x0A, 0x10, 0, false},
        {0x0112, 0x10, 0, false}, // the whole month word counts, not just its low byte
        {0x05, 0x0124, 0, false},
    };
    for (const auto& c : cases) {
        const Block block = SummaryBlock(3, c.month, c.hour, c.eventIndex);
        EXPECT_EQ(FaultCycleSummaryRecord::At(block, 3)->IsFilled(), c.filled)
            << std::hex << c.month << " " << c.hour << " " << std::dec << c.eventIndex;
    }
}

TEST(FaultCycleSummaryRecord, PickupAndDistance)
{
    Block block = SummaryBlock(0, 0x01, 0x01, 0);
    // Byte 14 is word 7, the pickup flag. The distance word after it stays zero.
    PutWord(block, 14, 1);
    EXPECT_TRUE(FaultCycleSummaryRecord::At(block, 0)->IsPickup());
    EXPECT_FALSE(FaultCycleSummaryRecord::At(block, 0)->HasDistance());
}

TEST(FaultCycleSummaryRecord, Bounds)
{
    const Block block(FaultCycleSummaryRecord::kBlockSize, 0);
    EXPECT_TRUE(FaultCycleSummaryRecord::At(block, 15));
    EXPECT_FALSE(FaultCycleSummaryRecord::At(block, 16)); // 16 x 42 = 672 < 680, yet no record
    // Record 15 ends at byte 672, so 671 bytes lose it, while record 14, ending at 630, is still
    // available.
    EXPECT_FALSE(FaultCycleSummaryRecord::At(ByteSpan(block).first(671), 15));
    EXPECT_TRUE(FaultCycleSummaryRecord::At(ByteSpan(block).first(671), 14));
}

// ---- diagnostic events ----------------------------------------------------------------

TEST(DiagnosticEventRecord, CodeWord)
{
    // The top bit says that the word names an event, the next bit that it is asserted, and the low
    // 14 bits give the type. 0xC005 has both bits and type 5; 0xFFFF leaves 0x3FFF as its type.
    const struct {
        std::uint16_t code;
        bool namesEvent, asserted;
        std::uint16_t type;
    } cases[] = {
        {0xC005, true, true, 5},   {0x8005, true, false, 5},  {0x4005, false, true, 5},
        {0x801F, true, false, 31}, {0x0000, false, false, 0}, {0xFFFF, true, true, 0x3FFF},
    };
    for (const auto& c : cases) {
        Block block(DiagnosticEventRecord::kBlockSize, 0);
        // Record 99, the last one, takes bytes 1584 to 1599. Its time stamp is a valid date, so
        // IsFilled() holds for each code, even 0x0000.
        PutTimeStamp(block, 99 * 16, {0x24, 0x02, 0x29, 0x00, 0x00, 0x01, 7});
        PutWord(block, 99 * 16 + 14, c.code);
        const auto record = DiagnosticEventRecord::At(block, 99);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->NamesEvent(), c.namesEvent) << std::hex << c.code;
        EXPECT_EQ(record->IsAsserted(), c.asserted) << std::hex << c.code;
        EXPECT_EQ(record->EventType(), c.type) << std::hex << c.code;
        EXPECT_TRUE(record->IsFilled());
        EXPECT_EQ(record->TimeStamp(), (EventTimeStamp{0x24, 0x02, 0x29, 0, 0, 0x01, 7}));
    }
    // Sixteen more bytes follow record 99, enough for another record by size, yet index 100 is
    // refused: the limit is the record count, not just the block length.
    EXPECT_FALSE(DiagnosticEventRecord::At(Block(1616, 0), 100));
}

TEST(DiagnosticEventRecord, ListStopsAfterFirstEmptyRecord)
{
    // Marks the first records as filled by writing only their month word. The size check in the
    // loop keeps PutWord inside short blocks, so asking for 100 records in 160 bytes fills 10.
    auto blockWithMonths = [](std::size_t filled, std::size_t size) {
        Block block(size, 0);
        for (std::size_t i = 0; i < filled && (i + 1) * 16 <= size; ++i)
            PutWord(block, i * 16 + 2, 0x11);
        return block;
    };
    // The count includes the first empty record: 3 filled records give 4. It is capped by the 100
    // records and by what the block holds, so 100 filled give 100, and an empty block gives 0.
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(blockWithMonths(0, 1616)), 1u);
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(blockWithMonths(3, 1616)), 4u);
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(blockWithMonths(99, 1616)), 100u);
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(blockWithMonths(100, 1616)), 100u);
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(blockWithMonths(100, 160)), 10u);
    EXPECT_EQ(DiagnosticEventRecord::ListedCount({}), 0u);

    // Filled records after a gap are not counted: records 0 to 4 plus the empty record 5 make 6.
    Block gap = blockWithMonths(100, 1616);
    PutWord(gap, 5 * 16 + 2, 0x13); // record 5 empty, records after it filled
    EXPECT_EQ(DiagnosticEventRecord::ListedCount(gap), 6u);
}

// ---- status events --------------------------------------------------------------------

// 500 records in the form's layout; record i carries its own time and code.
Block StatusBlock(StatusRecordForm form)
{
    const std::size_t size = StatusEventRecord::RecordSize(form);
    Block block(StatusEventRecord::BlockSize(form), 0);
    for (std::size_t i = 0; i < StatusEventRecord::kCount; ++i) {
        const std::size_t at = i * size;
        // Remainders 10 to 12 are 0x0A to 0x0C, which are not BCD months, so those records are
        // empty too. The decoding test therefore derives its expectation from IsBcdMonth().
        const auto month = static_cast<std::uint16_t>(i % 13); // 0 every 13th record: empty
        // The day keeps only the low byte of i, while the milliseconds carry all of it: record 300
        // has day 44 and millisecond 300, so a record read from the wrong place is noticed.
        PutTimeStamp(
            block, at,
            {0x24, month, static_cast<std::uint16_t>(i & 0xFF), 0x12, 0x34, 0x56, static_cast<std::uint16_t>(i)});
        // Remainders by 2 and by 3 give all four flag combinations: record 0 has neither, 2 only
        // 0x4000, 3 only 0x8000 and 1 both.
        const std::uint16_t flags = (i % 2 ? 0x8000 : 0) | (i % 3 ? 0x4000 : 0);
        // The long form keeps the code in a word of its own, word 8; the short form packs it into
        // word 7 below the two flags. The different moduli keep codes from one form from passing
        // for the other.
        if (form == StatusRecordForm::Words9) {
            PutWord(block, at + 14, flags);
            PutWord(block, at + 16, static_cast<std::uint16_t>(i % 70));
        } else {
            PutWord(block, at + 14, static_cast<std::uint16_t>(flags | (i % 61)));
        }
    }
    // The present marker is the last byte of the block, behind the 500 records: 8015 after 8000
    // record bytes, or 9015 after 9000.
    block.back() = 0xFF;
    return block;
}

TEST(StatusEventRecord, BothFormsDecodeAllRecords)
{
    // Both forms run through the same checks; only the block size, the record size and the place
    // of the event code differ.
    for (const auto form : {StatusRecordForm::Words8, StatusRecordForm::Words9}) {
        const bool longForm = form == StatusRecordForm::Words9;
        SCOPED_TRACE(longForm ? "18-byte form" : "16-byte form");
        const Block block = StatusBlock(form);
        ASSERT_EQ(block.size(), longForm ? 9016u : 8016u);
        EXPECT_TRUE(HasPresentMarker(block, StatusEventRecord::BlockSize(form)));
        for (std::size_t i = 0; i < StatusEventRecord::kCount; ++i) {
            const auto record = StatusEventRecord::At(block, i, form);
            ASSERT_TRUE(record) << i;
            EXPECT_EQ(record->Form(), form);
            EXPECT_EQ(record->TimeStamp().day, i & 0xFF);
            EXPECT_EQ(record->TimeStamp().millisecond, i);
            EXPECT_EQ(record->IsFilled(), IsBcdMonth(static_cast<std::uint16_t>(i % 13))) << i;
            EXPECT_EQ(record->NamesEvent(), i % 2 == 1) << i;
            EXPECT_EQ(record->IsAsserted(), i % 3 != 0) << i;
            EXPECT_EQ(record->EventCode(), longForm ? i % 70 : i % 61) << i;
            EXPECT_EQ(record->Bytes().size(), longForm ? 18u : 16u);
        }
        // The block has 16 bytes left after record 499, which would be enough for a short record,
        // but index 500 is still refused.
        EXPECT_FALSE(StatusEventRecord::At(block, 500, form));
    }
}

TEST(StatusEventRecord, FormFollowsFirmwareAndSizes)
{
    // The switch is at exactly 400: 399 still has 8-word records. Version 0 also takes the short
    // form.
    EXPECT_EQ(StatusRecordFormFor(0), StatusRecordForm::Words8);
    EXPECT_EQ(StatusRecordFormFor(399), StatusRecordForm::Words8);
    EXPECT_EQ(StatusRecordFormFor(400), StatusRecordForm::Words9);
    EXPECT_EQ(StatusRecordFormFor(460), StatusRecordForm::Words9);
    EXPECT_EQ(StatusEventRecord::RecordSize(StatusRecordForm::Words8) * 500, 8000u);
    EXPECT_EQ(StatusEventRecord::RecordSize(StatusRecordForm::Words9) * 500, 9000u);

    // an old control's block read with the old form has its marker at 8015, not 9015
    const Block old = StatusBlock(StatusRecordForm::Words8);
    EXPECT_TRUE(HasPresentMarker(old, 8016));
    EXPECT_FALSE(HasPresentMarker(old, 9016));
}

TEST(StatusEventRecord, ShortFormHasNoWordEight)
{
    // The same 18 bytes are read in both forms, with code 60 in word 7 and 69 in word 8, so the
    // result shows which word each form uses.
    Block bytes(18, 0);
    PutWord(bytes, 14, 0xC000 | 60);
    PutWord(bytes, 16, 69);
    const auto shortRecord = StatusEventRecord::FromBytes(bytes, StatusRecordForm::Words8);
    const auto longRecord = StatusEventRecord::FromBytes(bytes, StatusRecordForm::Words9);
    ASSERT_TRUE(shortRecord && longRecord);
    EXPECT_EQ(shortRecord->EventCode(), 60);
    // Word 8 holds 69 in the source bytes, but it lies outside the 16-byte form and must read as
    // 0.
    EXPECT_EQ(shortRecord->Word(8), 0);
    EXPECT_EQ(longRecord->EventCode(), 69);
    EXPECT_EQ(longRecord->Word(8), 69);
    EXPECT_FALSE(StatusEventRecord::FromBytes(ByteSpan(bytes).first(17), StatusRecordForm::Words9));
    EXPECT_TRUE(StatusEventRecord::FromBytes(ByteSpan(bytes).first(16), StatusRecordForm::Words8));
    // the 16-byte block cannot hold 500 records of 18 bytes
    const Block old(8016, 0);
    // Record 444 ends at byte 8010 and fits into 8016; record 445 would end at 8028.
    EXPECT_TRUE(StatusEventRecord::At(old, 444, StatusRecordForm::Words9));
    EXPECT_FALSE(StatusEventRecord::At(old, 445, StatusRecordForm::Words9));
}

// ---- fault trips ----------------------------------------------------------------------

TEST(FaultTripRecord, ShotThreeWithTargetsAAndG)
{
    // Shot counter and targets share one word: 3 + 0x0040 + 0x0200 = 0x0243. Neither accessor may
    // let the other part through.
    const std::uint16_t word = 3 | kTargetA | kTargetG;
    EXPECT_EQ(word, 0x0243);

    Block block(FaultTripRecord::kBlockSize, 0);
    const std::size_t at = 49 * FaultTripRecord::kSize;
    PutTimeStamp(block, at, {0x24, 0x12, 0x31, 0x23, 0x59, 0x59, 998});
    PutWord(block, at + 14, word);
    const std::int16_t currents[6] = {1234, -1234, 0, -1, 32767, -32768};
    // The six currents follow the shared word at byte 14, so the first is at byte 16 and the last
    // ends at byte 28. They are signed, hence the two 16-bit limits among the values.
    for (std::size_t i = 0; i < 6; ++i)
        PutWord(block, at + 16 + 2 * i, static_cast<std::uint16_t>(currents[i]));

    const auto record = FaultTripRecord::At(block, 49);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ShotAndTargetWord(), 0x0243);
    EXPECT_EQ(record->ShotCounter(), 3);
    EXPECT_EQ(record->TargetBits(), kTargetA | kTargetG);
    EXPECT_EQ(TargetText(record->TargetBits()), " A G");
    const std::int16_t got[6] = {record->Ia(), record->Ib(), record->Ic(), record->Ig(), record->Is(), record->Iq()};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], currents[i]) << i;
    EXPECT_EQ(record->TimeStamp(), (EventTimeStamp{0x24, 0x12, 0x31, 0x23, 0x59, 0x59, 998}));
    EXPECT_TRUE(record->IsFilled());
    EXPECT_FALSE(FaultTripRecord::At(block, 50));
}

TEST(FaultTripRecord, FilledWhenMonthAndDayNonZero)
{
    // Unlike the other record kinds, a fault trip needs only a non-zero month and day, not a valid
    // BCD month: 0x13 counts as filled. Whole words are tested, so 0x0100 counts although its low
    // byte is zero.
    const struct {
        std::uint16_t month, day;
        bool filled;
    } cases[] = {{0x01, 0x01, true},  {0x00, 0x15, false}, {0x05, 0x00, false},
                 {0x00, 0x00, false}, {0x13, 0x01, true},  {0x0100, 0x0100, true}};
    for (const auto& c : cases) {
        Block bytes(FaultTripRecord::kSize, 0);
        PutWord(bytes, 2, c.month);
        PutWord(bytes, 4, c.day);
        EXPECT_EQ(FaultTripRecord::FromBytes(bytes)->IsFilled(), c.filled) << std::hex << c.month << " " << c.day;
    }
    // A default-constructed record must read as empty, with shot 0.
    EXPECT_EQ(FaultTripRecord().ShotCounter(), 0);
    EXPECT_FALSE(FaultTripRecord().IsFilled());
}

} // namespace
} // namespace ostrel
