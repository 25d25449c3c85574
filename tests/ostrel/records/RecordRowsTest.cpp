// The rows of the five viewers from fixture blocks.
#include <gtest/gtest.h>

#include <set>

#include "ostrel/records/core/RecordRows.h"
#include "support/ScopedLocale.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

// A data set of `size` bytes; words are written little-endian into record `index` of `recordSize` bytes.
struct Block {
    // The size is given apart from the record size because a block can be longer than its records:
    // 1616 bytes hold 100 diagnostic records of 16 bytes and 16 bytes more.
    Block(std::size_t size, std::size_t recordSize) : bytes(size, 0), record(recordSize) {}
    Block& Set(std::size_t index, std::size_t word, std::uint16_t value)
    {
        bytes[index * record + 2 * word] = static_cast<std::uint8_t>(value);
        bytes[index * record + 2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    std::vector<std::uint8_t> bytes;
    std::size_t record;
};

ListRow Dashes(const std::string& number, std::size_t cells)
{
    ListRow row(cells, "-");
    row[0] = number;
    return row;
}

// ---- load profile ----

TEST(LoadProfileRows, ValidRecordCells)
{
    // The first three words hold two BCD bytes apiece: 0x0812 is year 08 and month 12, 0x3123 is
    // day 31 and hour 23, 0x5906 is minute 59 and second 06.
    Block b(LoadProfileRecord::kBlockSize, 30);
    b.Set(0, 0, 0x0812)
        .Set(0, 1, 0x3123)
        .Set(0, 2, 0x5906)
        .Set(0, 3, 0xFFFF)
        .Set(0, 4, 12)
        .Set(0, 7, static_cast<std::uint16_t>(-125));
    b.Set(0, 10, 5).Set(0, 14, 32767);
    const auto rows = LoadProfileRows(b.bytes);
    ASSERT_EQ(rows.size(), 1024u);
    // Words 3 to 14 fill cells 1 to 12. The first four are whole numbers, read as signed, so
    // 0xFFFF shows -1. The other eight are signed hundredths: -125 shows -1.25 and 32767 shows
    // 327.67.
    EXPECT_EQ(rows[0], (ListRow{"1", "-1", "12", "0", "0", "-1.25", "0.00", "0.00", "0.05", "0.00", "0.00", "0.00",
                                "327.67", "2008", "12", "31", "23", "59", "06"}));
}

TEST(LoadProfileRows, InvalidMonthsKeepTheirNumbers)
{
    for (const std::uint8_t month : {0x00, 0x0A, 0x0F, 0x13, 0xFF}) {
        Block b(LoadProfileRecord::kBlockSize, 30);
        // Good records on both sides of the bad one show that it keeps its place as a "-" row.
        // Months 0x0A and 0x0F are not decimal digits, and 0x13 is past 12.
        b.Set(0, 0, 0x0801).Set(1, 0, static_cast<std::uint16_t>(0x0800 | month)).Set(2, 0, 0x0812);
        const auto rows = LoadProfileRows(b.bytes);
        EXPECT_EQ(rows[1], Dashes("2", 19)) << int(month);
        EXPECT_EQ(rows[2][0], "3");
        EXPECT_EQ(rows[2][14], "12");
    }
}

// ---- fault-cycle summary ----

TEST(FaultCycleRows, TargetsLocatorAndValidity)
{
    Block b(FaultCycleSummaryRecord::kBlockSize, 42);
    // Here each date part has a word of its own. Year, month, day and hour are enough for a valid
    // row; minutes, seconds and a buffer number of zero are accepted.
    const auto valid = [&](std::size_t i) { b.Set(i, 0, 0x08).Set(i, 1, 0x12).Set(i, 2, 0x31).Set(i, 3, 0x23); };
    valid(0);
    b.Set(0, 4, 0x59).Set(0, 5, 0x06).Set(0, 6, 123).Set(0, 11, 0x0C40).Set(0, 8, 123).Set(0, 9, 2);
    b.Set(0, 12, 100).Set(0, 17, 65535).Set(0, 20, 5);
    valid(1);
    b.Set(1, 7, 1); // pickup, no target
    valid(2);       // no target, no pickup: still valid with an empty target
    valid(3);
    b.Set(3, 20, 24); // buffer out of range
    valid(4);
    b.Set(4, 3, 0x25);
    valid(5);
    b.Set(5, 3, 0x24); // hour 0x24 is still accepted
    const auto rows = FaultCycleRows(b.bytes);
    ASSERT_EQ(rows.size(), 16u);
    // Word 11, 0x0C40, holds three target bits: 0x0800 for 27, 0x0040 for A and 0x0400 for S. Word
    // 17 is read unsigned, so 65535 stays as it is.
    EXPECT_EQ(rows[0], (ListRow{"1", " 27 A S", "12.3", "2", "100", "0", "0", "0", "0", "65535", "2008", "12", "31",
                                "23", "59", "06", "123"}));
    EXPECT_EQ(rows[1][1], "Fault Pickup");
    EXPECT_EQ(rows[2][1], "");
    EXPECT_EQ(rows[2][2], "-");
    EXPECT_EQ(rows[3], Dashes("4", 17));
    EXPECT_EQ(rows[4], Dashes("5", 17));
    EXPECT_EQ(rows[5][13], "24");
    EXPECT_EQ(rows[15], Dashes("16", 17));
}

// The load profile's values and the fault locator's distance on a comma-decimal desktop.
TEST(RecordRows, DecimalsKeepTheirPointOnACommaDecimalDesktop)
{
    Block profile(LoadProfileRecord::kBlockSize, 30);
    profile.Set(0, 0, 0x0812).Set(0, 1, 0x3123).Set(0, 2, 0x5906).Set(0, 7, static_cast<std::uint16_t>(-125));
    Block cycles(FaultCycleSummaryRecord::kBlockSize, 42);
    cycles.Set(0, 0, 0x08).Set(0, 1, 0x12).Set(0, 2, 0x31).Set(0, 3, 0x23).Set(0, 11, 0x0C40).Set(0, 8, 36);
    // The locale lasts until desktop goes out of scope. Formatting that follows the C locale would
    // give "-1,25" and "3,6" here, so the rows have to be written independently of it.
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(LoadProfileRows(profile.bytes)[0][5], "-1.25");
    EXPECT_EQ(FaultCycleRows(cycles.bytes)[0][2], "3.6");
}

// ---- diagnostic ----

TEST(DiagnosticRows, ListEndsAfterTheFirstRecordWithoutMonth)
{
    EXPECT_EQ(DiagnosticRows(std::vector<std::uint8_t>(1616, 0)), (std::vector<ListRow>{Dashes("1", 10)}));

    for (const std::uint16_t end : {0x00, 0x13, 0x0A}) {
        Block b(DiagnosticEventRecord::kBlockSize, 16);
        // All hundred records are made good before record 3 is spoilt, so the 96 behind it would
        // show up if the list did not end there.
        for (std::size_t i = 0; i < 100; ++i)
            b.Set(i, 1, 0x05).Set(i, 7, 0x8000);
        b.Set(3, 1, end);
        const auto rows = DiagnosticRows(b.bytes);
        ASSERT_EQ(rows.size(), 4u) << end;
        EXPECT_EQ(rows[3], Dashes("4", 10));
    }

    // When no record lacks its month, the list runs to the full hundred and adds no closing "-"
    // row.
    Block full(DiagnosticEventRecord::kBlockSize, 16);
    for (std::size_t i = 0; i < 100; ++i)
        full.Set(i, 1, 0x11).Set(i, 7, 0x8001);
    const auto rows = DiagnosticRows(full.bytes);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[99][0], "100");
    EXPECT_EQ(rows[99][1], "CHARGE CIRCUIT FAIL");
}

TEST(DiagnosticRows, CellsByCodeWord)
{
    Block b(DiagnosticEventRecord::kBlockSize, 16);
    // Bit 15 marks an event, bit 14 chooses HI/ASSERT, and the bits below are the type: 0xC011 is
    // type 17 asserted, 0x801A is type 26 deasserted. 0x8020 is type 32, which has no text.
    const std::uint16_t codes[] = {0xC011, 0x801A, 0x8020, 0x4005, 0x8000};
    for (std::size_t i = 0; i < 5; ++i)
        b.Set(i, 0, 0x09)
            .Set(i, 1, 0x12)
            .Set(i, 2, 0x31)
            .Set(i, 3, 0x23)
            .Set(i, 4, 0x59)
            .Set(i, 5, 0x58)
            .Set(i, 6, 7)
            .Set(i, 7, codes[i]);
    const auto rows = DiagnosticRows(b.bytes);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (ListRow{"1", "RTC BATT LOW", "HI/ASSERT", "2009", "12", "31", "23", "59", "58", "007"}));
    EXPECT_EQ(rows[1][1], "RTC BATT. LOW");
    EXPECT_EQ(rows[1][2], "LO/DEASSERT");
    EXPECT_EQ(rows[2][1], "-");
    EXPECT_EQ(rows[2][3], "2009");
    EXPECT_EQ(rows[3], Dashes("4", 10)); // bit 15 clear: a "-" row, and the list goes on
    EXPECT_EQ(rows[4][1], "AC FAIL");
}

