/*
 * Drives the fault wave, load profile, channel configuration and anchor dialogs through their own
 * controls, then reads the result back from the chart model, the widgets, rendered pixels, printed
 * PDF words and the ini file. FixtureRecord and ProfileBlock supply the data, and the expected
 * axis ends and counts are worked out from their values, so changing a fixture means changing
 * those numbers too. The tests share one temporary directory, one ini file that init() replaces,
 * and one prompt recorder that init() empties. Printing tests set a PDF target before clicking the
 * print button and clear it straight after.
 */
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "ostrel/charts/widgets/CChartView.h"
#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/charts/widgets/CGraphConfigDlg.h"
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"
#include "ostrel/charts/widgets/ChartRenderer.h"
#include "ostrel/support/PdfText.h"
#include "qt/Profile.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowFit.h"
#include "support/ModalDriver.h"
#include "support/PdfInfo.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel::charts;

namespace {

// Ia rises to 100 over the ring; every default point of the newer family is set.
std::vector<std::uint16_t> FixtureRecord()
{
    // The record starts with 240 samples of 22 analog words each, which fill words 0 to 5279. From
    // 5280 on come 240 groups of 40 words for the digital points. Words not set below stay 0.
    std::vector<std::uint16_t> record(kFaultWaveWords, 0);
    for (std::size_t q = 0; q < 240; ++q) {
        // Integer division gives a ramp with both ends exact: q = 0 gives 0, q = 120 gives 50 and
        // q = 239 gives 100. The peak of 100 is what the expected 110 and 121 in the tests rest
        // on.
        record[22 * q] = static_cast<std::uint16_t>(q * 100 / 239);
        record[22 * q + 12] = 50; // Va
        // 5280 is 22 * 240, the first word after the analog samples. Each digital word carries
        // eight points in its low byte, so point 41 is bit 1 of word 5 and point 103 is bit 7 of
        // word 12. Points 41, 45 and 47 share word 5, hence the OR instead of an assignment.
        const std::size_t d = 5280 + 40 * q;
        for (int p : {41, 47, 48, 39, 45, 103, 89, 104})
            record[d + static_cast<std::size_t>(p / 8)] |= static_cast<std::uint16_t>(1u << (p % 8));
    }
    return record;
}

// A load profile of 1024 records whose twelve channels swing from -30 to 149.
std::vector<std::uint8_t> ProfileBlock()
{
    // 1024 records of 30 bytes take 30720 bytes, which leaves 36 at the end as 0xFF. In each
    // record bytes 2 to 5 stay 0xFF as well, since only the first two bytes and words 3 to 14 are
    // written.
    std::vector<std::uint8_t> block(30756, 0xFF);
    for (std::size_t r = 0; r < 1024; ++r) {
        block[30 * r] = 0x06;
        block[30 * r + 1] = 0x26;
        for (std::size_t w = 3; w < 15; ++w) {
            // r % 180 runs from 0 to 179, so the values run from -30 to 149, and 1024 records pass
            // through that swing five times in full. The double cast keeps the sign as two's
            // complement: -30 becomes 0xFFE2.
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(-30 + static_cast<int>(r % 180)));
            // Low byte first: -30 is stored as 0xE2, then 0xFF.
            block[30 * r + 2 * w] = v & 0xFF;
            block[30 * r + 2 * w + 1] = v >> 8;
        }
    }
    return block;
}

