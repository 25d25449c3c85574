// Each viewer's printed list from a small fixture block, drawn on a recording canvas at a page
// width of 2400 and checked against its golden text (one drawn text a line: page, x, y, text).
// MOLT4K_UPDATE_GOLDEN=1 rewrites the files after a deliberate change.
#include <gtest/gtest.h>

#include "ostrel/records/core/FaultCycleTable.h"
#include "ostrel/records/core/ListReport.h"
#include "ostrel/support/GoldenText.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

// Builds raw record blocks in memory and runs each through its own row builder, the page drawing
// and a text comparison. A builder sizes a zeroed block, writes a few records word by word through
// Set, which stores the low byte first at index * record + 2 * word without a bounds check, and
// returns the parsed rows. The parameterized test picks the builder by viewer kind, draws its rows
// and compares the result with the file named after the parameter. Records no builder writes stay
// zero.
struct Fixture {
    std::vector<std::uint8_t> bytes;
    std::size_t record;
    void Set(std::size_t index, std::size_t word, std::uint16_t value)
    {
        bytes[index * record + 2 * word] = static_cast<std::uint8_t>(value);
        bytes[index * record + 2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
    }
};

std::vector<ListRow> LoadProfile()
{
    Fixture f{std::vector<std::uint8_t>(LoadProfileRecord::kBlockSize), 30};
    // Each record is 15 words, filling the 30-byte stride exactly; a word index of 15 would spill
    // into the next record.
    for (std::size_t i = 0; i < 3; ++i) {
        f.Set(i, 0, static_cast<std::uint16_t>(0x0900 | (0x10 + i)));
        f.Set(i, 1, 0x3123);
        f.Set(i, 2, 0x5906);
        // The values run from below zero to above it, so both signs get printed: word 3 of record
        // 0 is 111 - 200 = -89, stored as 0xFFA7, and word 14 of record 2 is 520 - 200 = 320.
        for (std::size_t w = 3; w < 15; ++w)
            f.Set(i, w, static_cast<std::uint16_t>(static_cast<int>(w * 37 + i) - 200));
    }
    // Must follow the loop, which would otherwise put 0x0911 back; the record's other words keep
    // their values.
    f.Set(1, 0, 0x090A); // a "-" row between valid ones
    return LoadProfileRows(f.bytes);
}

std::vector<ListRow> FaultCycle()
{
    Fixture f{std::vector<std::uint8_t>(FaultCycleSummaryRecord::kBlockSize), 42};
    for (std::size_t i = 0; i < 3; ++i) {
        // Records differ only in words 7, 8, 11 and 20: word 7 is 1 in the last record alone, word
        // 8 runs 0, 61, 122, and word 11 is nonzero in the first alone.
        const std::uint16_t values[21] = {0x09,
                                          0x03,
                                          0x05,
                                          0x12,
                                          0x34,
                                          0x56,
                                          789,
                                          static_cast<std::uint16_t>(i == 2),
                                          static_cast<std::uint16_t>(i * 61),
                                          2,
                                          0,
                                          static_cast<std::uint16_t>(i == 0 ? 0x0C40 : 0),
                                          100,
                                          200,
                                          300,
                                          40,
                                          5,
                                          6,
                                          10,
                                          20,
                                          static_cast<std::uint16_t>(i)};
        for (std::size_t w = 0; w < 21; ++w)
            f.Set(i, w, values[w]);
    }
    FaultCycleTable table;
    table.Fill(f.bytes);
    return table.ListRows();
}

std::vector<ListRow> Diagnostic()
{
    Fixture f{std::vector<std::uint8_t>(DiagnosticEventRecord::kBlockSize), 16};
    // The codes vary both in the top two bits (0xC000 or 0x8000) and in the low bits.
    const std::uint16_t codes[] = {0xC000, 0x801F, 0x8040, 0xC011};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint16_t values[8] = {0x10, 0x01,    static_cast<std::uint16_t>(0x20 + i), 0x08, 0x09, 0x10,
                                         11,   codes[i]};
        for (std::size_t w = 0; w < 8; ++w)
            f.Set(i, w, values[w]);
    }
    return DiagnosticRows(f.bytes);
}