TEST(DiagnosticRows, TypeTable)
{
    std::set<std::string> texts;
    for (std::uint16_t type = 0; type < 32; ++type)
        texts.insert(DiagnosticTypeText(type));
    // The set drops repeats, so 32 entries prove that the texts all differ, "RTC BATT LOW" and
    // "RTC BATT. LOW" among them.
    EXPECT_EQ(texts.size(), 32u);
    EXPECT_EQ(DiagnosticTypeText(2), "BATT. DISCHARGE");
    EXPECT_EQ(DiagnosticTypeText(18), "DISCHARGE");
    EXPECT_EQ(DiagnosticTypeText(31), "COLD RESTART");
    EXPECT_EQ(DiagnosticTypeText(32), "-");
    EXPECT_EQ(DiagnosticTypeText(16383), "-");
}

// ---- fault trip ----

TEST(FaultTripRows, ZerosGiveFiftyDashRowsFromZero)
{
    // This list numbers its rows from 0, where the other four begin at 1, and an empty record does
    // not end it.
    const auto rows = FaultTripRows(std::vector<std::uint8_t>(1416, 0));
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], Dashes("0", 16));
    EXPECT_EQ(rows[49], Dashes("49", 16));
}

TEST(FaultTripRows, TargetsShotsCurrentsAndDate)
{
    // In word 7 the low four bits count the shots and higher bits name the targets: 0x0843 is
    // 0x0800 for 27, 0x0040 for A, and 3 shots. 0x0032 gives 2 shots and an empty target, as the
    // bits of 0x0030 name nothing.
    const struct {
        std::uint16_t w7;
        const char* target;
        const char* shots;
    } cases[] = {{0x0843, " 27 A", "3"},
                 {0x7C00, " 27 59 25 81 S", "0"},
                 {0x7400, " 59 25 81 S", "0"},
                 {0x0032, "", "2"},
                 {0x87F0, " A B C G S", "0"}};
    for (const auto& c : cases) {
        Block b(FaultTripRecord::kBlockSize, 28);
        b.Set(0, 0, 0x09)
            .Set(0, 1, 0x03)
            .Set(0, 2, 0x05)
            .Set(0, 6, 45)
            .Set(0, 7, c.w7)
            .Set(0, 8, 0xFFFF)
            .Set(0, 13, 300);
        const auto row = FaultTripRows(b.bytes)[0];
        EXPECT_EQ(row, (ListRow{"0", c.target, c.shots, "-1", "0", "0", "0", "0", "300", "2009", "03", "05", "00", "00",
                                "00", "045"}));
    }
    // A month without a day is not enough for a trip row, though the diagnostic list accepts it.
    Block noDay(FaultTripRecord::kBlockSize, 28);
    noDay.Set(0, 1, 0x12);
    EXPECT_EQ(FaultTripRows(noDay.bytes)[0], Dashes("0", 16));
}

