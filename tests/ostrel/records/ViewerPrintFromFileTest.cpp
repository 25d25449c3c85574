// A fault-trip RDB file of firmware 4.60 opened offline, its System Status and Fault Trip lists
// printed to PDF: the paper holds every row the list shows up to its last dated row, "-" rows
// among them included.
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "ostrel/files/RdbFile.h"
#include "ostrel/records/widgets/CRecordListModel.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "ostrel/support/PdfText.h"
#include "qt/ReportPrinter.h"
#include "support/PdfInfo.h"
#include "tests/ostrel/files/FileTestSupport.h"

using namespace ostrel;
using ostrel::test::PutWordsLeTo;
using ostrel_testing::PageText;

namespace {

std::uint16_t Bcd(std::size_t n) { return static_cast<std::uint16_t>((n / 10 % 10) << 4 | n % 10); }

// 450 status records of December 2009, with "-" rows among them: every seventh holds no event,
// every eleventh has code 5, whose type shows "-"; the 50 records after them are empty.
void FillStatus(std::vector<std::uint8_t>& status)
{
    std::fill(status.begin(), status.begin() + 500 * 18, 0);
    for (std::size_t i = 0; i < 450; ++i)
        PutWordsLeTo(status, i * 18,
                     {0x09, 0x12, Bcd(i % 28 + 1), Bcd(i % 24), Bcd(i % 60), 0x30, 500,
                      static_cast<std::uint16_t>(i % 7 == 3 ? 0x4000 : 0xC000),
                      static_cast<std::uint16_t>(i % 11 == 4 ? 5 : 29)});
}

// 41 fault trips (rows 0 to 40), every fifth without a day and so a "-" row; the rest empty.
void FillFaultTrip(std::vector<std::uint8_t>& trips)
{
    std::fill(trips.begin(), trips.begin() + 50 * 28, 0);
    for (std::size_t i = 0; i <= 40; ++i)
        PutWordsLeTo(
            trips, i * 28,
            {0x09, 0x11, static_cast<std::uint16_t>(i % 5 == 2 ? 0 : Bcd(i % 28 + 1)), 0x10, 0x20, 0x30, 7, 0x0001});
}

// Whether a page's text has a row that begins with `number`.
bool HasRow(const QString& page, int number)
{
    return page.contains(QRegularExpression(QString(R"((^|\n)\s*%1\s)").arg(number)));
}

} // namespace

class ViewerPrintFromFileTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void cleanupTestCase() { m_app.reset(); }

    void printedListsEndAtTheirLastDatedRow()
    {
        CMainFrame* frame = StartApp();
        QVERIFY(frame);
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000"; // keeps a fault trip log
        FillStatus(data.status);
        FillFaultTrip(data.faultTrip);
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString path = m_dir.filePath("WORK/TRIPS.RDB");
        QVERIFY(ostrel::WriteRdbFile(path.toStdString(), data.View(460, ostrel::test::SpecReplyBytes(460, 515)),
                                     ostrel::LocalSaveTimeNow())
                    .ok);
        QCOMPARE(m_app->OpenRdbFile(path), 1);
        frame->UpdateCommandStates();

        const struct {
            int command;
            const char* viewer;
            int rows;      // what the list shows
            int lastDated; // the number of the last dated row
            QString pages;
        } lists[] = {
            {cmd::kViewSystemStatus, "c149", 500, 450, "13"},
            {cmd::kViewFaultTrip, "c339", 50, 40, "2"},
        };
        for (const auto& list : lists) {
            QVERIFY(frame->Action(list.command)->isEnabled());
            frame->Action(list.command)->trigger();
            auto* viewer = frame->findChild<CRecordViewerDlg*>(list.viewer);
            QVERIFY(viewer && viewer->isVisible());
            QCOMPARE(viewer->Model()->rowCount(), list.rows);
            const QString pdf = m_dir.filePath(QString(list.viewer) + ".pdf");
            platform::ReportPrinter::SetPdfTarget(pdf);
            QTest::mouseClick(viewer->findChild<QPushButton*>("c1158"), Qt::LeftButton);
            platform::ReportPrinter::SetPdfTarget({});
            QCOMPARE(testsupport::PdfInfo(pdf, "Pages:"), list.pages);
            const QString last = PageText(pdf, list.pages.toInt());
            QVERIFY2(HasRow(last, list.lastDated), qPrintable(last));
            QVERIFY2(!HasRow(last, list.lastDated + 1), qPrintable(last));
            viewer->reject();
        }
        QVERIFY(m_prompts.Shown().empty());
    }
};

QTEST_MAIN(ViewerPrintFromFileTest)
#include "ViewerPrintFromFileTest.moc"
