// The .TCD file: byte-exact writing, reading back, damaged files refused whole, and every curve
// ADD accepts coming back from a saved file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TcdRoundTrip.h"
#include "plonder/core/CurveTable.h"
#include "plonder/core/TcdFile.h"
#include "support/ScopedLocale.h"

using namespace plonder;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
// Each char is converted to an unsigned byte, so the bytes above 0x7F in the sampling rows keep
// their value both ways.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every line gets the ending CR CR LF, which the format needs: DamagedFilesAreRefusedWhole feeds
// the reader a header ended by CR LF alone and expects NotTcd.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* l : lines)
        text += std::string(l) + "\r\r\n";
    return text;
}

// A full set of field texts: the start texts with the named fields replaced. Fields not named keep
// their start text, so the user IEC curve below gets its 0.14 and 0.02 from StartFieldTexts and
// not from its own empty list.
FieldTexts Fields(std::initializer_list<std::pair<int, const char*>> changes)
{
    FieldTexts f = StartFieldTexts();
    for (const auto& [field, text] : changes)
        f[static_cast<std::size_t>(field)] = text;
    return f;
}

using plondertest::Replay;

// The content that kThreeCurvesFile spells out. EXPECT is used, since ASSERT returns from the
// function without a value and does not compile where one is returned. Index 7 of the defined
// curves is the one written as IEC-VI. The two samples are given by hand, not resampled from the
// points, so the expected bytes do not depend on the resampling.
TcdContent ThreeCurvesFivePoints()
{
    CurveLists lists;
    EXPECT_TRUE(lists
                    .Add(CurveKind::Defined,
                         Fields({{kTimeDial, "0.5"},
                                 {kTimeAdder, "0.1"},
                                 {kMulti1, "5"},
                                 {kDelay1, "0.1"},
                                 {kMulti2, "10"},
                                 {kDelay2, "0.05"}}),
                         7)
                    .added);
    EXPECT_TRUE(lists.Add(CurveKind::UserIec, Fields({}), 0).added);
    EXPECT_TRUE(lists.Add(CurveKind::UserAnsi, Fields({{kAlpha, "6.285"}, {kBeta, "2.0"}}), 0).added);
    return ContentFor({{1.2, 5000}, {2, 2000}, {3.5, 800}, {8, 300}, {25, 60}}, {{1.2, 5000}, {1.3, 4500.25}}, lists);
}

const std::string kEmptyFile = Lines({
    "Orvex VO Zivid Data File",
    "Total Data Number :0",
    "",
    "---------------------------   Sampling Data   ---------------------------",
    "",
    "",
    "---------------------------   Listed Curve Parameters   ---------------------------",
    "",
    "Defined Curve",
    "Total Data Number :0",
    "",
    "User IEC Curve",
    "Total Data Number :0",
    "",
    "User ANSI Curve",
    "Total Data Number :0",
});

const std::string kThreeCurvesFile = Lines({
    "Orvex VO Zivid Data File",
    "Total Data Number :5",
    "001 , XData:1.2000,        YData:5000.0000",
    "002 , XData:2.0000,        YData:2000.0000",
    "003 , XData:3.5000,        YData:800.0000",
    "004 , XData:8.0000,        YData:300.0000",
    "005 , XData:25.0000,       YData:60.0000",
    "",
    "---------------------------   Sampling Data   ---------------------------",
    "",
    "001 , X\xC3\xE0 Data Value:1.2000,         Y\xC3\xE0 Data Value:5000.0000",
    "002 , X\xC3\xE0 Data Value:1.3000,         Y\xC3\xE0 Data Value:4500.2500",
    "",
    "---------------------------   Listed Curve Parameters   ---------------------------",
    "",
    "Defined Curve",
    "Total Data Number :1",
    "001, IEC-VI, Time Dial:0.500000,  Time Adder:0.100000, MRT:0.000000         50-1MULTI:5.000000,  "
    "50-1TD:0.100000,     50-2MULTI:10.000000, 50-2TD:0.050000",
    "",
    "User IEC Curve",
    "Total Data Number :1",
    "001, Alpha:0.140000,      Beta:0.020000,       Time Dial:1.000000,  Time Adder:0.000000, MRT:0.000000,        "
    "50-1MULTI:0.000000,  50-1TD:0.000000,     50-2MULTI:0.000000,  50-2TD:0.000000",
    "",
    "User ANSI Curve",
    "Total Data Number :1",
    "001, Alpha:6.285000,      Beta:2.000000,       Gamma:0.025000,      Time Dial:1.000000,  Time Adder:0.000000, "
    "MRT:0.000000,        50-1MULTI:0.000000,  50-1TD:0.000000,     50-2MULTI:0.000000,  50-2TD:0.000000",
});

