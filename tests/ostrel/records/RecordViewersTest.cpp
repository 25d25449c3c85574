// The viewers as a user works them: lists, stripes, date fields, Search/Return, Close, PRINT.
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/Clock.h"
#include "core/PromptService.h"
#include "ostrel/records/widgets/CRecordListModel.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/support/PdfText.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowPlacement.h"
#include "support/ScreenFit.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

// The offset is in bytes and the word counts pairs of bytes from there, stored low byte first.
void SetWord(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t word, std::uint16_t value)
{
    block[offset + 2 * word] = static_cast<std::uint8_t>(value);
    block[offset + 2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

// `count` diagnostic events on consecutive days of March 2009 (BCD), then the end of the log.
std::vector<std::uint8_t> Diagnostics(int count)
{
    // A hundred records of 16 bytes take the first 1600 bytes. The record after the last event has
    // a zero month, which ends the list with one "-" row, so 3 events show as 4 rows.
    std::vector<std::uint8_t> block(1616, 0);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 16;
        // The day runs from 1 to 28 and the month moves on at index 28, so index 35 is 8 April.
        // Dates would repeat from a count of 57.
        const int day = i % 28 + 1;
        SetWord(block, at, 0, 0x09);
        SetWord(block, at, 1, i < 28 ? 0x03 : 0x04);
        // BCD puts the tens in the high four bits: day 28 becomes 2 << 4 | 8 = 0x28.
        SetWord(block, at, 2, static_cast<std::uint16_t>((day / 10) << 4 | day % 10));
        SetWord(block, at, 7, 0xC000);
    }
    block[1615] = 0xFF;
    return block;
}

// mktime reads the fields as local time, and tm_isdst at -1 leaves it to find out whether summer
// time applies. The time 12:05:07 lets the print test see an hour of 12 shown as PM 0 and a minute
// without its leading zero.
platform::WallTime LocalNoon(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Reads through the model as the table view does, so a cell can be checked without showing the
// window.
QString Cell(CRecordViewerDlg& viewer, int row, int column)
{
    return viewer.Model()->data(viewer.Model()->index(row, column), Qt::DisplayRole).toString();
}

} // namespace
using ostrel_testing::PageText;
using ostrel_testing::RunTool;

class RecordViewersTest : public QObject {
    Q_OBJECT

private:
    platform::ScriptedPromptService m_prompts;
    // LocalNoon runs while the test object is being constructed, so main has to set the time zone
    // before that. The 31st is chosen so that a month back has to be cut to a shorter month.
    platform::FakeClock m_clock{LocalNoon(2009, 3, 31)};

    // The date line of a printed report comes from savedTime when offline and from the clock when
    // online. The context carries a plain pointer to m_clock, which lives as long as the test
    // object.
    RecordViewerContext Context(bool online)
    {
        RecordViewerContext context;
        context.isOnline = [online] { return online; };
        context.savedTime = [] { return QStringLiteral("2009/03/05 08:07:06"); };
        context.clock = &m_clock;
        return context;
    }

private slots:
    void init()
    {
        // Prompts raised by a viewer are recorded in m_prompts, where the tests read them back.
        // Clear drops what an earlier test left, so an empty list means that this test raised
        // none.
        platform::SetPrompts(&m_prompts);
        m_prompts.Clear();
    }
    void cleanup() { platform::SetPrompts(nullptr); }

    void rowsStripesAndCaption()
    {
        CDiagnosticEventDlg viewer;
        viewer.SetContext(Context(true));
        // The percent signs have to come out unchanged, which they would not if the caption were
        // used as a format string.
        viewer.SetCaption("Diagnostic Event View - OFFLINE(50%1%d%s.rdb)");
        viewer.SetRecords(Diagnostics(3));
        // InitDateRange also fills the list, so the records are set before it.
        viewer.InitDateRange();
        QCOMPARE(viewer.windowTitle(), QString("Diagnostic Event View - OFFLINE(50%1%d%s.rdb)"));
        QCOMPARE(viewer.Model()->rowCount(), 4);
        QCOMPARE(viewer.List()->objectName(), QString("c1008"));
        QCOMPARE(viewer.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("TYPE"));
        QCOMPARE(Cell(viewer, 0, 1), QString("AC FAIL"));
        QCOMPARE(Cell(viewer, 3, 1), QString("-"));
        const auto background = [&](int row) {
            return viewer.Model()->data(viewer.Model()->index(row, 2), Qt::BackgroundRole);
        };
        // Rows 0 and 2 carry the stripe; row 1 answers with no value and so keeps the view's own
        // background.
        QCOMPARE(background(0).value<QColor>(), QColor(247, 247, 247));
        QVERIFY(!background(1).isValid());
        QCOMPARE(background(2).value<QColor>(), QColor(247, 247, 247));
    }

    void viewersFitAnEightHundredBySixHundredScreen()
    {
        CDiagnosticEventDlg viewer;
        viewer.SetContext(Context(true));
        viewer.SetRecords(Diagnostics(3));
        viewer.InitDateRange();
        viewer.show();
        testsupport::VerifyFitsEightHundredBySixHundred(viewer);
    }

    // Mended: a viewer was centred over its window after it was shown, and went off the screen
    // when that window was near an edge. It opens centred over the window it is asked from, its
    // whole frame on that window's screen, moved in from an edge only as far as that takes.
    void viewerOpensCentredOverItsWindowAndWholeOnTheScreen()
    {
        QWidget owner;
        owner.resize(300, 200);
        const QRect area = platform::AvailableArea(owner);
        CDiagnosticEventDlg viewer(&owner);
        viewer.SetContext(Context(true));
        viewer.SetRecords(Diagnostics(3));
        viewer.InitDateRange();
        const QSize size = viewer.size();
        // geometry() leaves out the window frame, so the expected margins are added before the
        // result is compared with the screen.
        const auto frame = [&viewer] { return viewer.geometry().marginsAdded(platform::ExpectedFrameMargins(viewer)); };

        // Taking off half of the owner's 300 by 200 puts its centre on the centre of the area, so
        // nothing forces the viewer away from it.
        owner.move(area.center() - QPoint(150, 100));
        owner.show();
        QVERIFY(testsupport::WaitUntilSettled(owner));
        viewer.ShowCentredOver(&owner);
        QVERIFY(testsupport::WaitUntilSettled(viewer));
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.size(), size);
        QCOMPARE(viewer.geometry().center(), owner.geometry().center());
        QVERIFY(area.contains(frame()));
        viewer.hide();

        // The owner's top left corner is now 100 and 80 pixels short of the bottom right of the
        // area, so a viewer centred on it would hang over the right and bottom edges.
        owner.move(area.bottomRight() - QPoint(100, 80));
        QVERIFY(testsupport::WaitUntilSettled(owner));
        viewer.ShowCentredOver(&owner);
        QVERIFY(testsupport::WaitUntilSettled(viewer));
        QCOMPARE(viewer.size(), size);
        QVERIFY2(area.contains(frame()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame().x())
                                                        .arg(frame().y())
                                                        .arg(frame().width())
                                                        .arg(frame().height())));
        QCOMPARE(frame().right(), area.right());
        QCOMPARE(frame().bottom(), area.bottom());
    }

    void dateFieldsOpenAMonthBackAndStayElevenYears()
    {
        CLoadProfileDlg viewer;
        viewer.SetContext(Context(true));
        viewer.InitDateRange();
        // A second call must replace the years and not add to them, which would make 22.
        viewer.InitDateRange();
        auto* fromYear = viewer.findChild<QComboBox*>("c1012");
        auto* toYear = viewer.findChild<QComboBox*>("c1013");
        QCOMPARE(fromYear->count(), 11);
        QCOMPARE(toYear->count(), 11);
        QCOMPARE(fromYear->itemText(0), QString("2004"));
        QCOMPARE(viewer.From(), (ListDate{2009, 2, 29}));
        // The day list starts at 1, so index 28 is day 29; the list has to offer that day for
        // February 2009 too.
        QCOMPARE(viewer.findChild<QComboBox*>("c1004")->currentIndex(), 28);
        QCOMPARE(viewer.To(), (ListDate{2009, 3, 31}));
        QCOMPARE(viewer.Model()->rowCount(), 1024);
    }

    void searchAndReturn()
    {
        CDiagnosticEventDlg viewer;
        viewer.SetContext(Context(true));
        // Forty events run from 1 March to 12 April, and the closing "-" row makes 41.
        viewer.SetRecords(Diagnostics(40));
        viewer.InitDateRange();
        QPushButton* search = viewer.findChild<QPushButton*>("c1041");
        QCOMPARE(search->text(), QString("&Search"));
        viewer.SelectFrom({2009, 3, 20});
        viewer.SelectTo({2009, 4, 2});
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(search->text(), QString("Return"));
        QCOMPARE(viewer.Model()->rowCount(), 9 + 2); // 20 to 28 March, 1 and 2 April
        QCOMPARE(Cell(viewer, 0, 0), QString("20"));
        QVERIFY(m_prompts.Shown().empty());
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(search->text(), QString("&Search"));
        QCOMPARE(viewer.Model()->rowCount(), 41);

        viewer.SelectFrom({2010, 1, 1});
        viewer.SelectTo({2010, 2, 1});
        // A search without a match still counts as a search: the message is shown, the list is
        // emptied and the button reads Return.
        QTest::mouseClick(search, Qt::LeftButton);
        QCOMPARE(m_prompts.LastText(), std::string("No data exist from 2010/01/01 to 2010/02/01."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Information);
        QCOMPARE(viewer.Model()->rowCount(), 0);
        QCOMPARE(search->text(), QString("Return"));

        // Close while the button reads Return: the next View starts afresh
        viewer.show();
        QTest::mouseClick(viewer.findChild<QPushButton*>("c2"), Qt::LeftButton);
        QVERIFY(!viewer.isVisible());
        QCOMPARE(search->text(), QString("&Search"));
        QCOMPARE(viewer.Model()->rowCount(), 0);
        // Close emptied the list but kept the records, so InitDateRange can fill it again without
        // another SetRecords.
        viewer.InitDateRange();
        QCOMPARE(viewer.Model()->rowCount(), 41);
    }

    void enterPressesNothing()
    {
        CSystemStatusDlg viewer;
        viewer.SetContext(Context(true));
        viewer.InitDateRange();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        for (QPushButton* button : viewer.findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
        }
        QTest::keyClick(&viewer, Qt::Key_Return);
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.Model()->rowCount(), 500);
    }

    void statusLayoutStaysWithTheRecords()
    {
        std::vector<std::uint8_t> old(8016, 0);
        SetWord(old, 16, 1, 0x05);
        SetWord(old, 16, 7, 0xC039);
        CSystemStatusDlg viewer;
        // The form decides how long a record is and where its code stands. Words8 records have 16
        // bytes, so offset 16 is record 1, and the low byte 0x39 is code 57, for which bit 14 set
        // means LO/DEASSERT.
        viewer.SetForm(StatusRecordForm::Words8);
        viewer.SetRecords(old);
        viewer.InitDateRange();
        QCOMPARE(Cell(viewer, 1, 1), QString("SYS ALARM"));
        QCOMPARE(Cell(viewer, 1, 2), QString("LO/DEASSERT"));
    }

    void graphButtonAsksForTheChart()
    {
        CLoadProfileDlg viewer;
        QSignalSpy spy(&viewer, &CLoadProfileDlg::graphRequested);
        QTest::mouseClick(viewer.findChild<QPushButton*>("c1032"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void summaryRowsTakeTheReceivedColour()
    {
        std::vector<std::uint8_t> summary(680, 0);
        for (std::size_t row = 0; row < 3; ++row) {
            SetWord(summary, row * 42, 1, 0x12);
            // The first three rows get buffers 5, 6 and 7; row 2 is then changed to 24, which
            // makes it invalid.
            SetWord(summary, row * 42, 20, static_cast<std::uint16_t>(5 + row));
        }
        SetWord(summary, 2 * 42, 20, 24);
        CFaultCycleEventDlg viewer;
        std::vector<int> published;
        CFaultCycleEventDlg::Hooks hooks;
        hooks.isOnline = [] { return false; };
        // The hook is asked about a buffer number and not a row, so row 0, which holds buffer 5,
        // takes the received colour in place of its stripe.
        hooks.isEventPresent = [](int n) { return n == 5; };
        hooks.publishIndex = [&](const FaultCycleTable& table) {
            for (int row = 0; row < 16; ++row)
                if (table.IsValid(row))
                    published.push_back(row);
        };
        viewer.SetHooks(hooks);
        viewer.SetCaption("Fault Cycle Event Summary View - ONLINE");
        viewer.SetRecords(summary);
        viewer.OnInitDialog();
        QCOMPARE(viewer.windowTitle(), QString("Fault Cycle Event Summary View - ONLINE"));
        QCOMPARE(viewer.List()->objectName(), QString("c1652"));
        QVERIFY(!viewer.AllButton()->isEnabled());
        // VIEW only reads: Enter runs it
        QVERIFY(viewer.ViewButton()->isDefault());
        // The exact match also shows that the index was published once, as a second call would
        // append 0 and 1 again.
        QCOMPARE(published, (std::vector<int>{0, 1}));
        const auto background = [&](int row) {
            return viewer.Model()->data(viewer.Model()->index(row, 0), Qt::BackgroundRole);
        };
        QCOMPARE(background(0).value<QColor>(), QColor(250, 200, 200));
        QVERIFY(!background(1).isValid());
        QCOMPARE(background(2).value<QColor>(), QColor(247, 247, 247)); // buffer 24: an invalid row
        QCOMPARE(viewer.Records()[1]->EventRecordIndex(), std::uint16_t(6));
    }

    void doubleClickAndEnterViewTheRow()
    {
        struct Host final : FaultCycleWaveHost {
            void SetEventRow(int row) override { log.push_back(row); }
            void SetWaveRecord(int) override {}
            // The buffer is logged as 100 plus its number so that it cannot be taken for a row in
            // the same list.
            void SetWaveRecordNo(int buffer) override { log.push_back(100 + buffer); }
            void ViewFaultCycleEvent() override {}
            bool ReceiveFaultCycleEvent() override { return true; }
            void RedrawList() override {}
            std::vector<int> log;
        } host;
        std::vector<std::uint8_t> summary(680, 0);
        SetWord(summary, 42, 1, 0x07);
        SetWord(summary, 42, 20, 9);
        CFaultCycleEventDlg viewer;
        CFaultCycleEventDlg::Hooks hooks;
        hooks.waveHost = &host;
        viewer.SetHooks(hooks);
        viewer.SetRecords(summary);
        viewer.OnInitDialog();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRect cell = viewer.List()->visualRect(viewer.Model()->index(1, 2));
        QTest::mouseClick(viewer.List()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(viewer.List()->viewport(), Qt::LeftButton, {}, cell.center());
        // Viewing row 1 logs the row, 100 + 9 and a closing -1; the first -1 was logged before the
        // viewing began.
        QCOMPARE(host.log, (std::vector<int>{-1, 1, 109, -1}));
        // Enter on the list views the selected row too
        QTest::keyClick(viewer.List(), Qt::Key_Return);
        QCOMPARE(host.log, (std::vector<int>{-1, 1, 109, -1, 1, 109, -1}));
        // accept() runs VIEW once more, which adds three entries, and leaves the dialog open.
        viewer.accept();
        QCOMPARE(host.log.size(), std::size_t(10));
        QVERIFY(viewer.isVisible());
    }

    void printsPagesToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("diagnostic.pdf");
        // The target is static and would also catch prints made by later tests, so it is cleared
        // after use.
        platform::ReportPrinter::SetPdfTarget(pdf);
        CDiagnosticEventDlg viewer;
        viewer.SetContext(Context(false));
        // A page takes 35 rows, so event 36, dated 8 April, stands alone on page 2. The closing
        // "-" row is not printed.
        viewer.SetRecords(Diagnostics(36));
        viewer.InitDateRange();
        QTest::mouseClick(viewer.findChild<QPushButton*>("c1158"), Qt::LeftButton);
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(m_prompts.Shown().empty());
        QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
        const QString page1 = PageText(pdf, 1);
        const QString page2 = PageText(pdf, 2);
        QVERIFY(page1.contains("Diagnostic Event Report"));
        QVERIFY(page1.contains("Saved 2009/03/05 08:07:06"));
        QVERIFY(page1.contains("Page 1 / Page 2"));
        QVERIFY(page1.contains("2009/03/01"));
        QVERIFY(!page1.contains("2009/04/08"));
        QVERIFY(page2.contains("Page 2 / Page 2"));
        QVERIFY(page2.contains("2009/04/08"));
        QVERIFY(page2.contains("Status"));

        // online: the date line is the clock's, read for each page
        const QString online = dir.filePath("online.pdf");
        platform::ReportPrinter::SetPdfTarget(online);
        viewer.SetContext(Context(true));
        viewer.OnPrint();
        platform::ReportPrinter::SetPdfTarget({});
        const QString text = RunTool("pdftotext", {"-layout", online, "-"});
        // pdftotext closes up the two blanks before PM
        QVERIFY2(text.contains(QRegularExpression("Printed 2009/3/31 +PM 0:5:07")), qPrintable(text.left(300)));
    }

    void emptyReportAndAMissingPrinter()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("empty.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        CFaultTripEventDlg viewer;
        viewer.SetContext(Context(false));
        // No records were set, so the list has no dated row, and the report still prints one page
        // with its header.
        viewer.InitDateRange();
        viewer.OnPrint();
        QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
        QVERIFY(RunTool("pdftotext", {"-layout", pdf, "-"}).contains("Page 1 / Page 1"));

        // No file can be created under this /proc path, so printing cannot start and the viewer
        // reports it with an error prompt.
        platform::ReportPrinter::SetPdfTarget("/proc/no-such-dir/x.pdf");
        viewer.OnPrint();
        platform::ReportPrinter::SetPdfTarget({});
        QCOMPARE(m_prompts.LastText(), std::string("Fail to Get Print DC."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
    }
};

int main(int argc, char** argv)
{
    // the header's times are local: fix the zone so the fake clock's noon is noon
    setenv("TZ", "UTC", 1);
    // tzset makes the C library take up the new TZ. Both calls come before the test object, whose
    // clock member calls mktime as it is built.
    tzset();
    QApplication app(argc, argv);
    RecordViewersTest test;
    // qExec returns the number of failed tests, so the process exits with zero when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "RecordViewersTest.moc"
