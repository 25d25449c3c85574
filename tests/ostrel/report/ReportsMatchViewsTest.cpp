// Paper says what the screen says: every number a setup report prints is the text its setup view
// shows for the same word and bank, and every list value names the item the view shows for it on
// that control, read through the views' own page tables and binder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "ostrel/model/Capability.h"
#include "ostrel/report/core/SetupReports.h"
#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/settings/core/ProtectionBindings.h"
#include "ostrel/setup/core/SetupPages.h"

using namespace ostrel;
using namespace ostrel::report;

namespace {

constexpr std::size_t kBank = 384;
const PageMetrics kPage{0, 0, 2400, 3300, 20, 30};
constexpr std::string_view kDate = "Saved 2009/03/05 08:07:06";

struct ShownText final : SettingStaticControl {
    std::string text;
    void SetText(const std::string& t) override { text = t; }
};

// A read-only text of a view: the word (row) it shows, with the whole-part row of a split value
// and the row it is shown by whatever the source's table holds.
struct ViewCell {
    int row;
    int pairRow = -1;
    const SettingDescriptor* fixedRow = nullptr;
};

std::vector<ViewCell> ViewCells()
{
    std::vector<ViewCell> cells;
    const auto addPage = [&cells](const SettingPageData& page, bool twin) {
        for (const SettingCell& cell : page.cells)
            if (!twin || cell.viewId != 0)
                cells.push_back({cell.row, cell.pairRow, cell.fixedRow});
    };
    for (int page = 1; page <= kProtectionPageCount; ++page)
        addPage(ProtectionPage(page), true);
    for (const ViewText& text : MonitoringViewTexts())
        cells.push_back({text.row});
    for (const SettingPageData& page : SystemViewPages())
        addPage(page, false);
    for (const Protocol protocol : {Protocol::Dnp3, Protocol::Modbus, Protocol::Iec104})
        addPage(CommunicationViewPage(protocol), false);
    // the Relay Setup View's own texts beside its pages
    for (const int row : {24, 26, 28, 199, 27, 148})
        cells.push_back({row});
    return cells;
}

// A control an RDB file was saved from: its firmware, kind and line letters and protocol flags.
struct Profile {
    const char* name;
    FirmwareVersion version;
    char kind;
    char line;
    std::uint8_t feature;
};

// By default a 4.60 control with every option.
constexpr Profile kEverything{"4.60 S L, DNP3 MODBUS IEC", 460, 'S', 'L',
                              kFeatureDnp3 | kFeatureModbus | kFeatureIec104};

// The source of both: an RDB file of the profile's control, its rows patched as the program
// patches them when it opens the file.
struct Source {
    CapabilityModel capability{[] { return false; }};
    SettingDescriptorTables tables{capability};
    explicit Source(const Profile& profile = kEverything)
    {
        SourceIdentity& rdb = capability.Source(kSourceRdb);
        rdb.m_identity.nVersion = profile.version;
        rdb.m_chKind = profile.kind;
        rdb.m_chLine = profile.line;
        rdb.m_byFeature = profile.feature;
        tables.BuildSettingDescriptors();
        std::uint8_t flags = 0;
        if (profile.kind != 'X')
            flags |= kPatchFlagKindS;
        if (profile.feature & kFeatureIec104)
            flags |= kPatchFlagIec104;
        tables.PatchSettingDescriptors(kSourceRdb, flags, "");
    }
    // What the main frame hands a report printed from the views of this source.
    ReportCapability Capability() const
    {
        return {capability.IsKindS(kSourceRdb), capability.IsLineL(kSourceRdb),
                capability.IsVersionAtLeast(kSourceRdb, 440), capability.Source(kSourceRdb).m_byFeature,
                tables.Table(kSourceRdb)};
    }
};

// What the views show of every word they show, bank by bank: registered and refreshed as the
// view pages do it. `more`: words no view shows, shown as a view shows its words.
class Views {
public:
    explicit Views(Source& source, const std::vector<ViewCell>& more = {})
        : m_context{source.capability, source.tables}, m_binder(m_context)
    {
        std::vector<ViewCell> cells = ViewCells();
        for (const ViewCell& cell : more)
            if (std::none_of(cells.begin(), cells.end(), [&](const ViewCell& c) { return c.row == cell.row; }))
                cells.push_back(cell);
        for (const ViewCell& cell : cells) {
            ShownText& text = m_texts.emplace_back();
            m_binder.Register(&text, kBindStatic, cell.row, cell.pairRow, "");
            if (cell.fixedRow)
                text.CSettingRange::Bind(cell.fixedRow, nullptr);
            m_cells.push_back(cell);
        }
    }
    // word -> the view's text and the row it is shown by
    std::map<int, std::pair<std::string, const SettingDescriptor*>> Show(std::span<const std::uint16_t> bank)
    {
        m_binder.Refresh(bank);
        std::map<int, std::pair<std::string, const SettingDescriptor*>> shown;
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            shown[m_cells[i].row] = {m_texts[i].text, m_texts[i].Row()};
        return shown;
    }

private:
    SettingContext m_context;
    CSettingBinder m_binder;
    std::deque<ShownText> m_texts;
    std::vector<ViewCell> m_cells;
};

struct PrintedLine {
    std::string label;
    std::vector<std::string> values;
};

// The setting lines as printed, page by page in line order: a label at 2w and its values after it.
std::vector<PrintedLine> PrintedLines(const RecordingCanvas& canvas)
{
    std::vector<PrintedLine> lines;
    for (int page = 1; page <= canvas.Pages(); ++page) {
        const auto items = canvas.OnPage(page);
        for (const DrawnText& label : items) {
            if (label.x != 2 * kPage.w || label.text == kDate)
                continue;
            PrintedLine line{label.text, {}};
            for (const DrawnText& value : items)
                if (value.y == label.y && value.x > label.x)
                    line.values.push_back(value.text);
            lines.push_back(line);
        }
    }
    return lines;
}

std::string Bare(std::string text) { return text.rfind(": ", 0) == 0 ? text.substr(2) : text; }

struct Report {
    const char* name;
    std::function<void(RecordingCanvas&, const ReportBanks&)> draw;
    std::vector<ReportLine> lines;
};

} // namespace