// Finds a control by the object name that CAnchorDlg::ControlName builds from its number.
// findChild returns null for a wrong number or a wrong type T, and the callers use the pointer
// without a check, so a renumbered control shows up as a crash here and not as a failed
// comparison.
template <typename T>
T* Child(QWidget* parent, unsigned id)
{
    return parent->findChild<T*>(CAnchorDlg::ControlName(id));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test. The
// _data slot is the exception: it fills the table for the test of the same name, which then runs
// once per row.
class ChartWidgetsTest : public QObject {
    Q_OBJECT

private:
    // Declared first, so it is destroyed last: the profile whose ini file lies in this directory
    // is gone before the directory is removed.
    QTemporaryDir m_dir;
    // Collects the messages that the dialogs raise, so a test can read their text and icon without
    // a message box to close.
    platform::ScriptedPromptService m_prompts;
    // Built on m_prompts and declared after it, so the scope ends before the recorder it refers
    // to.
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    // Replaced by init() for each test. The dialogs get the raw pointer, so a dialog must be gone
    // before its test ends; the tests hold theirs in local variables.
    std::unique_ptr<platform::Profile> m_profile;

    // Builds a fault wave dialog on the fixture record and shows it. QVERIFY cannot be used in a
    // function that returns a value, so a refused record is reported as null and each caller
    // checks for that first.
    std::unique_ptr<CFaultWaveDlg> OpenFaultWave()
    {
        auto dialog = std::make_unique<CFaultWaveDlg>(m_profile.get());
        dialog->SetFamily(DigitalFamily::Points128);
        // waveRecord and eventRow are both 2 while shotCount is 3. The number and shot count
        // labels are both expected to read 3, so a label that printed one of the raw indexes would
        // be noticed.
        FaultWaveEventInfo info;
        info.waveRecord = 2;
        info.eventRow = 2;
        info.shotCount = 3;
        info.time = QStringLiteral("2026/12/17 10:11:12.345");
        info.locator = QStringLiteral("1.5 km");
        dialog->SetEventInfo(info);
        dialog->m_strSubtitle = QStringLiteral("No. 3 Shot Count: 3 Time: 2026/12/17 10:11:12.345");
        const auto record = FixtureRecord();
        // The family, event details and subtitle are all in place by now, so the chart built from
        // this record already carries them. Callers rely on that: they expect a build count of 1
        // after opening.
        if (!dialog->LoadFaultRecord(record))
            return nullptr;
        // The wait result is dropped on purpose: a null return means only that the record was
        // refused, not that the window was slow to appear.
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        return dialog;
    }

private slots:
    // Runs once before the first test. The prompt scope made here lasts as long as the test
    // object, so init() only has to empty the recorder.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }

    void init()
    {
        // Sizes remembered by one test would change how the next one's dialogs open, so the file
        // is removed before a new profile is made on the same path.
        QFile::remove(m_dir.filePath("Ostrel.ini"));
        m_profile = std::make_unique<platform::Profile>(m_dir.filePath("Ostrel.ini"));
        // Some tests check that no message was shown at all, which needs an empty recorder at the
        // start.
        m_prompts.Clear();
    }

    void opensWithInformationGroupAndChart()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Fault Wave"));
        QCOMPARE(Child<QLabel>(dialog.get(), 1503)->text(), QStringLiteral("3"));
        QCOMPARE(Child<QLabel>(dialog.get(), 1504)->text(), QStringLiteral("2026/12/17 10:11:12.345"));
        QCOMPARE(Child<QLabel>(dialog.get(), 1505)->text(), QStringLiteral("3"));
        QCOMPARE(Child<QLabel>(dialog.get(), 1651)->text(), QStringLiteral("1.5 km"));
        // The data runs from 0 to 100, and the range offered is widened by a tenth of the maximum
        // at both ends: 0 - 10 and 100 + 10.
        QCOMPARE(Child<QLineEdit>(dialog.get(), 1840)->text(), QStringLiteral("-10.00"));
        QCOMPARE(Child<QLineEdit>(dialog.get(), 1841)->text(), QStringLiteral("110.00"));
        QCOMPARE(Child<QComboBox>(dialog.get(), 1837)->currentText(), QStringLiteral("NONE"));
        QCOMPARE(Child<QComboBox>(dialog.get(), 1843)->currentText(), QStringLiteral("DOT"));
        QCOMPARE(Child<QComboBox>(dialog.get(), 1838)->currentText(), QStringLiteral("LINE"));
        QCOMPARE(Child<QLabel>(dialog.get(), 1365)->text(), QStringLiteral("\" Z \" : Undo Zoom"));
        // Five channels on the first axis, four on the second and eight digital points on the
        // third make 17.
        QCOMPARE(dialog->Model().SubsetCount(), 17);
        QCOMPARE(dialog->Model().Subtitle(), std::string("No. 3 Shot Count: 3 Time: 2026/12/17 10:11:12.345"));
        // The default button answers Enter. A button with autoDefault would take that role over
        // while it has the focus, so the configuration button must have it switched off.
        QVERIFY(Child<QPushButton>(dialog.get(), 1)->isDefault());
        QVERIFY(!Child<QPushButton>(dialog.get(), 1845)->autoDefault());
        dialog->accept();
        QSettings ini(m_dir.filePath("Ostrel.ini"), QSettings::IniFormat);
        QVERIFY(!ini.contains("1ad/CX")); // never resized: nothing written
    }

    void aRememberedSizeBeyondTheScreenIsKeptOnIt()
    {
        // Far larger than a real screen, so the dialog has to limit the size it reads back.
        m_profile->WriteInt("1ad", "CX", 100000);
        m_profile->WriteInt("1ad", "CY", 100000);
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // On a screen smaller than the dialog's minimum size the minimum wins, so the upper bound
        // is the larger of the two.
        QVERIFY(dialog->width() <= std::max(screen.width(), dialog->minimumWidth()));
        QVERIFY(dialog->height() <= std::max(screen.height(), dialog->minimumHeight()));
        QVERIFY(dialog->width() >= dialog->minimumWidth() && dialog->height() >= dialog->minimumHeight());
        dialog->reject();
        // A saved 0 counts as no saved size, so the oversized values do not stay behind in the
        // profile.
        m_profile->WriteInt("1ad", "CX", 0);
        m_profile->WriteInt("1ad", "CY", 0);
    }

    void anchorsFollowAResizeAndTheSizeIsRemembered()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        const QSize start = dialog->size();
        // The size the dialog first opens at is also its lower limit, which the shrinking step
        // further down relies on.
        QCOMPARE(dialog->minimumSize(), start);
        // grow by what the screen leaves beside the frame (a remembered size is kept on the screen)
        const QSize room = platform::AvailableClientSize(dialog.get()) - start;
        // Limits the growth to 0..200 by 0..120: with 150 by 300 pixels free it is 150 by 120.
        // Negative room, from a dialog larger than the screen, becomes 0.
        const QSize grow(std::clamp(room.width(), 0, 200), std::clamp(room.height(), 0, 120));
        // isNull() holds only when both sides are 0. Growth in one direction is enough for the
        // test, but with none the comparisons below would pass without a resize having happened.
        QVERIFY(!grow.isNull());
        QWidget* chart = Child<QWidget>(dialog.get(), 1848);
        QWidget* config = Child<QWidget>(dialog.get(), 1845);
        QLabel* number = Child<QLabel>(dialog.get(), 1503);
        const QRect chartBefore = chart->geometry();
        // The distance from the button to the bottom right corner. It must stay the same after the
        // resize, which means the button moved by the full growth.
        const QPoint configToCorner = QPoint(start.width(), start.height()) - config->geometry().topLeft();
        const QPoint numberBefore = number->pos();

        dialog->resize(start + grow);
        QTRY_COMPARE(dialog->size(), start + grow);
        // The chart takes up the whole growth in its size while its top left corner stays put, and
        // the number label does not move at all.
        QCOMPARE(chart->geometry().size(), chartBefore.size() + grow);
        QCOMPARE(chart->geometry().topLeft(), chartBefore.topLeft());
        QCOMPARE(QPoint(dialog->width(), dialog->height()) - config->geometry().topLeft(), configToCorner);
        QCOMPARE(number->pos(), numberBefore);
        QCOMPARE(dialog->BuildCount(), 1); // a resize repaints; it does not rebuild the chart

        dialog->resize(start - QSize(100, 100)); // never below the template
        // The size is expected not to change to a new known value, so there is nothing to poll
        // for; the events just get a moment to be handled.
        QTest::qWait(20);
        QVERIFY(dialog->width() >= start.width() && dialog->height() >= start.height());

        // Brings back the larger size, because the size at the moment of closing is the one to be
        // saved.
        dialog->resize(start + grow);
        QTRY_COMPARE(dialog->size(), start + grow);
        dialog->accept();
        m_profile->Sync();
        QCOMPARE(m_profile->GetInt("1ad", "CX", 0), start.width() + grow.width());
        QCOMPARE(m_profile->GetInt("1ad", "CY", 0), start.height() + grow.height());

        // the next dialog opens at that size, its controls already placed for it
        auto again = OpenFaultWave();
        QVERIFY(again);
        QCOMPARE(again->size(), start + grow);
        QCOMPARE(Child<QWidget>(again.get(), 1848)->geometry().size(), chartBefore.size() + grow);
        // Opening at a remembered size must not cost a second build of the chart.
        QCOMPARE(again->BuildCount(), 1);
        again->accept();
    }

    void anchorFlagsMoveAndStretch()
    {
        // One row for each flag value tested. Each row gets a child of its own, all with the same
        // starting rectangle, so the rows cannot influence each other.
        struct Case {
            unsigned flags;
            QRect after; // for a growth of (30, 20) from (10, 10, 40, 20)
        };
        // Flag 3 moves by the growth: 10 + 30 = 40 and 10 + 20 = 30. Flag 12 stretches by it: 40 +
        // 30 = 70 and 20 + 20 = 40. Flag 5 stretches only the width and 10 only the height. Flag
        // 15 gives the same as 12, so stretching wins over moving when both are asked for.
        const Case cases[] = {
            {0, QRect(10, 10, 40, 20)}, {3, QRect(40, 30, 40, 20)},  {12, QRect(10, 10, 70, 40)},
            {5, QRect(10, 10, 70, 20)}, {10, QRect(10, 10, 40, 40)}, {15, QRect(10, 10, 70, 40)},
        };
        CAnchorDlg dialog(999, QSize(300, 200), m_profile.get());
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // The dialog is the parent and deletes the child. The name must be set before
            // AddAnchor, which is given only the number.
            auto* child = new QWidget(&dialog);
            child->setObjectName(CAnchorDlg::ControlName(static_cast<unsigned>(100 + i)));
            child->setGeometry(10, 10, 40, 20);
            dialog.AddAnchor(static_cast<unsigned>(100 + i), cases[i].flags);
        }
        dialog.AddAnchor(555, 3); // no such child: skipped
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // From the template of 300 by 200 this is the growth of (30, 20) that the table is worked
        // out for.
        dialog.resize(330, 220);
        QTRY_COMPARE(dialog.size(), QSize(330, 220));
        for (std::size_t i = 0; i < std::size(cases); ++i)
            QCOMPARE(dialog.findChild<QWidget*>(CAnchorDlg::ControlName(static_cast<unsigned>(100 + i)))->geometry(),
                     cases[i].after);
        // The section name is the dialog number in hexadecimal: 999 is 3e7.
        QCOMPARE(dialog.GetProfileSection(), QStringLiteral("3e7"));
        // Closing with reject() saves the new size just as accept() does.
        dialog.reject();
        QCOMPARE(m_profile->GetInt("3e7", "CX", 0), 330);

        // one of the two saved as 0: the template size stays
        m_profile->WriteInt("3e7", "CY", 0);
        CAnchorDlg next(999, QSize(300, 200), m_profile.get());
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        // CX still holds 330 from the first dialog, so a size of 300 by 200 shows that one valid
        // half is not used on its own.
        QCOMPARE(next.size(), QSize(300, 200));
        next.reject();
        QCOMPARE(m_profile->GetInt("3e7", "CY", 0), 0); // not resized: nothing written
    }

    void rangeGridAndWaveformControlsActOnTheChart()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        auto* min = Child<QLineEdit>(dialog.get(), 1840);
        auto* max = Child<QLineEdit>(dialog.get(), 1841);
        min->setText("5");
        max->setText("50");
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1842), Qt::LeftButton);
        // The minimum is taken as typed, while the maximum gets a tenth on top: 50 becomes 55.
        // Both analog axes share the range, and the digital axis keeps its own end of 17.
        QCOMPARE(dialog->Model().Axis(0).min, 5.0);
        QCOMPARE(dialog->Model().Axis(1).max, 55.0);
        QCOMPARE(dialog->Model().Axis(2).max, 17.0);

        // The combo boxes act as soon as their selection changes; unlike the range, they need no
        // click on the apply button.
        Child<QComboBox>(dialog.get(), 1837)->setCurrentIndex(3); // ALL
        QCOMPARE(dialog->Model().Axis(0).gridLines, int(kGridBoth));
        QCOMPARE(dialog->Model().Axis(1).gridLines, int(kGridBoth));
        Child<QComboBox>(dialog.get(), 1843)->setCurrentIndex(1); // THICK
        QCOMPARE(dialog->Model().GridType(), int(kGridThick));
        Child<QComboBox>(dialog.get(), 1838)->setCurrentIndex(1); // LINE+DOT
        QCOMPARE(dialog->Model().Axis(0).plotMethod, int(kPlotLineDot));

        // a resize keeps the typed range
        dialog->resize(dialog->size() + QSize(50, 50));
        // Gives the resize time to be handled, so a handler that reset the range would have run
        // before the checks.
        QTest::qWait(20);
        QCOMPARE(min->text(), QStringLiteral("5"));
        QCOMPARE(dialog->Model().Axis(0).min, 5.0);
        dialog->accept();
    }

    // APPLY with a Range text that is not one number: the message of a refused setting, the
    // axes as they were, and the edit to retype in, its text selected.
    void aRangeTextThatIsNotOneNumberIsRefused()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        auto* min = Child<QLineEdit>(dialog.get(), 1840);
        auto* max = Child<QLineEdit>(dialog.get(), 1841);
        auto* apply = Child<QPushButton>(dialog.get(), 1842);
        // A valid range goes in first. The axis then holds 5 to 55, values that differ from the
        // opening ones, so the checks below can tell an untouched axis from one that was reset.
        min->setText("5");
        max->setText("50");
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(m_prompts.Shown().empty());
        // a text that is not one number, or a Min. not below the Max. (the axis would run 5 to -5.5)
        for (const auto& [minText, maxText, refused] :
             {std::tuple{"5", "9-9", max}, std::tuple{"2e3", "50", min}, std::tuple{"abc", "50", min},
              std::tuple{"5", "", max}, std::tuple{"5", "-5", max}, std::tuple{"5", "5", max},
              std::tuple{"-1", "-2", max}}) {
            // Emptied for each row, so the comparison below proves that this click raised exactly
            // one message.
            m_prompts.Clear();
            min->setText(minText);
            max->setText(maxText);
            QTest::mouseClick(apply, Qt::LeftButton);
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
            QCOMPARE(m_prompts.Shown()[0].icon, platform::PromptIcon::Warning);
            QCOMPARE(dialog->Model().Axis(0).min, 5.0);
            QCOMPARE(dialog->Model().Axis(0).max, 55.0);
            // The third value of each row is the edit that must get the focus. When both texts are
            // numbers but in the wrong order, or equal, that is the Max. edit.
            QCOMPARE(dialog->focusWidget(), refused);
            QCOMPARE(refused->selectedText(), refused->text());
        }
        dialog->accept();
    }

    // A narrow range's ticks carry the decimals that tell them apart (0.001 to 0.002 once read
    // 0.0 at every tick), on screen and on paper alike; a range of whole numbers keeps its short
    // numbers.
    void tickNumbersTellNeighboursApartOnScreenAndPaper_data()
    {
        // The first two columns are typed into the range edits, and the third lists the numbers
        // expected beside the first axis.
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QStringList>("numbers"); // beside the first axis, top to bottom
        // The top is 0.002 * 1.1 = 0.0022. From there to 0.001 is 0.0012, and four steps of 0.0003
        // need four decimals to differ.
        QTest::addRow("thousandths") << "0.001"
                                     << "0.002" << QStringList{"0.0022", "0.0019", "0.0016", "0.0013", "0.0010"};
        // With a negative maximum the extra tenth still goes upwards: -0.001 becomes -0.0009, not
        // -0.0011. The steps are 0.0001.
        QTest::addRow("below zero") << "-0.0013"
                                    << "-0.001" << QStringList{"-0.0009", "-0.0010", "-0.0011", "-0.0012", "-0.0013"};
        // -1 becomes -0.9, and the 1.2 down to -2.1 splits into four steps of 0.3, for which one
        // decimal is enough.
        QTest::addRow("tenths") << "-2.1"
                                << "-1" << QStringList{"-0.9", "-1.2", "-1.5", "-1.8", "-2.1"};
        // 110 splits into steps of 27.5. Only the numbers that need a decimal show one, so 55 is
        // not written as 55.0.
        QTest::addRow("whole numbers") << "0"
                                       << "100" << QStringList{"110", "82.5", "55", "27.5", "0"};
    }

    void tickNumbersTellNeighboursApartOnScreenAndPaper()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QStringList, numbers);
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        Child<QLineEdit>(dialog.get(), 1840)->setText(min);
        Child<QLineEdit>(dialog.get(), 1841)->setText(max);
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1842), Qt::LeftButton);
        // An empty recorder shows that the range was accepted; otherwise the numbers compared
        // below would belong to the old range.
        QVERIFY(m_prompts.Shown().empty());

        CChartView* view = dialog->ChartView();
        const ChartModel& model = dialog->Model();
        const QRectF area(view->rect());
        const QRectF plot = PlotArea(area, model, view);
        const QRectF band = AxisBand(area, model, 0, view);
        std::vector<AxisNumber> shown = AxisNumbers(area, model, {}, view);
        // Sorted from the top down, as the expected lists are written, so the test does not depend
        // on the order AxisNumbers returns.
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
        // Keeps the numbers left of the plot whose centre lies at the height of the first band.
        // The point tested takes its x from the band's own left edge, so contains() decides on the
        // height alone.
        QStringList onScreen;
        for (const AxisNumber& number : shown)
            if (number.box.right() < plot.left() && band.contains(QPointF(band.left(), number.box.center().y())))
                onScreen << number.text;
        QCOMPARE(onScreen, numbers);

        const QString pdf = m_dir.filePath(QStringLiteral("ticks.pdf"));
        // Sends the print to a file. The target is cleared right after the click so that it does
        // not carry over to later prints.
        platform::ReportPrinter::SetPdfTarget(pdf);
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1158), Qt::LeftButton);
        platform::ReportPrinter::SetPdfTarget({});
        // Nothing is printed with this one. It only supplies the page size and resolution needed
        // to work out where the chart lies in the PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The chart is as wide as the page and three quarters of that in height, but no higher
        // than the page: 4000 dots wide gives 3000 high.
        const QRectF page(0, 0, printer.width(), std::min<double>(printer.height(), printer.width() * 0.75));
        const QPointF origin = printer.pageRect(QPrinter::Point).topLeft();
        // PDF words are measured in points, 72 to the inch, and the layout in printer dots. At
        // 1200 dots per inch one dot is 0.06 points.
        const double toPoints = 72.0 / printer.resolution();
        // Scales a rectangle from dots to points, then shifts it by the page's printable origin,
        // so it can be compared with the word boxes.
        const auto onPage = [&](const QRectF& r) {
            return QRectF(origin + r.topLeft() * toPoints, r.size() * toPoints);
        };
        const QRectF printedPlot = onPage(PlotArea(page, model, &printer));
        const QRectF printedBand = onPage(AxisBand(page, model, 0, &printer));
        std::vector<ostrel_testing::PdfWord> words = ostrel_testing::PdfWords(pdf);
        std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
        // Matches a word only if the whole of it is a number, such as -0.0013 or 82.5, so words of
        // labels and titles drop out.
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        QStringList onPaper; // the axis title beside them aside
        for (const auto& word : words)
            if (number.match(word.text).hasMatch() && word.box.right() <= printedPlot.left() &&
                word.box.center().y() >= printedBand.top() && word.box.center().y() <= printedBand.bottom())
                onPaper << word.text;
        QCOMPARE(onPaper, numbers);
        dialog->accept();
    }

    void rubberBandZoomAndZUndo()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        CChartView* view = dialog->ChartView();
        const QRectF plot = PlotArea(QRectF(view->rect()), dialog->Model());
        const int y = static_cast<int>(plot.center().y());
        // Presses at a quarter of the plot's width and releases at half of it. The 20 pixels
        // downwards make it a real rectangle, while the checks look only at the X range.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(static_cast<int>(plot.left() + plot.width() / 4), y));
        QTest::mouseMove(view, QPoint(static_cast<int>(plot.left() + plot.width() / 2), y + 20));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(static_cast<int>(plot.left() + plot.width() / 2), y + 20));
        QVERIFY(view->Zoom().has_value());
        // The X axis is 260 long, so a quarter is -10 + 65 = 55 and half is -10 + 130 = 120. The
        // tolerance of 2 covers rounding to whole pixels.
        QVERIFY(std::abs(view->Zoom()->first - 55.0) < 2.0); // a quarter of -10..250
        QVERIFY(std::abs(view->Zoom()->second - 120.0) < 2.0);
        QCOMPARE(view->ZoomDepth(), 1);
        // The one undo step must bring back the full range, so the zoom is empty again and not
        // merely wider.
        QTest::keyClick(view, Qt::Key_Z);
        QVERIFY(!view->Zoom().has_value());
        QCOMPARE(view->ZoomDepth(), 0);
        dialog->accept();
    }

    void chartShowsThreeStackedBands()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        QImage image(900, 600, QImage::Format_RGB32);
        QPainter painter(&image);
        RenderChart(painter, QRectF(image.rect()), dialog->Model());
        painter.end();
        image.save(m_dir.filePath("fault-wave.png"));
        const QRectF plot = PlotArea(QRectF(image.rect()), dialog->Model());
        // Down a column between the first two X ticks only the bands' frames are black or grey.
        const int x = static_cast<int>(plot.left() + plot.width() / 20);
        // Counts the separate dark stretches down the column. A line several pixels thick counts
        // once, because only the change from light to dark adds to the number.
        int runs = 0;
        bool dark = false;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Judged by the brightest of the three channels, so a strongly blue trace is not taken
            // for a black or grey frame.
            const bool now = std::max({c.red(), c.green(), c.blue()}) < 140;
            if (now && !dark)
                ++runs;
            dark = now;
        }
        // Three bands with a top and a bottom line each. Bands that shared a line would give
        // fewer.
        QCOMPARE(runs, 6);
        // the digital band holds blue: traces and labelled reference lines
        const double third = plot.height() / 3;
        int blue = 0;
        // Looks only at the lowest third of the plot, where the digital band lies, and samples
        // every third column, which is enough for a rough count.
        for (int y = static_cast<int>(plot.top() + 2 * third); y < static_cast<int>(plot.bottom()); ++y)
            for (int px = static_cast<int>(plot.left()); px < static_cast<int>(plot.right()); px += 3) {
                const QColor c = image.pixelColor(px, y);
                blue += c.blue() > 180 && c.red() < 120 && c.green() < 120;
            }
        QVERIFY(blue > 100);
        dialog->accept();
    }

    void configMovesChannelsAndRebuildsTheChart()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        // Set up before the click, because the click opens the dialog modally and returns only
        // once it has been closed. These steps run while it is open.
        testsupport::WhenModalOf<CGraphConfigDlg>([](CGraphConfigDlg* config) {
            config->SelectItem(ConfigList::Axis2, "Vl");
            config->DropSelected(ConfigList::Axis2, ConfigList::Analog);
            config->SelectItem(ConfigList::DigitalAxis, "TRIP");
            config->DropSelected(ConfigList::DigitalAxis, ConfigList::DigitalPoints);
            QTest::mouseClick(config->findChild<QPushButton*>("c1"), Qt::LeftButton);
        });
        Child<QComboBox>(dialog.get(), 1838)->setCurrentIndex(2); // CURVE, applied again after the rebuild
        // Typed but not applied. The rebuild must put the range of the data back, which the check
        // for -10.00 confirms.
        Child<QLineEdit>(dialog.get(), 1840)->setText("7");
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1845), Qt::LeftButton);
        // Opening made the first build, and confirming the configuration makes the second.
        QCOMPARE(dialog->BuildCount(), 2);
        QCOMPARE(dialog->Model().SubsetCount(), 15);
        // Vl has left the second axis (4 to 3) and TRIP the digital one (8 to 7), which takes the
        // total from 17 to 15.
        QCOMPARE(dialog->Model().SubsetsPerAxis(), (std::vector<int>{5, 3, 7}));
        // The label is put together from the channels still on the axis, so Vl must be gone from
        // it too.
        QCOMPARE(dialog->Model().Axis(1).label, std::string("Va Vb Vc"));
        QCOMPARE(dialog->Model().Axis(1).plotMethod, int(kPlotCurve));
        QCOMPARE(Child<QLineEdit>(dialog.get(), 1840)->text(), QStringLiteral("-10.00"));

        // cancelled: nothing changes
        testsupport::WhenModalOf<CGraphConfigDlg>(
            [](CGraphConfigDlg* config) { QTest::mouseClick(config->findChild<QPushButton*>("c2"), Qt::LeftButton); });
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1845), Qt::LeftButton);
        // Still 2: the dialog was opened and closed, but cancelling must not rebuild the chart.
        QCOMPARE(dialog->BuildCount(), 2);
        dialog->accept();
    }

    void configDialogLimitsAndMessages()
    {
        // Used only to get the default channel selection for the configuration dialog, which is
        // tested here without a fault wave window.
        FaultWaveChart chart;
        chart.SetFamily(DigitalFamily::Points128);
        chart.SetDefaultChannels();
        CGraphConfigDlg config(ChannelMode::Fault128, chart.Channels());
        // The defaults place all the analog channels on the two axes, so none is left to choose
        // from.
        QCOMPARE(config.List(ConfigList::Analog)->topLevelItemCount(), 0);
        QCOMPARE(config.List(ConfigList::DigitalAxis)->topLevelItemCount(), 8);
        QVERIFY(config.findChild<QWidget*>("c1218"));
        // The digital axis already holds its eight points, so this ninth one must be refused and
        // the count must stay at 8.
        config.SelectItem(ConfigList::DigitalPoints, "IN01");
        config.DropSelected(ConfigList::DigitalPoints, ConfigList::DigitalAxis);
        QCOMPARE(m_prompts.LastText(), std::string("Digital Item can be added till Max. 8."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
        QCOMPARE(config.List(ConfigList::DigitalAxis)->topLevelItemCount(), 8);

        // empty every chosen list, then OK is refused with the Korean text and the dialog stays
        for (ConfigList list : {ConfigList::Axis1, ConfigList::Axis2, ConfigList::DigitalAxis}) {
            const ConfigList back = list == ConfigList::DigitalAxis ? ConfigList::DigitalPoints : ConfigList::Analog;
            // Ends only because each drop takes the first item out of the list. Items go back to
            // the list of their own kind: digital points to the digital list, channels to the
            // analog one.
            while (config.List(list)->topLevelItemCount() > 0) {
                config.SelectItem(list, config.List(list)->topLevelItem(0)->text(0));
                config.DropSelected(list, back);
            }
        }
        // Shown first, because the check that OK left the dialog open reads isVisible(), which
        // would be false for a dialog that had not been shown.
        config.show();
        QTest::mouseClick(config.findChild<QPushButton*>("c1"), Qt::LeftButton);
        QCOMPARE(m_prompts.LastText(), std::string("한 개 이상의 아이템을 선택해야 합니다."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Information);
        QVERIFY(config.isVisible());
        config.reject();

        // the load-profile mode has no digital side
        CGraphConfigDlg profile(ChannelMode::LoadProfile, GraphChannelSet{});
        // The digital part exists in this mode but is disabled, so looking it up by name still
        // works.
        QVERIFY(!profile.findChild<QWidget*>("c1218")->isEnabled());
        QVERIFY(!profile.List(ConfigList::DigitalPoints)->isEnabled());
        // With an empty selection all twelve load profile channels are free to choose.
        QCOMPARE(profile.List(ConfigList::Analog)->topLevelItemCount(), 12);
    }

    void dropOnAListMovesTheDraggedItems()
    {
        // An empty selection leaves all twelve channels in the analog list, so the counts after
        // the drop are easy to tell: 1 and 11.
        CGraphConfigDlg config(ChannelMode::LoadProfile, GraphChannelSet{});
        config.show();
        QVERIFY(QTest::qWaitForWindowExposed(&config));
        config.SelectItem(ConfigList::Analog, "Ig");
        auto* mime = new QMimeData; // what a drag from the Analog list carries
        // The data names only the list the drag came from, as a decimal number. The items to move
        // are the ones selected in that list, so Ig is selected beforehand.
        mime->setData("application/x-ostrel-config-list", QByteArray::number(int(ConfigList::Analog)));
        // Item views receive their drag and drop events on the viewport, so the events are sent
        // there and not to the list itself.
        QWidget* target = config.List(ConfigList::Axis2)->viewport();
        const QPoint at(10, 10);
        // A real drag sends the enter event first, and a drop follows only where that was
        // accepted. The test keeps to the same order.
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(config.List(ConfigList::Axis2)->topLevelItemCount(), 1);
        QCOMPARE(config.List(ConfigList::Axis2)->topLevelItem(0)->text(0), QStringLiteral("Ig"));
        QCOMPARE(config.List(ConfigList::Analog)->topLevelItemCount(), 11);
        // a drop back on the list the drag came from is refused
        QDragEnterEvent same(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(config.List(ConfigList::Analog)->viewport(), &same);
        QVERIFY(!same.isAccepted());
        // No QDrag has taken this object over, so it still belongs to the test. It must outlive
        // the events above that point to it.
        delete mime;
        config.reject();
    }

    void printGoesToOnePdfPage()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        const QString pdf = m_dir.filePath("fault-wave.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        QTest::mouseClick(Child<QPushButton>(dialog.get(), 1158), Qt::LeftButton);
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // Needs the pdftotext tool on the search path. The dash sends the text to standard output,
        // and if the program cannot be started the wait below fails.
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains("Fault Waveform"), qPrintable(out));
        QVERIFY2(out.contains("No. 3 Shot Count: 3 Time: 2026/12/17 10:11:12.345"), qPrintable(out));
        QCOMPARE(testsupport::PdfInfo(pdf, "Pages:"), QStringLiteral("1"));
        dialog->accept();
    }

    // Stacked axes on paper: no two word boxes of either printed chart overlap, and the numbers
    // beside each axis begin and end with that axis' ends.
    void printedChartsKeepTheirNumbersApart()
    {
        auto faultWave = OpenFaultWave();
        QVERIFY(faultWave);
        // Opened next to the fault wave chart to cover a different layout: two Y axes in place of
        // three, with negative data.
        CLoadProfileGraphDlg loadProfile(ProfileBlock(), m_profile.get());
        loadProfile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&loadProfile));
        using Ends = std::pair<QString, QString>;
        // The fault wave ends are 110 * 1.1 = 121 and 240 samples plus 10 = 250. For the load
        // profile they are 163.9 * 1.1 = 180.29, printed as 180.3, and 1024 + 10 = 1034.
        const struct {
            CChartDlg* dialog;
            std::vector<Ends> yEnds; // top and bottom of each Y axis, from the top
            Ends xEnds;              // left and right
        } charts[] = {
            // currents and voltages from -10 to 1.1 x 110, the digital points from 0 to 17
            {faultWave.get(), {{"121", "-10"}, {"121", "-10"}, {"17", "0"}}, {"-10", "250"}},
            {&loadProfile, {{"180.3", "-44.9"}, {"180.3", "-44.9"}}, {"-10", "1034"}},
        };
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        for (const auto& chart : charts) {
            const QString title = chart.dialog->windowTitle();
            // Named after the window title, so the two charts go to separate files.
            const QString pdf = m_dir.filePath(title + ".pdf");
            platform::ReportPrinter::SetPdfTarget(pdf);
            QTest::mouseClick(Child<QPushButton>(chart.dialog, 1158), Qt::LeftButton);
            platform::ReportPrinter::SetPdfTarget({});
            const std::vector<ostrel_testing::PdfWord> words = ostrel_testing::PdfWords(pdf);
            // An empty text means that no two words overlap. Otherwise the text goes into the
            // failure message.
            const QString overprint = ostrel_testing::Overprint(words);
            QVERIFY2(overprint.isEmpty(), qPrintable(title + ": " + overprint));

            // where the chart lies on the page, in points, as the print lays it out
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            const QRectF area(0, 0, printer.width(), std::min<double>(printer.height(), printer.width() * 0.75));
            const QPointF origin = printer.pageRect(QPrinter::Point).topLeft();
            const double toPoints = 72.0 / printer.resolution();
            const auto onPage = [&](const QRectF& r) {
                return QRectF(origin + r.topLeft() * toPoints, r.size() * toPoints);
            };
            const ChartModel& model = chart.dialog->Model();
            const QRectF plot = onPage(PlotArea(area, model, &printer));
            // Checked before the loop below, which uses the axis number as an index into yEnds.
            QCOMPARE(model.AxisCount(), static_cast<int>(chart.yEnds.size()));
            // Collects the purely numeric words whose box passes the given test. The copies are
            // then sorted by the caller, from the top for a Y axis and from the left for the X
            // axis.
            const auto numbersWhere = [&](auto&& beside) {
                std::vector<ostrel_testing::PdfWord> found;
                for (const auto& word : words)
                    if (number.match(word.text).hasMatch() && beside(word.box))
                        found.push_back(word);
                return found;
            };
            // Returns an empty text when the ends are right, otherwise a message with the numbers
            // found. QVERIFY2 inside a lambda would leave only the lambda, so the check itself is
            // made in the test.
            const auto expectEnds = [&](const std::vector<ostrel_testing::PdfWord>& found, const Ends& ends,
                                        const QString& axis) {
                QStringList texts;
                for (const auto& word : found)
                    texts << word.text;
                // At least two numbers are required, so that a single one cannot pass as both ends
                // and an empty list is not read with front().
                return QString(texts.size() >= 2 && texts.front() == ends.first && texts.back() == ends.second
                                   ? ""
                                   : title + ", " + axis + ": " + texts.join(' '));
            };
            for (int axis = 0; axis < model.AxisCount(); ++axis) {
                const QRectF band = onPage(AxisBand(area, model, axis, &printer));
                // Beside an axis means left of the plot with the centre inside that axis' band.
                // The centre decides because an end number may reach past the edge of its band.
                auto found = numbersWhere([&](const QRectF& box) {
                    return box.right() <= plot.left() && box.center().y() >= band.top() &&
                           box.center().y() <= band.bottom();
                });
                std::sort(found.begin(), found.end(),
                          [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
                const QString wrong = expectEnds(found, chart.yEnds[static_cast<std::size_t>(axis)],
                                                 QStringLiteral("Y axis %1").arg(axis));
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
            // The X numbers start within two text heights below the plot, which leaves out numbers
            // further down the page. One point of slack on each side allows for rounding at the
            // two ends.
            auto found = numbersWhere([&](const QRectF& box) {
                return box.top() >= plot.bottom() && box.top() < plot.bottom() + box.height() * 2 &&
                       box.center().x() >= plot.left() - 1 && box.center().x() <= plot.right() + 1;
            });
            std::sort(found.begin(), found.end(),
                      [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
            const QString wrong = expectEnds(found, chart.xEnds, QStringLiteral("X axis"));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        faultWave->accept();
        loadProfile.accept();
    }

    // The same on screen, down to a chart so short that its axes hold little more than their ends.
    void chartNumbersKeepApartOnScreen()
    {
        auto dialog = OpenFaultWave();
        QVERIFY(dialog);
        CChartView* view = dialog->ChartView();
        const ChartModel& model = dialog->Model();
        // The second area is much smaller than the chart on the page, and there numbers are most
        // likely to crowd together.
        for (const QRectF area : {QRectF(view->rect()), QRectF(0, 0, 420, 240)}) {
            std::vector<AxisNumber> numbers = AxisNumbers(area, model, {}, view);
            std::sort(numbers.begin(), numbers.end(),
                      [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
            // Compares each pair once. Growing one box by a pixel on all sides means that numbers
            // must be apart, not merely free of overlap.
            for (std::size_t i = 0; i < numbers.size(); ++i)
                for (std::size_t j = i + 1; j < numbers.size(); ++j)
                    QVERIFY2(!numbers[i].box.adjusted(-1, -1, 1, 1).intersects(numbers[j].box),
                             qPrintable(numbers[i].text + " touches " + numbers[j].text));
            // the top and bottom numbers beside each band are its axis' ends
            const QRectF plot = PlotArea(area, model, view);
            for (int axis = 0; axis < model.AxisCount(); ++axis) {
                const QRectF band = AxisBand(area, model, axis, view);
                QStringList beside;
                for (const AxisNumber& number : numbers)
                    if (number.box.right() < plot.left() &&
                        band.contains(QPointF(band.left(), number.box.center().y())))
                        beside << number.text;
                // The first two bands are the analog axes with the same range, and the third is
                // the digital one.
                const QStringList ends = axis < 2 ? QStringList{"121", "-10"} : QStringList{"17", "0"};
                QVERIFY2(beside.size() >= 2 && beside.front() == ends[0] && beside.back() == ends[1],
                         qPrintable(beside.join(' ')));
            }
        }
        dialog->accept();
    }

    void loadProfileChartFromTheRecordBlock()
    {
        CLoadProfileGraphDlg dialog(ProfileBlock(), m_profile.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Load Profile"));
        QCOMPARE(dialog.Model().SubsetCount(), 12);
        QCOMPARE(dialog.Model().PointCount(), 1024);
        // The twelve channels split into four on the first axis and eight on the second.
        QCOMPARE(dialog.Model().SubsetsPerAxis(), (std::vector<int>{4, 8}));
        // Same rule as for the fault wave: the data runs from -30 to 149, and a tenth of 149 is
        // 14.9, so the range is -30 - 14.9 = -44.90 to 149 + 14.9 = 163.90.
        QCOMPARE(Child<QLineEdit>(&dialog, 1840)->text(), QStringLiteral("-44.90"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1841)->text(), QStringLiteral("163.90"));
        dialog.resize(dialog.size() + QSize(40, 40));
        // The resize arrives as an event, so the flag is polled. Closing before it is set could
        // leave the size unsaved.
        QTRY_VERIFY(dialog.WasResized());
        dialog.accept();
        QCOMPARE(m_profile->GetInt("1ae", "CX", 0), dialog.width());
    }

    // The Load Profile chart's twelve legend labels and its two axis titles show whole at the
    // size the chart opens at, and on paper.
    void loadProfileTextsShowWhole()
    {
        // All values are zero because only labels and titles matter here. The block has the same
        // length as the one from ProfileBlock.
        CLoadProfileGraphDlg dialog(std::vector<std::uint8_t>(30756, 0), m_profile.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const ChartModel& model = dialog.Model();
        QCOMPARE(model.SubsetCount(), 12);
        CChartView* view = dialog.ChartView();
        // Two passes: the chart view at its opening size, measured for the screen, and a
        // page-sized area of 4800 by 3600 laid out without a device.
        for (const auto& [area, device] :
             {std::pair{QRectF(view->rect()), static_cast<const QPaintDevice*>(view)},
              std::pair{QRectF(0, 0, 4800, 3600), static_cast<const QPaintDevice*>(nullptr)}}) {
            const std::vector<QRectF> entries = LegendEntries(area, model, device);
            QCOMPARE(static_cast<int>(entries.size()), 12);
            const QRectF plot = PlotArea(area, model, device);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // The label of the entry is the failure message, so it is clear which text was cut
                // off.
                QVERIFY2(area.contains(entries[i]),
                         qPrintable(QString::fromStdString(model.Subset(static_cast<int>(i)).label)));
                // The legend belongs above the plot, so an entry reaching below its top edge would
                // cover the chart.
                QVERIFY(entries[i].bottom() <= plot.top());
                for (std::size_t j = i + 1; j < entries.size(); ++j)
                    QVERIFY(!entries[i].intersects(entries[j]));
            }
            for (int axis = 0; axis < model.AxisCount(); ++axis) {
                const QString title = QString::fromStdString(model.Axis(axis).label);
                // The room for a title depends on its own band, so a short band leaves less for a
                // long title.
                const QSizeF box = AxisTitleBox(area, AxisBand(area, model, axis, device));
                const QFont font = AxisTitleFont(title, box, device);
                // Measured for the same device as the layout. Metrics for another resolution could
                // report a fit that the drawn text does not have.
                const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
                // boundingRect lays the text out in the box with the flags given and may return a
                // larger rectangle. It is larger exactly when the title does not fit.
                const QRectF needed = metrics.boundingRect(QRectF(QPointF(), box), kAxisTitleFlags, title);
                QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(), qPrintable(title));
            }
        }
        // Guards against a title that fits only because its label was shortened in the model.
        QVERIFY(QString::fromStdString(model.Axis(1).label).contains("Reac P3P"));
        dialog.accept();
    }
};

// Supplies main() with an application object and runs the private slots. The class with Q_OBJECT
// is defined in a source file, so its generated moc code has to be included at the end.
QTEST_MAIN(ChartWidgetsTest)
#include "ChartWidgetsTest.moc"