// Changes the first occurrence only, so the searched text has to single out its place: "Number :5"
// occurs just once, in the point count. A text that is not there fails the test here; otherwise a
// case would go on with an undamaged file.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(TcdFile, EmptyDiagramIsWrittenByteForByte)
{
    EXPECT_EQ(Text(WriteTcd(ContentFor({}, {}, CurveLists{}))), kEmptyFile);
}

TEST(TcdFile, ThreeCurvesAndFivePointsAreWrittenByteForByte)
{
    EXPECT_EQ(Text(WriteTcd(ThreeCurvesFivePoints())), kThreeCurvesFile);
}

TEST(TcdFile, ReadsBackPointsAndCurves)
{
    const TcdReadResult r = ReadTcd(Bytes(kThreeCurvesFile));
    ASSERT_TRUE(r) << r.reason;
    ASSERT_EQ(r.content.points.size(), 5u);
    EXPECT_DOUBLE_EQ(r.content.points[2].multiple, 3.5);
    EXPECT_DOUBLE_EQ(r.content.points[4].ms, 60);
    EXPECT_TRUE(r.content.samples.empty()); // never read: they are computed again
    ASSERT_EQ(r.content.defined.size(), 1u);
    EXPECT_EQ(r.content.defined[0].name, "IEC-VI");
    // Fields come back as the file's text with its six decimals, not as they were typed: the 0.05
    // typed for kDelay2 returns as 0.050000.
    EXPECT_EQ(r.content.defined[0].fields[kMinimumResponse], "0.000000");
    EXPECT_EQ(r.content.defined[0].fields[kDelay2], "0.050000");
    ASSERT_EQ(r.content.userAnsi.size(), 1u);
    EXPECT_EQ(r.content.userAnsi[0].fields[kGamma], "0.025000");

    const CurveLists lists = Replay(r.content);
    EXPECT_EQ(lists.Count(CurveKind::Defined), 1);
    EXPECT_EQ(lists.Count(CurveKind::UserIec), 1);
    EXPECT_EQ(lists.Count(CurveKind::UserAnsi), 1);
    EXPECT_DOUBLE_EQ(lists.Slot(CurveKind::Defined, 0).timeDial, 0.5);
    EXPECT_EQ(lists.Slot(CurveKind::Defined, 0).nameIndex, 7);
    // Writing needs the two samples handed in again, as the reader leaves them empty. Points and
    // curve lists come from the file alone, and the result has to match it byte for byte.
    EXPECT_EQ(Text(WriteTcd(ContentFor(r.content.points, {{1.2, 5000}, {1.3, 4500.25}}, lists))), kThreeCurvesFile);
}

// Typed fields, the saved file and the file read back are the same on a comma-decimal desktop.
TEST(TcdFile, CurvesSaveAndOpenTheSameOnACommaDecimalDesktop)
{
    // From here on the process runs in the comma locale, so number formatting and parsing that
    // follow the C locale would write 0,5 or stop at the point. A machine without that locale
    // skips the test.
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(Text(WriteTcd(ThreeCurvesFivePoints())), kThreeCurvesFile);
    const TcdReadResult r = ReadTcd(Bytes(kThreeCurvesFile));
    ASSERT_TRUE(r) << r.reason;
    EXPECT_DOUBLE_EQ(r.content.points[2].multiple, 3.5);
    EXPECT_EQ(r.content.defined[0].fields[kDelay2], "0.050000");
    const CurveLists lists = Replay(r.content);
    EXPECT_DOUBLE_EQ(lists.Slot(CurveKind::Defined, 0).timeDial, 0.5);
    EXPECT_EQ(Text(WriteTcd(ContentFor(r.content.points, {{1.2, 5000}, {1.3, 4500.25}}, lists))), kThreeCurvesFile);
}

