// Paper says what the screen says: every number a setup report prints is the text its setup view
// shows for the same word and bank, read through the views' own page tables and binder.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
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

// The source of both: an RDB file of firmware 4.60 with every option, its rows patched as the
// program patches them.
struct Source {
    CapabilityModel capability{[] { return false; }};
    SettingDescriptorTables tables{capability};
    Source()
    {
        SourceIdentity& rdb = capability.Source(kSourceRdb);
        rdb.m_identity.nVersion = 460;
        rdb.m_chKind = 'S';
        rdb.m_chLine = 'L';
        rdb.m_byFeature = 0x13;
        tables.BuildSettingDescriptors();
        tables.PatchSettingDescriptors(kSourceRdb, kPatchFlagKindS | kPatchFlagIec104, "");
    }
};

// What the views show of every word they show, bank by bank: registered and refreshed as the
// view pages do it.
class Views {
public:
    explicit Views(Source& source) : m_context{source.capability, source.tables}, m_binder(m_context)
    {
        for (const ViewCell& cell : ViewCells()) {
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
        const auto bank = [&words](int b) { return std::span(words).subspan(static_cast<std::size_t>(b) * kBank, kBank); };
        const int banksUsed[] = {0, 1, 3};
        for (int k = 0; k < 3; ++k)
            std::fill_n(bank(banksUsed[k]).begin(), kBank, values[(first + static_cast<std::size_t>(k)) % std::size(values)]);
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
    for (const auto& lines : {ProtectionReportLines(), MonitoringReportLines(), RelayReportLines(), SystemReportLines()})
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