std::vector<ListRow> FaultTrip()
{
    Fixture f{std::vector<std::uint8_t>(FaultTripRecord::kBlockSize), 28};
    const std::uint16_t targets[] = {0x0843, 0x7C01, 0x0000};
    for (std::size_t i = 0; i < 3; ++i) {
        // Word 2 is the day in BCD, 0x27 to 0x29 here; a fourth record would give 0x2A, which is
        // not a BCD digit pair.
        const std::uint16_t values[14] = {
            0x10, 0x02, static_cast<std::uint16_t>(0x27 + i), 0x23, 0x59, 0x01, 999, targets[i], 0xFFFF, 2, 3, 4, 5, 6};
        for (std::size_t w = 0; w < 14; ++w)
            f.Set(i, w, values[w]);
    }
    f.Set(2, 2, 0); // no day: no trip
    return FaultTripRows(f.bytes);
}

std::vector<ListRow> SystemStatus()
{
    // At 18 bytes a record this holds 500 whole records, with 16 bytes left over.
    Fixture f{std::vector<std::uint8_t>(9016), 18};
    const std::uint16_t codes[] = {57, 40, 5, 69};
    for (std::size_t i = 0; i < 4; ++i) {
        // Word 7 alternates 0x8000 and 0xC000, so the top bit stays set and only bit 0x4000
        // changes from row to row.
        const std::uint16_t values[9] = {
            0x10, 0x12, 0x31, 0x23, 0x59, 0x59, 0, static_cast<std::uint16_t>(i % 2 ? 0xC000 : 0x8000), codes[i]};
        for (std::size_t w = 0; w < 9; ++w)
            f.Set(i, w, values[w]);
    }
    return SystemStatusRows(f.bytes, StatusRecordForm::Words9);
}

std::string Drawn(ViewerKind kind, const std::vector<ListRow>& rows)
{
    report::RecordingCanvas canvas;
    // The metrics are the page origin, width, height, character width and line height. The date
    // line is a fixed string, since a clock reading would make the text differ on every run.
    DrawListReport(canvas, {0, 0, 2400, 3300, 25, 40}, Spec(kind), rows,
                   [] { return std::string("Printed 2010/2/27  PM 0:5:07"); });
    return ostrel_testing::CanvasText(canvas);
}

class ReportGolden : public testing::TestWithParam<std::pair<const char*, ViewerKind>> {};

TEST_P(ReportGolden, MatchesItsGoldenText)
{
    const auto& [name, kind] = GetParam();
    std::vector<ListRow> rows;
    // There is no default: a kind without a case would draw an empty list, so a new viewer needs a
    // case here as well as a parameter below.
    switch (kind) {
    case ViewerKind::LoadProfile: rows = LoadProfile(); break;
    case ViewerKind::FaultCycle: rows = FaultCycle(); break;
    case ViewerKind::Diagnostic: rows = Diagnostic(); break;
    case ViewerKind::FaultTrip: rows = FaultTrip(); break;
    case ViewerKind::SystemStatus: rows = SystemStatus(); break;
    }
    const std::string drawn = Drawn(kind, rows);
    const std::string path = std::string(MOLT4K_GOLDEN_DIR) + "/" + name + ".txt";
    // In update mode the test ends as skipped, before the old file is read, so a rewriting run
    // never counts as a passed comparison.
    if (ostrel_testing::RewroteGolden(path, drawn))
        GTEST_SKIP() << "rewrote " << path;
    const std::optional<std::string> golden = ostrel_testing::ReadGolden(path);
    // ASSERT rather than EXPECT: a missing file must stop the test before the optional is
    // dereferenced.
    ASSERT_TRUE(golden) << path;
    EXPECT_EQ(drawn, *golden);
}

// The first member of each pair serves as both file stem and test name suffix, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Viewers, ReportGolden,
                         testing::Values(std::pair{"load_profile", ViewerKind::LoadProfile},
                                         std::pair{"fault_cycle", ViewerKind::FaultCycle},
                                         std::pair{"diagnostic", ViewerKind::Diagnostic},
                                         std::pair{"fault_trip", ViewerKind::FaultTrip},
                                         std::pair{"system_status", ViewerKind::SystemStatus}),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