TEST(TcdFile, LowerCaseNamesFindTheirCurve)
{
    const TcdReadResult r = ReadTcd(Bytes(Replace(kThreeCurvesFile, "001, IEC-VI,", "001, iec-vi,")));
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(Replay(r.content).Slot(CurveKind::Defined, 0).nameIndex, 7);
}

TEST(TcdFile, DamagedFilesAreRefusedWhole)
{
    std::string manyPoints = Lines({"Orvex VO Zivid Data File", "Total Data Number :101"});
    for (int i = 0; i < 101; ++i)
        manyPoints += Lines({"001 , XData:2.0000,        YData:100.0000"});
    // The rest of the empty file is joined on after the 101 rows: the search finds the end of its
    // count line, and the 3 skips that line's own CR CR LF. Count and rows agree, so the limit of
    // 100 is what the file breaks.
    manyPoints += kEmptyFile.substr(kEmptyFile.find("\r\r\n\r\r\n---") + 3);
    // NotTcd is for a header that does not match; once it matches, whatever is wrong further down
    // is Damaged and has to come with a reason. Cutting 200 characters leaves the last curve row
    // as "001, Alpha:6".
    const struct {
        const char* what;
        std::string bytes;
        TcdReadError error;
    } cases[] = {
        {"empty", "", TcdReadError::NotTcd},
        {"other header", Replace(kEmptyFile, "Orvex VO", "Orvex V0"), TcdReadError::NotTcd},
        {"CR LF only", Lines({}) + "Orvex VO Zivid Data File\r\nTotal Data Number :0\r\n", TcdReadError::NotTcd},
        {"more than 100 points", manyPoints, TcdReadError::Damaged},
        {"point count not a number", Replace(kThreeCurvesFile, "Number :5", "Number :x"), TcdReadError::Damaged},
        {"count beyond the rows", Replace(kThreeCurvesFile, "Total Data Number :5", "Total Data Number :50"),
         TcdReadError::Damaged},
        {"a point without its time", Replace(kThreeCurvesFile, "YData:800.0000", "800.0000"), TcdReadError::Damaged},
        {"a point at zero", Replace(kThreeCurvesFile, "XData:8.0000", "XData:0.0000"), TcdReadError::Damaged},
        {"a point not a number", Replace(kThreeCurvesFile, "YData:300.0000", "YData:nan"), TcdReadError::Damaged},
        {"section missing", Replace(kThreeCurvesFile, "User ANSI Curve", "User ANSI"), TcdReadError::Damaged},
        {"keyword missing", Replace(kThreeCurvesFile, "50-1TD:0.100000", "0.100000"), TcdReadError::Damaged},
        {"keyword missing in user ANSI", Replace(kThreeCurvesFile, "Gamma:", "Gamma "), TcdReadError::Damaged},
        {"unknown curve", Replace(kThreeCurvesFile, "001, IEC-VI,", "001, USER-1,"), TcdReadError::Damaged},
        {"list count too large",
         Replace(kThreeCurvesFile, "User IEC Curve\r\r\nTotal Data Number :1",
                 "User IEC Curve\r\r\nTotal Data Number :101"),
         TcdReadError::Damaged},
        {"cut short", kThreeCurvesFile.substr(0, kThreeCurvesFile.size() - 200), TcdReadError::Damaged},
    };
    for (const auto& c : cases) {
        const TcdReadResult r = ReadTcd(Bytes(c.bytes));
        EXPECT_EQ(r.error, c.error) << c.what;
        if (c.error == TcdReadError::Damaged) {
            EXPECT_FALSE(r.reason.empty()) << c.what;
        }
    }
}