// ---- system status ----

TEST(SystemStatusRows, CodesStatusAndLayouts)
{
    // Words9 takes the code from word 8 and Words8 from the low byte of word 7, so 0xC039 is code
    // 57. Bit 14 set means HI/ASSERT, except for code 57, where the sense is reversed: 0x8000
    // gives HI/ASSERT and 0xC000 gives LO/DEASSERT. Code 64 has a text in Words9 but not in
    // Words8.
    const struct {
        StatusRecordForm form;
        std::uint16_t w7;
        std::uint16_t w8;
        const char* type;
        const char* status;
    } cases[] = {
        {StatusRecordForm::Words9, 0x8000, 57, "SYS ALARM", "HI/ASSERT"},
        {StatusRecordForm::Words9, 0xC000, 57, "SYS ALARM", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0xC000, 29, "PROT EN", "HI/ASSERT"},
        {StatusRecordForm::Words9, 0x8000, 5, "-", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 61, "-", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 63, "-", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 64, "VS DL(L)", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 69, "BOTH DL(L)", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 70, "-", "LO/DEASSERT"},
        {StatusRecordForm::Words9, 0x8000, 40, "UNDER1V0LT", "LO/DEASSERT"},
        {StatusRecordForm::Words8, 0x8040, 0, "-", "LO/DEASSERT"},
        {StatusRecordForm::Words8, 0x803C, 0, "SYNC. CHECK", "LO/DEASSERT"},
        {StatusRecordForm::Words8, 0xC039, 0, "SYS ALARM", "LO/DEASSERT"},
        {StatusRecordForm::Words8, 0xC02A, 0, "OVER1 VOLT", "HI/ASSERT"},
    };
    for (const auto& c : cases) {
        const std::size_t size = StatusEventRecord::RecordSize(c.form);
        Block b(StatusEventRecord::BlockSize(c.form), size);
        // Record 1 is filled and record 0 left zero, so a wrong record size would look for the
        // date in the wrong bytes. The "-" row in front also shows that an empty record does not
        // end this list.
        b.Set(1, 0, 0x09).Set(1, 1, 0x05).Set(1, 2, 0x17).Set(1, 6, 999).Set(1, 7, c.w7);
        // A Words8 record is 16 bytes long, so word 8 would fall on word 0 of the next record.
        if (c.form == StatusRecordForm::Words9)
            b.Set(1, 8, c.w8);
        const auto rows = SystemStatusRows(b.bytes, c.form);
        ASSERT_EQ(rows.size(), 500u);
        EXPECT_EQ(rows[0], Dashes("1", 10));
        EXPECT_EQ(rows[1], (ListRow{"2", c.type, c.status, "2009", "05", "17", "00", "00", "00", "999"}))
            << c.w7 << " " << c.w8;
    }
}