// One table over every report line whose word a view shows as a number: for words of every
// kind of row (zero, the special texts, the scales 1 to 10000, split values) in the primary,
// the alternate and a third bank, the printed text is the view's.
TEST(SetupReportsMatchViews, EveryPrintedNumberIsTheViewsText)
{
    Source source;
    Views views(source);
    const DateLineSource date = [] { return std::string(kDate); };
    const ReportCapability everything{true, true, true, 0x13};
    const Report reports[] = {
        {"Protection", [&](RecordingCanvas& c, const ReportBanks& b) { DrawProtectionReport(c, kPage, b, date); },
         ProtectionReportLines()},
        {"Monitoring",
         [&](RecordingCanvas& c, const ReportBanks& b) { DrawMonitoringReport(c, kPage, b, date, everything); },
         MonitoringReportLines()},
        {"Relay", [&](RecordingCanvas& c, const ReportBanks& b) { DrawRelayReport(c, kPage, b, date, everything); },
         RelayReportLines()},
        {"System", [&](RecordingCanvas& c, const ReportBanks& b) { DrawSystemReport(c, kPage, b, date, everything); },
         SystemReportLines()},
    };
    // TX delays of 0.111 s (divisor 1000), 90.16 s and 83.23 s (divisor 100) among them
    const std::uint16_t values[] = {0, 1, 5, 29, 111, 125, 150, 9016, 8323, 9999, 60000, 65535};

    int compared = 0;
    for (std::size_t first = 0; first < std::size(values); first += 3) {
        std::array<std::uint16_t, 6 * kBank> words{};
        const auto bank = [&words](int b) {
            return std::span(words).subspan(static_cast<std::size_t>(b) * kBank, kBank);
        };
        const int banksUsed[] = {0, 1, 3};
        for (int k = 0; k < 3; ++k)
            std::fill_n(bank(banksUsed[k]).begin(), kBank,
                        values[(first + static_cast<std::size_t>(k)) % std::size(values)]);
        bank(0)[251] = 1; // the DNP3 "Use Port" line is printed
        const ReportBanks banks{bank(0), bank(1), bank(3), 4};
        const std::array shown = {views.Show(bank(0)), views.Show(bank(1)), views.Show(bank(3))};

        for (const Report& report : reports) {
            RecordingCanvas canvas;
            report.draw(canvas, banks);
            const auto printed = PrintedLines(canvas);
            ASSERT_EQ(printed.size(), report.lines.size()) << report.name;
            for (std::size_t i = 0; i < printed.size(); ++i) {
                const ReportLine& line = report.lines[i];
                const std::string what = std::string(report.name) + ": " + printed[i].label + " = " +
                                         std::to_string(words[static_cast<std::size_t>(line.word)]);
                ASSERT_EQ(printed[i].label, line.label) << what;
                const auto view = shown[0].find(line.word);
                if (view == shown[0].end() || !view->second.second || view->second.second->w3 >= kFirstEnumKind)
                    continue; // no view, or the view shows a text of its list, not a number
                ASSERT_EQ(printed[i].values.size(), 3u) << what;
                // an address is four texts on the view, one on paper
                const int parts = line.rule.kind == ValueRule::Kind::Address ? 4 : 1;
                for (std::size_t b = 0; b < 3; ++b) {
                    std::string onView;
                    for (int k = 0; k < parts; ++k)
                        onView += (k ? "." : "") + shown[b].at(line.word + k).first;
                    EXPECT_EQ(Bare(printed[i].values[b]), onView) << what << " bank " << b;
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// A line that prints its word by its setting row has a row that shows a number: a row without a
// divisor would print nothing, an enumeration row the bare word.
TEST(SetupReportsMatchViews, EveryNumberLineHasANumberRow)
{
    for (const auto& lines :
         {ProtectionReportLines(), MonitoringReportLines(), RelayReportLines(), SystemReportLines()})
        for (const ReportLine& line : lines) {
            if (line.rule.kind != ValueRule::Kind::Setting)
                continue;
            const SettingDescriptor& row =
                line.rule.row ? *line.rule.row : BuiltSettingDescriptors()[static_cast<std::size_t>(line.word)];
            EXPECT_LT(row.w3, kFirstEnumKind) << line.label;
            EXPECT_TRUE(row.w7 == 1 || row.w7 == 10 || row.w7 == 100 || row.w7 == 1000 || row.w7 == 10000)
                << line.label << " divisor " << row.w7;
        }
}

namespace {

// The items paper has always spelled its own way, page item -> printed word: the same item each
// (the element functions' third item, on kind-S controls only, trips and raises the alarm).
// Every list value prints as the page shows it, without the blanks around it, or as paper spells it.
const std::map<std::string, std::string> kOwnSpelling = {
    {"TR&AR", "TRP&ALM"}, {"1P", "1Phase"},    {"2P", "2Phase"},        {"3P", "3Phase"},        {"PHA", "PHASE"},
    {"GND", "GROUND"},    {"R(AB)", "R"},      {"S(CB)", "S"},          {"1 Day", "1 day"},      {"2 Day", "2 day"},
    {"3 Day", "3 day"},   {"4 Day", "4 day"},  {"5 Day", "5 day"},      {"6 Day", "6 day"},      {"7 Day", "7 day"},
    {"2 Wire", "2"},      {"4 Wire", "4"},     {"SOME", "SOMETIMES"},   {"485LINE", "485"},      {"422LINE", "422"},
    {"ON-VS", "ON(VS)"},  {"ON-VL", "ON(VL)"}, {"ON-BOTH", "ON(BOTH)"}, {"ALT  E/D", "ALT E/D"},
};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The controls whose pages list different items: before and after 4.40 (the port list), 4.60 (the
// DNP3 line types from "Dial-up"), kinds S and X (ALARM or ON), with and without IEC 60870-5-104.
const Profile kProfiles[] = {
    {"3.00 X", 300, 'X', 'N', kFeatureDnp3},
    {"4.30 S L, MODBUS", 430, 'S', 'L', kFeatureDnp3 | kFeatureModbus},
    {"4.41 S L, DNP3 IEC", 441, 'S', 'L', kFeatureDnp3 | kFeatureIec104},
    kEverything,
    {"4.60 X, DNP3", 460, 'X', 'N', kFeatureDnp3},
};

} // namespace

// One table over every list line of the four reports x every value of its setting row (and those
// around it) x each control: the printed word names the item the view shows for the word, in the
// report's own spelling only where that names the same item; a value the view shows nothing for
// prints "FAIL" (a curve line nothing).
TEST(SetupReportsMatchViews, EveryListValueNamesTheItemTheViewShows)
{
    const DateLineSource date = [] { return std::string(kDate); };
    std::vector<ViewCell> reportWords;
    for (const auto& lines :
         {ProtectionReportLines(), MonitoringReportLines(), RelayReportLines(), SystemReportLines()})
        for (const ReportLine& line : lines)
            reportWords.push_back({line.word, -1, line.rule.row});

    int compared = 0;
    for (const Profile& profile : kProfiles) {
        Source source(profile);
        Views views(source, reportWords);
        const ReportCapability capability = source.Capability();
        const Report reports[] = {
            {"Protection",
             [&](RecordingCanvas& c, const ReportBanks& b) { DrawProtectionReport(c, kPage, b, date, capability); },
             ProtectionReportLines()},
            {"Monitoring",
             [&](RecordingCanvas& c, const ReportBanks& b) { DrawMonitoringReport(c, kPage, b, date, capability); },
             MonitoringReportLines()},
            {"Relay", [&](RecordingCanvas& c, const ReportBanks& b) { DrawRelayReport(c, kPage, b, date, capability); },
             RelayReportLines()},
            {"System",
             [&](RecordingCanvas& c, const ReportBanks& b) { DrawSystemReport(c, kPage, b, date, capability); },
             SystemReportLines()},
        };
        // every list of the tables has fewer than 64 items
        std::vector<std::uint16_t> values(64);
        std::iota(values.begin(), values.end(), std::uint16_t{0});
        values.push_back(65535);
        for (const std::uint16_t value : values) {
            std::array<std::uint16_t, 6 * kBank> words{};
            std::fill(words.begin(), words.end(), value);
            const auto bank = [&words](int b) {
                return std::span(words).subspan(static_cast<std::size_t>(b) * kBank, kBank);
            };
            bank(0)[251] = 1; // the DNP3 "Use Port" line is printed
            const ReportBanks banks{bank(0), bank(1), bank(3), 4};
            const auto shown = views.Show(bank(1));

            for (const Report& report : reports) {
                RecordingCanvas canvas;
                report.draw(canvas, banks);
                const auto printed = PrintedLines(canvas);
                std::size_t next = 0; // the lines a control leaves out are not printed
                for (const ReportLine& line : report.lines) {
                    const auto at = std::find_if(printed.begin() + static_cast<std::ptrdiff_t>(next), printed.end(),
                                                 [&](const auto& p) { return p.label == line.label; });
                    if (at == printed.end())
                        continue;
                    next = static_cast<std::size_t>(at - printed.begin()) + 1;
                    const auto view = shown.find(line.word);
                    ASSERT_NE(view, shown.end()) << line.label;
                    const SettingDescriptor* row = view->second.second;
                    if (!row || row->w3 < kFirstEnumKind)
                        continue; // a number
                    const std::string item = Trimmed(view->second.first);
                    const std::string what = std::string(profile.name) + ", " + report.name + ": " +
                                             std::string(line.label) + " = " + std::to_string(value) +
                                             " (the view shows \"" + item + "\")";
                    ASSERT_EQ(at->values.size(), banks.thirdBank ? 3u : 2u) << what;
                    for (const std::string& text : at->values) {
                        const std::string word = Bare(text);
                        if (item.empty()) {
                            EXPECT_EQ(word, line.rule.kind == ValueRule::Kind::Curve ? "" : "FAIL") << what;
                        } else {
                            const auto own = kOwnSpelling.find(item);
                            if (word != item) {
                                EXPECT_EQ(word, own == kOwnSpelling.end() ? item : own->second) << what;
                            }
                        }
                    }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}