TEST(TcdFile, EveryAcceptedAddComesBackFromASavedFile)
{
    // The limits meet here: delays under 0.045 are raised by ADD, 0.0441 and 0.044 lie close
    // together, and "2." and "-.25" are numbers without digits on one side of the point.
    const FieldTexts cases[] = {
        Fields({{kMulti1, "2"}, {kDelay1, "0.03"}, {kMulti2, "4"}, {kDelay2, "0.02"}}), // both raised to 0.045
        Fields({{kMulti1, "2"}, {kDelay1, "0.03"}}),
        Fields({{kMulti1, "2"}, {kDelay1, "0.5"}, {kMulti2, "4"}, {kDelay2, "0.02"}}),
        Fields({{kMulti1, "1.11"}, {kDelay1, "0.0441"}, {kMulti2, "30"}, {kDelay2, "0.044"}}),
        Fields({{kTimeDial, "2."}, {kTimeAdder, "-.25"}, {kMinimumResponse, "0.3"}}),
        Fields({{kMulti2, "2"}}),
    };
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi})
        for (const FieldTexts& fields : cases) {
            CurveLists lists;
            ASSERT_TRUE(lists.Add(kind, fields, 3).added);
            const TcdReadResult r = ReadTcd(WriteTcd(ContentFor({}, {}, lists)));
            ASSERT_TRUE(r) << r.reason;
            const CurveLists back = Replay(r.content);
            ASSERT_EQ(back.Count(kind), 1) << fields[kDelay1] << "/" << fields[kDelay2];
            const CurveParameterSet a = lists.Slot(kind, 0), b = back.Slot(kind, 0);
            EXPECT_EQ(a.nameIndex, b.nameIndex);
            // The values are compared through pointers to members, one check for all ten. 1e-6
            // leaves room for the six decimals of the file, which can move a value by up to
            // 0.0000005.
            for (auto member :
                 {&CurveParameterSet::timeDial, &CurveParameterSet::timeAdder, &CurveParameterSet::mrt,
                  &CurveParameterSet::m1, &CurveParameterSet::d1, &CurveParameterSet::m2, &CurveParameterSet::d2,
                  &CurveParameterSet::alpha, &CurveParameterSet::beta, &CurveParameterSet::gamma})
                EXPECT_NEAR(a.*member, b.*member, 1e-6);
        }
}

// One rule for reading and saving: whatever opens saves to a file that opens to the same points
// and lists, down to the last bit, for the fuzz corpus, the files above and values at the edges
// of what the file's "%.4f" and "%.6f" keep.
TEST(TcdFile, WhateverOpensSavesToAFileThatOpensTheSame)
{
    std::vector<std::pair<std::string, std::string>> files{{"empty", kEmptyFile}, {"three curves", kThreeCurvesFile}};
    for (const auto& entry : std::filesystem::directory_iterator(PLONDER_TCD_CORPUS)) {
        // Binary mode and a copy character by character keep every byte of a corpus file, its line
        // endings included.
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Several edits sit where saving changes the value: 0.00006 becomes 0.0001 with four decimals,
    // 300.00004999 becomes 300.0000, and 0.3500004 becomes 0.350000, on the other side of the
    // threshold. 1e39 is beyond a float's largest value, about 3.4e38. "MRT:0.000000 " with its
    // space matches the Defined row, as the user rows have a comma there.
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } edges[] = {
        {"a point just kept by %.4f", "XData:8.0000", "XData:0.00006"},
        {"a time with more digits than kept", "YData:300.0000", "YData:300.00004999"},
        {"a huge point", "XData:25.0000", "XData:1e300"},
        {"a time dial below what %.6f keeps", "Time Dial:0.500000", "Time Dial:0.0000001"},
        {"an ANSI time dial just over the threshold", "Gamma:0.025000,      Time Dial:1.000000",
         "Gamma:0.025000,      Time Dial:0.3500004"},
        {"a delay below what %.6f keeps", "50-1TD:0.100000", "50-1TD:0.0000001"},
        {"a delay past a float", "50-2MULTI:10.000000", "50-2MULTI:1e39"},
        {"a value that is not a number", "Beta:0.020000", "Beta:nan"},
        {"a negative value", "MRT:0.000000 ", "MRT:-0.0000001 "},
        {"a value longer than forty characters", "Alpha:6.285000", "Alpha:6.28500000000000000000000000000000000001234"},
    };
    for (const auto& e : edges)
        files.emplace_back(e.what, Replace(kThreeCurvesFile, e.from, e.to));
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        EXPECT_EQ(plondertest::RoundTripFault(Bytes(text)), "");
    }
}