TEST(SystemStatusRows, TextTable)
{
    std::set<std::string> texts;
    // The codes without a text share "-", which is kept out of the set so that its size counts
    // real texts.
    for (std::uint16_t code = 0; code < 70; ++code)
        if (StatusEventText(code, StatusRecordForm::Words9) != "-")
            texts.insert(StatusEventText(code, StatusRecordForm::Words9));
    EXPECT_EQ(texts.size(), 70u - 4u); // codes 5 and 61 to 63 have no text; no other repeats
    EXPECT_EQ(StatusEventText(41, StatusRecordForm::Words9), "UNDER2V0LT");
    EXPECT_EQ(StatusEventText(43, StatusRecordForm::Words9), "OVER2 VOLT");
    EXPECT_EQ(StatusEventText(60, StatusRecordForm::Words8), "SYNC. CHECK");
    EXPECT_EQ(StatusEventText(64, StatusRecordForm::Words8), "-");
    EXPECT_EQ(StatusEventText(0xFFFF, StatusRecordForm::Words9), "-");
}

TEST(SystemStatusRows, RecordWithoutEventBitIsADashRow)
{
    // Month and code are both good here, but 0x4000 leaves bit 15 of word 7 clear, and that alone
    // makes it a "-" row.
    Block b(9016, 18);
    b.Set(0, 1, 0x05).Set(0, 7, 0x4000).Set(0, 8, 1);
    EXPECT_EQ(SystemStatusRows(b.bytes, StatusRecordForm::Words9)[0], Dashes("1", 10));
}

} // namespace