// A point that "%.4f" would store as zero is refused on opening, not after the next save.
TEST(TcdFile, PointsBelowWhatTheFileKeepsAreRefusedOnOpening)
{
    for (const char* tiny : {"XData:0.00001", "XData:0.000049"}) {
        const TcdReadResult r = ReadTcd(Bytes(Replace(kThreeCurvesFile, "XData:8.0000", tiny)));
        EXPECT_EQ(r.error, TcdReadError::Damaged) << tiny;
        EXPECT_EQ(r.reason, "line 6: a point off the diagram's scale") << tiny;
    }
    const TcdReadResult kept = ReadTcd(Bytes(Replace(kThreeCurvesFile, "XData:8.0000", "XData:0.00005")));
    ASSERT_TRUE(kept) << kept.reason;
    EXPECT_EQ(kept.content.points[3].multiple, 0.0001);
}

// Whatever ADD takes from the fields as typed saves to a file that opens to the same list; what
// the file would not keep ("1e-7" saved as 0.000000, "1e30" as 1000000015047466219876688855040)
// is not taken at all.
TEST(TcdFile, WhateverIsTypedAndTakenSavesToAFileThatOpensTheSame)
{
    // The spellings cover exponents, hexadecimal, infinity, blanks, a comma, a lone sign and a
    // lone point, and values close to 0.045, 0.35 and 1.1, some with more decimals than the file
    // keeps.
    const char* const texts[] = {
        "1e-7",    "1e30",    "1E-3",    "4e38",  "0x1p3", "inf",       "nan",       "-",        ".",       "",
        " 2",      "2 ",      "2x",      "0,5",   "1.2.3", "0",         "-0",        "+3",       ".000001", "0.00001",
        "0.0001",  "0.044",   "0.0441",  "0.045", "0.35",  "0.3501",    "1.1",       "1.11",     "2.",      "-.5",
        "12345.6", "9999999", "-999999", "0.14",  "6.285", "0.1400001", "0.0000001", "1.1000001"};
    int taken = 0, refused = 0;
    for (CurveKind kind : {CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi})
        for (int field = 0; field < kFieldCount; ++field)
            for (const char* text : texts) {
                // the field's neighbours where the rules let most values through
                FieldTexts fields = Fields({{kMulti1, "2"}, {kDelay1, "0.5"}, {kMulti2, "40"}, {kDelay2, "0.1"}});
                if (field == kMulti2)
                    fields[kMulti1] = "0";
                if (field == kDelay2)
                    fields[kDelay1] = "9000000";
                fields[static_cast<std::size_t>(field)] = text;
                SCOPED_TRACE(std::string(FieldLabel(field)) + " \"" + text + "\" kind " +
                             std::to_string(static_cast<int>(kind)));
                CurveLists lists;
                const AddOutcome out = lists.Add(kind, fields, 5);
                // Three things can happen: a field's text is refused (refusedField is not
                // negative), the curve is added, or neither. The other fields hold plain numbers,
                // so a refusal has to be due to the text under test, and IsFieldNumber must agree.
                // In the other two cases the round trip is checked.
                if (out.refusedField >= 0) {
                    ++refused;
                    EXPECT_FALSE(IsFieldNumber(text));
                    continue;
                }
                taken += out.added;
                EXPECT_EQ(plondertest::TypedRoundTripFault(kind, fields, 5), "");
            }
    // both sides of the rule were tried
    EXPECT_GT(taken, 100);
    // Without these two counts a rule that refused everything, or nothing, would let the loops
    // pass with one side unchecked.
    EXPECT_GT(refused, 100);
}
