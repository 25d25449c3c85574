// Wistrel's windows offscreen: the frame list, the Selected Frame dialog, the settings dialogs,
// and the monitor end to end against the simulated protocol monitor on a pseudo-terminal.
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <thread>
#include <unistd.h>

#include "Dnp3StreamSim.h"
#include "qt/Profile.h"
#include "qt/QtPromptService.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowPlacement.h"
#include "support/ModalDriver.h"
#include "support/PdfInfo.h"
#include "support/TempFolder.h"
#include "support/ToolbarSight.h"
#include "testing/ScriptedPromptService.h"
#include "testing/WriteFaults.h"
#include "wistrel/widgets/CCommSettingDlg.h"
#include "wistrel/widgets/CFrameList.h"
#include "wistrel/widgets/CLogBufferSetupDlg.h"
#include "wistrel/widgets/CMainFrame.h"
#include "wistrel/widgets/CMonitorBar.h"
#include "wistrel/widgets/COrvexView.h"
#include "wistrel/widgets/CSelectedFrameDlg.h"
#include "wistrel/widgets/CSplashScreen.h"

using namespace std::chrono_literals;
using wistrel::CMainFrame;

namespace {

void Feed(CMainFrame& frame, const dnp3sim::Bytes& bytes) { frame.Monitor().OnBytes(bytes); }

dnp3sim::Bytes Numbered(int sequence)
{
    dnp3sim::Bytes link = dnp3sim::LinkFrame(0xC9, static_cast<std::uint16_t>(sequence), 3);
    return dnp3sim::Envelope(static_cast<std::uint16_t>(sequence), link);
}

// The main window, counting the reports its port hands it (from the reader thread).
class ReportCountingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void OnPortError(const std::string& text, int portNumber) override
    {
        CMainFrame::OnPortError(text, portNumber);
        reports.fetch_add(1); // once the report is posted
    }
    std::atomic<int> reports{0};
};

// What the widgets show once their pending rows and text are drawn.
wistrel::CFrameList* List(CMainFrame& frame)
{
    frame.FrameBar()->Flush();
    return frame.FrameBar()->List();
}

QString ShownText(CMainFrame& frame)
{
    frame.View()->Flush();
    return frame.View()->ShownText();
}

// Three minimal frames (18-byte envelopes) numbered from `first`.
dnp3sim::Bytes ThreeMinimalFrames(int first)
{
    dnp3sim::Bytes bytes;
    for (int i = 0; i < 3; ++i) {
        const auto envelope = dnp3sim::Envelope(static_cast<std::uint16_t>(first + i), dnp3sim::MinimalFrame());
        bytes.insert(bytes.end(), envelope.begin(), envelope.end());
    }
    return bytes;
}

// 2000-09-21 14:05:09.042 UTC
platform::WallTime T0() { return platform::WallTime(std::chrono::milliseconds(969545109042LL)); }

// What the reader thread hands over for one read at `at`, the read before it at `previous`.
void HandOver(CMainFrame& frame, const dnp3sim::Bytes& bytes, platform::WallTime at, platform::WallTime previous,
              int baudRate = 9600)
{
    const wistrel::ReadStamp stamp{at, previous, platform::ByteTime(baudRate), bytes.size()};
    static_cast<wistrel::CommPortOwner&>(frame).OnPortBytes(bytes, std::span(&stamp, 1), 1);
}

// Where a click pages a scroll bar towards its end (or its start).
QPoint PageArea(QScrollBar* bar, bool towardsEnd)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option,
                         towardsEnd ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar)
        .center();
}

// Runs the application's event loop until the application ends; false when it did not end
// within 10 s or ended with an error.
bool RunsUntilTheApplicationEnds()
{
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
        hung = true;
        QApplication::exit(1);
    });
    watchdog.start(10000);
    const int result = QApplication::exec();
    return !hung && result == 0;
}

// What the window's backing store holds of a widget: what is on screen.
QImage OnScreen(QWidget* widget)
{
    const auto* store = dynamic_cast<const QImage*>(widget->window()->backingStore()->paintDevice());
    return store ? store->copy(QRect(widget->mapTo(widget->window(), QPoint()), widget->size())) : QImage();
}

// The area a widget repainted, from its paint events.
class PaintedArea final : public QObject {
public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
    int events = 0;
    long long pixels = 0;
};

// A window system may keep nothing of an area it asks a widget to paint (X11 moves scrolled
// pixels on the server and hands the paint its own older copy): this one puts a colour no widget
// draws into every area the widget is asked to paint on screen, so what the paint leaves alone shows.
class BlankedRepaints final : public QObject {
public:
    explicit BlankedRepaints(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !on)
            return false;
        auto* store = dynamic_cast<QImage*>(m_widget->window()->backingStore()->paintDevice());
        if (!store)
            return false;
        QPainter painter(store);
        const QPoint offset = m_widget->mapTo(m_widget->window(), QPoint());
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            painter.fillRect(r.translated(offset), Qt::magenta);
        return false;
    }
    bool on = true; // off while a grab paints elsewhere

private:
    QWidget* m_widget;
};

} // namespace

class WistrelWidgetsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_profileDir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scoped;

private slots:
    void initTestCase()
    {
        QVERIFY(m_profileDir.isValid());
        m_profile = std::make_unique<platform::Profile>(m_profileDir.filePath(QStringLiteral("Wistrel.ini")));
        m_scoped = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }
    void init() { m_prompts.Clear(); }

    void listShowsNewestFirstWithElevenColumns()
    {
        CMainFrame frame(*m_profile);
        for (int i = 1; i <= 3; ++i)
            Feed(frame, Numbered(i));
        wistrel::CFrameList* list = List(frame);
        QCOMPARE(list->ColumnCount(), 11);
        QCOMPARE(list->HeaderText(4), QStringLiteral("Data Link Function"));
        QCOMPARE(list->RowCount(), 3);
        QCOMPARE(list->Text(0, 0), QStringLiteral("3"));
        QCOMPARE(list->Text(2, 0), QStringLiteral("1"));
        QCOMPARE(list->Text(0, 4), QStringLiteral("REQUEST LINK STATUS"));
        QCOMPARE(list->Text(0, 10), QStringLiteral("***"));
        QVERIFY(ShownText(frame).contains(QStringLiteral("    05 64 05 C9 03 00 03 00")));
        QVERIFY(!ShownText(frame).contains(QLatin1Char('\r')));
        QVERIFY(frame.View()->Text().find("\r\n") != std::string::npos);
    }

    void listKeeps1000Rows()
    {
        CMainFrame frame(*m_profile);
        for (int i = 0; i < 1001; ++i)
            Feed(frame, Numbered(i));
        QCOMPARE(List(frame)->RowCount(), 1000);
        QCOMPARE(List(frame)->Text(0, 0), QStringLiteral("1000"));
        QCOMPARE(List(frame)->Text(999, 0), QStringLiteral("1"));
    }

    void rightClickRecallsTheFrameOfItsRow()
    {
        CMainFrame frame(*m_profile);
        for (int i = 1; i <= 120; ++i)
            Feed(frame, Numbered(i));
        List(frame);
        frame.FrameBar()->RecallRow(99);
        wistrel::CSelectedFrameDlg* dialog = frame.SelectedFrameDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("수신시각 : ") + List(frame)->Text(99, 1));
        QVERIFY(dialog->FrameText().contains(QStringLiteral("Destination(00021)")));
        auto* edit = dialog->findChild<QPlainTextEdit*>(QStringLiteral("c1006"));
        QVERIFY(edit && edit->isReadOnly());
        QVERIFY(edit->toPlainText().contains(QStringLiteral("Destination(00021)")));

        // the same dialog shows the next recall
        frame.FrameBar()->RecallRow(0);
        QCOMPARE(frame.SelectedFrameDialog(), dialog);
        QVERIFY(dialog->FrameText().contains(QStringLiteral("Destination(00120)")));

        // row 100 has no text: nothing changes
        frame.FrameBar()->RecallRow(100);
        QVERIFY(dialog->FrameText().contains(QStringLiteral("Destination(00120)")));

        // Esc closes it; the next recall makes a new one
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!frame.SelectedFrameDialog());
        frame.FrameBar()->RecallRow(5);
        QVERIFY(frame.SelectedFrameDialog());
    }

    // A right click on a row in sight recalls that row's frame however the list was scrolled:
    // the list keeps its place by row number while frames come in above, as a list control does.
    void rightClickRecallsItsRowAfterScrolling_data()
    {
        QTest::addColumn<QString>("scrolling");
        QTest::addColumn<bool>("duringCapture");
        for (const char* scrolling : {"wheel", "scroll bar", "keys"})
            for (const bool during : {true, false})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(scrolling), during ? "during a capture" : "after it")))
                    << QString::fromLatin1(scrolling) << during;
    }

    void rightClickRecallsItsRowAfterScrolling()
    {
        QFETCH(QString, scrolling);
        QFETCH(bool, duringCapture);
        CMainFrame frame(*m_profile);
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        wistrel::CFrameList* list = frame.FrameBar()->List();
        int sequence = 0;
        // frames as a busy line brings them: a few per refresh
        const auto capture = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                Feed(frame, Numbered(++sequence));
                if (sequence % 3 == 0)
                    frame.Refresh();
            }
            frame.Refresh();
            QApplication::processEvents();
        };
        // steps > 0 scroll towards older frames; the keys go back with Home
        const auto scroll = [&](int steps, int framesBetween) {
            if (scrolling == QLatin1String("keys") && steps < 0) {
                QTest::keyClick(list, Qt::Key_Home);
                capture(framesBetween);
                return;
            }
            for (int i = 0; i < std::abs(steps); ++i) {
                if (scrolling == QLatin1String("wheel")) {
                    const QPoint at = list->viewport()->rect().center();
                    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(),
                                      QPoint(0, steps > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                } else if (scrolling == QLatin1String("scroll bar")) {
                    QScrollBar* bar = list->verticalScrollBar();
                    list->SyncScrollBars(); // as it stands a second after the last rows came
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, PageArea(bar, steps > 0));
                } else {
                    QTest::keyClick(list, steps > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
                }
                capture(framesBetween);
            }
        };
        list->setFocus();
        capture(40);
        scroll(5, duringCapture ? 10 : 0);
        QVERIFY(list->FirstVisibleRow() > 0);
        capture(150); // the capture goes on while the older frames are looked at
        scroll(-15, duringCapture ? 10 : 0);

        const int row = list->FirstVisibleRow() + 2;
        QVERIFY2(row < wistrel::kHistorySize, qPrintable(QString::number(row)));
        const QPoint at = list->viewport()->mapTo(&frame, list->RowRect(row).center());
        QTest::mouseClick(frame.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTRY_VERIFY(frame.SelectedFrameDialog());
        QCOMPARE(frame.FrameBar()->SelectedRow(), row);
        QCOMPARE(list->CurrentRow(), row);
        QCOMPARE(frame.SelectedFrameDialog()->FrameText().toStdString(), frame.Monitor().History(row));
        QCOMPARE(frame.SelectedFrameDialog()->windowTitle(), QStringLiteral("수신시각 : ") + list->Text(row, 1));

        // the Menu key (a context menu event from the keyboard) and Shift+F10 recall the
        // highlighted row, wherever the rows in sight are
        for (const bool menuKey : {true, false}) {
            if (duringCapture)
                capture(4);
            frame.SelectedFrameDialog()->SetFrame(QString(), QString());
            if (menuKey) {
                QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), list->mapToGlobal(QPoint()));
                QApplication::sendEvent(list->viewport(), &key);
            } else {
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            }
            const int current = list->CurrentRow();
            QVERIFY(current >= 0 && current < wistrel::kHistorySize);
            QCOMPARE(frame.FrameBar()->SelectedRow(), current);
            QCOMPARE(frame.SelectedFrameDialog()->FrameText().toStdString(), frame.Monitor().History(current));
        }
    }

    // A click on the row cut off at the bottom of the list picks that row where it stands: the
    // list does not move under the pointer, and a right click recalls the frame of that row.
    void clickOnTheRowCutOffAtTheBottomKeepsTheListStill_data()
    {
        QTest::addColumn<bool>("leftClickFirst");
        QTest::newRow("right click") << false;
        QTest::newRow("left click, then right click") << true;
    }

    void clickOnTheRowCutOffAtTheBottomKeepsTheListStill()
    {
        QFETCH(bool, leftClickFirst);
        CMainFrame frame(*m_profile);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        wistrel::CFrameList* list = frame.FrameBar()->List();
        const int rowHeight = list->RowRect(0).height();
        // a list whose last row in sight is cut off
        for (int extra = 0; list->viewport()->height() % rowHeight < rowHeight / 3; ++extra) {
            QVERIFY(extra < rowHeight);
            frame.resize(800, 601 + extra);
            QApplication::processEvents();
        }
        for (int i = 1; i <= 300; ++i)
            Feed(frame, Numbered(i));
        frame.Refresh();
        QApplication::processEvents();
        const int first = list->FirstVisibleRow();
        const int row = first + list->viewport()->height() / rowHeight;
        QVERIFY(row < wistrel::kHistorySize);
        const QString number = list->Text(row, 0);
        const QPoint at = list->viewport()->mapTo(&frame, QPoint(60, list->viewport()->height() - 2));
        if (leftClickFirst) {
            QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QCOMPARE(list->CurrentRow(), row);
            QCOMPARE(list->FirstVisibleRow(), first);
        }
        QTest::mouseClick(frame.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTRY_VERIFY(frame.SelectedFrameDialog());
        QCOMPARE(list->FirstVisibleRow(), first);
        QCOMPARE(frame.FrameBar()->SelectedRow(), row);
        QCOMPARE(list->Text(row, 0), number);
        QCOMPARE(frame.SelectedFrameDialog()->FrameText().toStdString(), frame.Monitor().History(row));
        QCOMPARE(frame.SelectedFrameDialog()->windowTitle(), QStringLiteral("수신시각 : ") + list->Text(row, 1));
    }

    // Frames decoded and not shown yet go in above the rows in sight: a right click then recalls
    // the frame of the row that was clicked.
    void rightClickWhileFramesWaitRecallsTheRowClicked()
    {
        CMainFrame frame(*m_profile);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        for (int i = 1; i <= 10; ++i)
            Feed(frame, Numbered(i));
        wistrel::CFrameList* list = List(frame);
        const QString clicked = list->Text(2, 0);
        for (int i = 11; i <= 15; ++i)
            Feed(frame, Numbered(i)); // decoded, not shown
        const QPoint at = list->viewport()->mapTo(&frame, list->RowRect(2).center());
        QTest::mouseClick(frame.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTRY_VERIFY(frame.SelectedFrameDialog());
        QCOMPARE(frame.FrameBar()->SelectedRow(), 7);
        QCOMPARE(list->Text(7, 0), clicked);
        QCOMPARE(frame.SelectedFrameDialog()->FrameText().toStdString(), frame.Monitor().History(7));
    }

    // The list and the Selected Frame dialog give each frame the time its last byte came off
    // the line, not the time its batch was handed over.
    void framesOfOneBatchShowTheirOwnTimes()
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        platform::FakeClock clock(T0());
        CMainFrame frame(*m_profile, clock);
        clock.Advance(1s);
        const platform::WallTime previous = clock.WallNow();
        clock.Advance(60ms);
        HandOver(frame, ThreeMinimalFrames(1), clock.WallNow(), previous);
        clock.Advance(5ms); // the GUI thread takes the batch a little later
        frame.Refresh();
        wistrel::CFrameList* list = List(frame);
        QCOMPARE(list->RowCount(), 3);
        // the read at 10.102; the frames before the last ended 18 and 36 characters earlier
        QCOMPARE(list->Text(0, 1), QStringLiteral("14:05:10:102"));
        QCOMPARE(list->Text(1, 1), QStringLiteral("14:05:10:083"));
        QCOMPARE(list->Text(2, 1), QStringLiteral("14:05:10:064"));
        frame.FrameBar()->RecallRow(1);
        QVERIFY(frame.SelectedFrameDialog());
        QCOMPARE(frame.SelectedFrameDialog()->windowTitle(), QStringLiteral("수신시각 : 14:05:10:083"));
    }

    // A batch that comes 50 ms or more after the last refresh shows in the event-loop pass that
    // brings it, without waiting for a timer; one that comes sooner shows once the 50 ms are up.
    void batchesShowAtOnceButAtMostEvery50Ms()
    {
        platform::FakeClock clock(T0());
        CMainFrame frame(*m_profile, clock);
        wistrel::CFrameList* list = frame.FrameBar()->List();
        clock.Advance(1s);
        HandOver(frame, Numbered(1), clock.WallNow(), clock.WallNow());
        QCoreApplication::sendPostedEvents(); // the hand-over's one wake-up; no timer runs
        QCOMPARE(list->RowCount(), 1);

        clock.Advance(20ms);
        HandOver(frame, Numbered(2), clock.WallNow(), clock.WallNow());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list->RowCount(), 1); // 20 ms after the last refresh
        QTRY_COMPARE(list->RowCount(), 2);

        clock.Advance(50ms);
        HandOver(frame, Numbered(3), clock.WallNow(), clock.WallNow());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list->RowCount(), 3);
    }

    void bufferClearEmptiesViewListAndHistory()
    {
        CMainFrame frame(*m_profile);
        for (int i = 1; i <= 3; ++i)
            Feed(frame, Numbered(i));
        frame.findChild<QAction*>(QStringLiteral("a32779"))->trigger();
        QCOMPARE(List(frame)->RowCount(), 0);
        QVERIFY(ShownText(frame).isEmpty());
        QVERIFY(frame.Monitor().History(0).empty());
        frame.FrameBar()->RecallRow(-1);
        QVERIFY(!frame.SelectedFrameDialog());
    }

    void fullViewGoesToADatedLogWithAutoSave()
    {
        testsupport::TempFolder logs("wistrel-widget-logs");
        CMainFrame frame(*m_profile);
        frame.Settings() = {true, 1, logs.String()};
        while (frame.View()->Text().size() <= 1000)
            Feed(frame, Numbered(1));
        const std::string saved = frame.View()->Text();
        Feed(frame, dnp3sim::Bytes{0x5A});
        QCOMPARE(frame.View()->Text(), std::string("Sync/Nosie (0x5A)...\r\n"));
        QCOMPARE(ShownText(frame), QStringLiteral("Sync/Nosie (0x5A)...\n"));
        QCOMPARE(logs.EntryCount(), std::size_t{1});
        const auto entry = *std::filesystem::directory_iterator(logs.Path());
        QVERIFY(wistrel::IsLogFileName(entry.path().filename().string()));
        QCOMPARE(logs.Read(entry.path().filename().string()), saved + std::string(1, '\0'));
    }

    void logSaveFailureIsShown()
    {
        CMainFrame frame(*m_profile);
        frame.Settings() = {true, 1, "/nonexistent/wistrel/logs"};
        while (frame.View()->Text().size() <= 1000)
            Feed(frame, Numbered(1));
        Feed(frame, Numbered(2));
        QCOMPARE(m_prompts.LastText(), std::string("FILE ERROR: All or part of the path is invalid."));
    }

    // A notice that comes while a dialog is open (the failed auto-save while Comm. Setup is up)
    // belongs to the main window: it stays when the dialog closes, until it is read.
    void aFailedAutoSaveNoticeOutlivesTheDialogOpenAtTheTime()
    {
        testsupport::TempFolder logs("wistrel-notice");
        platform::ScopedWriteFailure full(0, "Wistrel-");
        CMainFrame frame(*m_profile);
        platform::QtPromptService boxes(&frame);
        platform::ScopedPrompts scoped(boxes);
        frame.Settings() = {true, 1, logs.String()};
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        int sequence = 0;
        while (frame.View()->Text().size() <= 1000)
            Feed(frame, Numbered(++sequence));
        QPointer<QMessageBox> notice;
        testsupport::WhenModalOf<wistrel::CCommSettingDlg>([&](wistrel::CCommSettingDlg* dialog) {
            Feed(frame, Numbered(++sequence)); // the save that fails
            notice = frame.findChild<QMessageBox*>();
            dialog->reject();
        });
        frame.findChild<QAction*>(QStringLiteral("a32772"))->trigger();
        QApplication::processEvents();
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("FILE ERROR: The disk is full."));
        QCOMPARE(notice->parentWidget(), &frame);
        QVERIFY(notice->isVisible());
        QVERIFY(!notice->isModal());
        notice->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!notice);
    }

    // A log save that meets a full disk: one box, which waits for nothing; auto-save stops, the
    // status bar says why and the view keeps its text. Frames go on coming with no second box and
    // no second save, until Buffer Setup turns auto-save on again: then the kept text goes whole
    // into one log.
    void fullDiskStopsAutoSaveWithOneBox()
    {
        testsupport::TempFolder logs("wistrel-full-disk");
        auto full = std::make_unique<platform::ScopedWriteFailure>(0, "Wistrel-");
        CMainFrame frame(*m_profile);
        frame.Settings() = {true, 1, logs.String()};
        int sequence = 0;
        while (frame.View()->Text().size() <= 1000)
            Feed(frame, Numbered(++sequence));
        const std::string before = frame.View()->Text();
        Feed(frame, Numbered(++sequence));
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"FILE ERROR: The disk is full."});
        QCOMPARE(m_prompts.Notices().size(), std::size_t{1});
        QCOMPARE(m_prompts.Notices()[0].icon, platform::PromptIcon::Error);
        QVERIFY(!frame.Settings().autoSave);
        QCOMPARE(frame.AutoSaveState(),
                 QStringLiteral("Auto Buffer Save is off: FILE ERROR: The disk is full. The view keeps the text."));
        QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("autoSaveState"))->isHidden());

        for (int i = 0; i < 50; ++i)
            Feed(frame, Numbered(++sequence));
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});
        QCOMPARE(full->Failures(), 1);
        QCOMPARE(logs.EntryCount(), std::size_t{0});
        QVERIFY(frame.View()->Text().size() > before.size() + 50 * 100);
        QVERIFY(frame.View()->Text().rfind(before, 0) == 0);
        QVERIFY(ShownText(frame).startsWith(QString::fromStdString(before).remove(QLatin1Char('\r'))));

        // room again; Buffer Setup turns it on: the next append saves everything kept
        full.reset();
        const std::string kept = frame.View()->Text();
        testsupport::WhenModalOf<wistrel::CLogBufferSetupDlg>([&](wistrel::CLogBufferSetupDlg* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("c1011"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("c1012"))->setText(QString::fromStdString(logs.String()));
            dialog->accept();
        });
        frame.OnBufferSetup();
        QVERIFY(frame.Settings().autoSave);
        QVERIFY(frame.AutoSaveState().isEmpty());
        QVERIFY(frame.findChild<QLabel*>(QStringLiteral("autoSaveState"))->isHidden());
        Feed(frame, dnp3sim::Bytes{0x5A});
        QCOMPARE(frame.View()->Text(), std::string("Sync/Nosie (0x5A)...\r\n"));
        QCOMPARE(logs.EntryCount(), std::size_t{1});
        const auto entry = *std::filesystem::directory_iterator(logs.Path());
        QCOMPARE(logs.Read(entry.path().filename().string()), kept + std::string(1, '\0'));
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});
    }

    // The same against the simulated control at 115200 baud, on real message boxes: the box is
    // not modal, so Stop and Exit get through while it is up and after its OK, and no box
    // follows it while the capture goes on.
    void fullDiskLeavesStopAndExitWorking_data()
    {
        QTest::addColumn<bool>("exitWhileUp");
        QTest::newRow("exit while the box is up") << true;
        QTest::newRow("exit after its OK") << false;
    }

    void fullDiskLeavesStopAndExitWorking()
    {
        QFETCH(bool, exitWhileUp);
        dnp3sim::StreamOptions options;
        options.baudRate = 115200;
        dnp3sim::Dnp3StreamSim sim(options);
        std::string error;
        QVERIFY2(sim.Start(error), error.c_str());
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device5"),
                               QString::fromStdString(sim.DevicePath()));
        testsupport::TempFolder logs("wistrel-full-disk");
        platform::ScopedWriteFailure full(0, "Wistrel-");
        auto* frame = new CMainFrame(*m_profile);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        platform::QtPromptService boxes(frame);
        platform::ScopedPrompts scoped(boxes);
        // a box that holds the program in its own event loop is noted, the line closed and the box
        // answered, so that this test ends either way
        bool modal = false;
        QTimer modalWatch;
        connect(&modalWatch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                modal = true;
                frame->Monitor().Port().ClosePort();
                box->button(QMessageBox::Ok)->click();
            }
        });
        modalWatch.start(50);
        const auto boxesUp = [] {
            QList<QMessageBox*> up;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    up << box;
            return up;
        };
        const auto frames = [&] { return frame->Monitor().Assembler().Counters().frames; };
        frame->Settings() = {true, 1, logs.String()};
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        frame->ApplyCommSetting(5, {115200, 'N', 8, 1});
        QVERIFY(frame->IsPortOpen());
        QAction* start = frame->findChild<QAction*>(QStringLiteral("a32773"));
        QAction* stop = frame->findChild<QAction*>(QStringLiteral("a32774"));
        start->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!boxesUp().isEmpty() || modal, 10000);
        QVERIFY(!modal);
        QPointer<QMessageBox> box = boxesUp().front();
        QCOMPARE(box->text(), QStringLiteral("FILE ERROR: The disk is full."));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!frame->AutoSaveState().isEmpty());

        // the capture goes on with the box up: no second box, no second save
        auto seen = frames();
        QTRY_VERIFY_WITH_TIMEOUT(frames() >= seen + 20, 10000);
        QCOMPARE(boxesUp().size(), qsizetype{1});
        QCOMPARE(full.Failures(), 1);
        stop->trigger();
        QVERIFY(sim.WaitCommands(2, 2s));
        QCOMPARE(sim.Commands()[1].bytes, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x6E, 0x00}));
        if (!exitWhileUp) {
            start->trigger();
            QVERIFY(sim.WaitCommands(3, 2s));
            box->button(QMessageBox::Ok)->click();
            QTRY_VERIFY(!box);
            seen = frames();
            QTRY_VERIFY_WITH_TIMEOUT(frames() >= seen + 20, 10000);
            QVERIFY(boxesUp().isEmpty());
            QCOMPARE(full.Failures(), 1);
            stop->trigger();
            QVERIFY(sim.WaitCommands(4, 2s));
            QCOMPARE(sim.Commands()[3].bytes, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x6E, 0x00}));
        }

        QPointer<CMainFrame> alive(frame);
        QTimer::singleShot(0, frame->findChild<QAction*>(QStringLiteral("a57665")), &QAction::trigger);
        QVERIFY2(RunsUntilTheApplicationEnds(), "the application did not end after Exit");
        QVERIFY(!alive);
        QVERIFY(!box);
        QVERIFY(!modal);
        QCOMPARE(full.Failures(), 1);
    }

    void commSettingDialogListsPortsAndReadsTheChoice()
    {
        wistrel::CCommSettingDlg dialog(QStringLiteral("이전 설정 없음"), {"COM1", "COM10", "COM2"});
        auto* ports = dialog.findChild<QComboBox*>(QStringLiteral("c1001"));
        QStringList items;
        for (int i = 0; i < ports->count(); ++i)
            items << ports->itemText(i);
        QCOMPARE(items, (QStringList{"COM1", "COM10", "COM2", "사용안함"}));
        QCOMPARE(ports->currentText(), QStringLiteral("COM1"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("c1002"))->currentText(), QStringLiteral("19200"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("c1009"))->text(), QStringLiteral("이전 설정 없음"));
        ports->setCurrentText(QStringLiteral("COM10"));
        dialog.findChild<QComboBox*>(QStringLiteral("c1002"))->setCurrentText(QStringLiteral("9600"));
        dialog.findChild<QComboBox*>(QStringLiteral("c1003"))->setCurrentText(QStringLiteral("Even"));
        dialog.findChild<QComboBox*>(QStringLiteral("c1004"))->setCurrentText(QStringLiteral("7"));
        dialog.findChild<QComboBox*>(QStringLiteral("c1005"))->setCurrentText(QStringLiteral("2"));
        dialog.accept();
        QCOMPARE(dialog.PortNumber(), 10);
        QCOMPARE(dialog.BaudRate(), 9600);
        QCOMPARE(dialog.Parity(), 'E');
        QCOMPARE(dialog.DataBits(), 7);
        QCOMPARE(dialog.StopBits(), 2);

        wistrel::CCommSettingDlg none(QString(), {});
        auto* empty = none.findChild<QComboBox*>(QStringLiteral("c1001"));
        QCOMPARE(empty->count(), 2);
        QCOMPARE(empty->itemText(1), QStringLiteral("포트없음"));
        QVERIFY(!empty->isEnabled());
        none.accept();
        QCOMPARE(none.PortNumber(), 255);
    }

    void logBufferSetupValidatesTheSize()
    {
        for (const char* bad : {"0", "1001", "abc"}) {
            m_prompts.Clear();
            wistrel::CLogBufferSetupDlg dialog(100, QStringLiteral("C:"), false);
            dialog.findChild<QLineEdit*>(QStringLiteral("c1010"))->setText(QString::fromLatin1(bad));
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(m_prompts.LastText(), std::string("Please enter an integer between 1 and 1000."));
        }
        wistrel::CLogBufferSetupDlg ticked(100, QString(), false);
        QVERIFY(!ticked.findChild<QLineEdit*>(QStringLiteral("c1012"))->isEnabled());
        QTest::mouseClick(ticked.findChild<QCheckBox*>(QStringLiteral("c1011")), Qt::LeftButton);
        QVERIFY(ticked.findChild<QLineEdit*>(QStringLiteral("c1012"))->isEnabled());
        ticked.accept();
        QCOMPARE(ticked.result(), int(QDialog::Accepted));
        QVERIFY(!ticked.AutoSave()); // ticked with an empty location: off
    }

    // The buffer size field keeps every character typed; OK and Enter take its whole text as one
    // whole number from 1 to 1000 or refuse it with the field's message (the dialog stays, the
    // text as typed); Escape and the close box take nothing.
    void bufferSizeIsTakenWholeOrNotAtAll()
    {
        const struct {
            const char* name;
            bool accepts; // the way out asks for the text to be taken
            std::function<void(QDialog*, QLineEdit*)> leave;
        } waysOut[] = {
            {"OK", true,
             [](QDialog* d, QLineEdit*) {
                 QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("c1")), Qt::LeftButton);
             }},
            {"Enter", true, [](QDialog*, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }},
            {"Escape", false, [](QDialog*, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Escape); }},
            {"close box", false, [](QDialog* d, QLineEdit*) { d->close(); }},
        };
        const struct {
            const char* keys;
            int value; // 0: refused
        } typed[] = {
            {"12,5", 0}, {"4-11", 0}, {"1 5", 0}, {"1e2", 0}, {"0x10", 0},  {"5.0", 0},     {"0", 0},
            {"1001", 0}, {"-3", 0},   {"+3", 3},  {"007", 7}, {" 12 ", 12}, {"1000", 1000},
        };
        CMainFrame frame(*m_profile);
        for (const auto& way : waysOut)
            for (const auto& t : typed) {
                const QString keys = QString::fromLatin1(t.keys);
                const QString what = QStringLiteral("%1, %2").arg(keys, way.name);
                frame.Settings().maxBufferKB = 100;
                m_prompts.Clear();
                QString shown;
                bool stayed = false;
                testsupport::WhenModalOf<wistrel::CLogBufferSetupDlg>([&](wistrel::CLogBufferSetupDlg* dialog) {
                    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("c1010"));
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClick(field, Qt::Key_Delete);
                    QTest::keyClicks(field, keys);
                    way.leave(dialog, field);
                    shown = field->text();
                    stayed = dialog->isVisible();
                    if (stayed)
                        dialog->reject();
                });
                frame.OnBufferSetup();
                QVERIFY2(shown == keys, qPrintable(what + QStringLiteral(": the field shows ") + shown));
                const bool refused = way.accepts && t.value == 0;
                QVERIFY2(stayed == refused, qPrintable(what));
                QVERIFY2(m_prompts.Texts() ==
                             (refused ? std::vector<std::string>{"Please enter an integer between 1 and 1000."}
                                      : std::vector<std::string>{}),
                         qPrintable(what));
                QVERIFY2(frame.Settings().maxBufferKB == (way.accepts && t.value ? t.value : 100), qPrintable(what));
            }
    }

    void bufferSetupCommandStoresTheSettings()
    {
        CMainFrame frame(*m_profile);
        testsupport::WhenModalOf<wistrel::CLogBufferSetupDlg>([](wistrel::CLogBufferSetupDlg* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("c1010"))->setText(QStringLiteral("5"));
            dialog->findChild<QCheckBox*>(QStringLiteral("c1011"))->click();
            dialog->findChild<QLineEdit*>(QStringLiteral("c1012"))->setText(QStringLiteral("/tmp/wistrel-logs"));
            dialog->accept();
        });
        frame.OnBufferSetup();
        QCOMPARE(frame.Settings().maxBufferKB, 5);
        QVERIFY(frame.Settings().autoSave);
        QCOMPARE(frame.Settings().folder, std::string("/tmp/wistrel-logs"));

        testsupport::WhenModalOf<wistrel::CLogBufferSetupDlg>([](wistrel::CLogBufferSetupDlg* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("c1011"))->click();
            dialog->accept();
        });
        frame.OnBufferSetup();
        QVERIFY(!frame.Settings().autoSave);
        QCOMPARE(frame.Settings().folder, std::string("C:"));
    }

    void portThatCannotBeSetIsAFailure()
    {
        CMainFrame frame(*m_profile);
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device7"),
                               QStringLiteral("/dev/wistrel-none"));
        frame.ApplyCommSetting(7, {19200, 'N', 8, 1});
        QVERIFY(!frame.IsPortOpen());
        QCOMPARE(frame.SettingText(), QStringLiteral("포트 설정 실패"));
        QVERIFY(m_prompts.LastText().rfind("포트를 설정할 수 없습니다", 0) == 0);
        QCOMPARE(m_prompts.Shown().back().caption, std::string("DNP3 Wistrel"));
        QVERIFY(!frame.findChild<QAction*>(QStringLiteral("a32773"))->isEnabled());
    }

    void monitorsTheSimulatedControlEndToEnd()
    {
        dnp3sim::StreamOptions options;
        options.baudRate = 115200;
        dnp3sim::Dnp3StreamSim sim(options);
        std::string error;
        QVERIFY2(sim.Start(error), error.c_str());
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device1"),
                               QString::fromStdString(sim.DevicePath()));
        CMainFrame frame(*m_profile);
        testsupport::WhenModalOf<wistrel::CCommSettingDlg>([](wistrel::CCommSettingDlg* dialog) {
            dialog->findChild<QComboBox*>(QStringLiteral("c1001"))->setCurrentText(QStringLiteral("COM1"));
            dialog->findChild<QComboBox*>(QStringLiteral("c1002"))->setCurrentText(QStringLiteral("115200"));
            dialog->accept();
        });
        frame.findChild<QAction*>(QStringLiteral("a32772"))->trigger();
        QVERIFY(frame.IsPortOpen());
        QCOMPARE(frame.SettingText(), QStringLiteral("COM1, 115200, N, 8, 1"));
        QAction* start = frame.findChild<QAction*>(QStringLiteral("a32773"));
        QVERIFY(start->isEnabled());
        start->trigger();
        QVERIFY(sim.WaitCommands(1, 2s));
        QCOMPARE(sim.Commands()[0].bytes, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x6D, 0x00}));
        QTRY_VERIFY_WITH_TIMEOUT(List(frame)->RowCount() >= 12, 10000);
        frame.findChild<QAction*>(QStringLiteral("a32774"))->trigger();
        QVERIFY(sim.WaitCommands(2, 2s));
        QCOMPARE(sim.Commands()[1].bytes, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x6E, 0x00}));
        QVERIFY(sim.WaitIdle(2s));
        const auto sent = sim.EnvelopesSent();
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<std::uint64_t>(List(frame)->RowCount()), sent, 5000);

        // newest first, numbered as sent, decoded as the frames that were sent
        const auto frames = sim.FramesSent();
        for (int row = 0; row < List(frame)->RowCount(); ++row)
            QCOMPARE(List(frame)->Text(row, 0), QString::number(static_cast<int>(sent) - 1 - row));
        const auto expected = wistrel::DecodeFrame(frames.back());
        QCOMPARE(List(frame)->Text(0, 4), QString::fromStdString(expected.columns[4]));
        QCOMPARE(List(frame)->Text(0, 9), QString::fromStdString(expected.columns[9]));
        QCOMPARE(frame.Monitor().Assembler().Counters().syncRejects, std::uint64_t{0});
        QCOMPARE(sim.StrayBytes(), std::uint64_t{0});

        // the Selected Frame dialog carries the receive time of its row
        wistrel::CFrameList* list = List(frame);
        list->ScrollToRow(1);
        const QPoint at = list->RowRect(1).center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &rightClick);
        QVERIFY(frame.SelectedFrameDialog());
        QCOMPARE(frame.FrameBar()->SelectedRow(), 1);
        QCOMPARE(frame.SelectedFrameDialog()->FrameText().toStdString(), frame.Monitor().History(1));
        const QString time = List(frame)->Text(1, 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d$")).match(time).hasMatch());
        QCOMPARE(frame.SelectedFrameDialog()->windowTitle(), QStringLiteral("수신시각 : ") + time);

        // closing with the port open sends Stop before the port closes
        start->trigger();
        QVERIFY(sim.WaitCommands(3, 2s));
        frame.close();
        QVERIFY(sim.WaitCommands(4, 2s));
        QCOMPARE(sim.Commands()[3].bytes, (std::array<std::uint8_t, 4>{0x00, 0x00, 0x6E, 0x00}));
        QVERIFY(!frame.IsPortOpen());
    }

    void choosingNoPortClosesTheOpenOne()
    {
        dnp3sim::Dnp3StreamSim sim;
        std::string error;
        QVERIFY2(sim.Start(error), error.c_str());
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device2"),
                               QString::fromStdString(sim.DevicePath()));
        CMainFrame frame(*m_profile);
        frame.ApplyCommSetting(2, {19200, 'N', 8, 1});
        QVERIFY(frame.IsPortOpen());
        QVERIFY(frame.Monitor().Port().IsMonitoring());
        // Cancel keeps it running
        testsupport::WhenModalOf<wistrel::CCommSettingDlg>([](wistrel::CCommSettingDlg* dialog) { dialog->reject(); });
        frame.OnCommSetup();
        QVERIFY(frame.IsPortOpen());
        frame.ApplyCommSetting(255, {});
        QVERIFY(!frame.IsPortOpen());
        QVERIFY(!frame.Monitor().Port().IsOpen());
        QCOMPARE(frame.SettingText(), QStringLiteral("이전 설정 없음"));
    }

    // A port that fails under the reader thread is reported on the GUI thread.
    void readerThreadErrorIsShownOnTheGuiThread()
    {
        int master = -1, slave = -1;
        char name[256] = {};
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device3"), QString::fromLatin1(name));
        CMainFrame frame(*m_profile);
        frame.ApplyCommSetting(3, {19200, 'N', 8, 1});
        QVERIFY(frame.IsPortOpen());
        std::atomic<bool> onGuiThread{true};
        m_prompts.SetObserver([&](const platform::Prompt&) {
            if (QThread::currentThread() != qApp->thread())
                onGuiThread = false;
        });
        ::close(slave);
        ::close(master); // the line is gone: the next read fails
        QTRY_VERIFY_WITH_TIMEOUT(!m_prompts.Texts().empty(), 5000);
        m_prompts.SetObserver(nullptr);
        QVERIFY(onGuiThread.load());
        const platform::Prompt shown = m_prompts.Shown().front();
        QVERIFY(shown.text.rfind("WARNING:  ReadFile() Failed with the following error: \n", 0) == 0);
        // the reason is the line hanging up, not an error number left from elsewhere
        QVERIFY2(shown.text.find("hung up") != std::string::npos, shown.text.c_str());
        QVERIFY(shown.text.find("\nPort: 3\n") != std::string::npos);
        QCOMPARE(shown.caption, std::string("Application Error"));
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});

        // the port counts as closed until Comm. Setup opens one again
        QAction* start = frame.findChild<QAction*>(QStringLiteral("a32773"));
        QVERIFY(!frame.IsPortOpen() && !start->isEnabled());
        QVERIFY(!frame.Monitor().Port().IsOpen());
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device3"), QString::fromLatin1(name));
        frame.ApplyCommSetting(3, {19200, 'N', 8, 1});
        QVERIFY(frame.IsPortOpen() && start->isEnabled());
        frame.ApplyCommSetting(255, {});
        ::close(slave);
        ::close(master);
    }

    // The line lost under a capture: its one box, then the port counts as closed, and Exit ends the
    // program. Or Exit comes while the report of the loss is still on its way, the port still open:
    // the closed window shows no box for it, and the Stop it sends to the lost line is no second
    // report. Either way the program ends, on real message boxes.
    void exitAfterALostLineEndsTheProgram_data()
    {
        QTest::addColumn<bool>("lossShownFirst");
        QTest::newRow("the loss shown, then Exit") << true;
        QTest::newRow("Exit before the loss is shown") << false;
    }
    void exitAfterALostLineEndsTheProgram()
    {
        QFETCH(bool, lossShownFirst);
        int master = -1, slave = -1;
        char name[256] = {};
        QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        m_profile->WriteString(QStringLiteral("Communication"), QStringLiteral("Device4"), QString::fromLatin1(name));
        auto frame = std::make_unique<ReportCountingFrame>(*m_profile);
        platform::QtPromptService boxes(frame.get());
        platform::ScopedPrompts scoped(boxes);
        QStringList shown;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    shown << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
        });
        answerer.start(20);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        frame->ApplyCommSetting(4, {115200, 'N', 8, 1});
        QVERIFY(frame->IsPortOpen());
        QAction* start = frame->findChild<QAction*>(QStringLiteral("a32773"));
        QAction* stop = frame->findChild<QAction*>(QStringLiteral("a32774"));
        QAction* exit = frame->findChild<QAction*>(QStringLiteral("a57665"));
        start->trigger();
        // the capture runs: the control has the start command
        std::string received;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     char bytes[16];
                                     const ssize_t n = ::read(master, bytes, sizeof bytes);
                                     if (n > 0)
                                         received.append(bytes, static_cast<std::size_t>(n));
                                     return received.size() >= 4;
                                 }()),
                                 5000);
        const auto loseTheLine = [&] {
            ::close(slave);
            ::close(master); // the line's far side ends
        };
        bool openAtExit = false;
        if (lossShownFirst) {
            loseTheLine();
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
            QApplication::processEvents();
            QVERIFY2(shown.size() == 1, qPrintable(shown.join(QStringLiteral("|"))));
            QVERIFY2(shown[0].contains(QStringLiteral("ReadFile() Failed")) &&
                         shown[0].contains(QStringLiteral("hung up")),
                     qPrintable(shown[0]));
            QTRY_VERIFY(!frame->IsPortOpen());
            QVERIFY(!start->isEnabled() && !stop->isEnabled());
            QTimer::singleShot(0, exit, &QAction::trigger);
        } else {
            // the window takes nothing from the event queue between the report and Exit
            QTimer::singleShot(0, frame.get(), [&] {
                loseTheLine();
                const auto deadline = std::chrono::steady_clock::now() + 5s;
                while (frame->reports.load() == 0 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                openAtExit = frame->IsPortOpen();
                exit->trigger();
            });
        }

        QVERIFY2(RunsUntilTheApplicationEnds(), "the application did not end after Exit");
        QApplication::processEvents(); // what is still on its way reaches the closed window now
        QVERIFY(!frame->isVisible());
        QCOMPARE(frame->reports.load(), 1);
        QVERIFY2(shown.size() == (lossShownFirst ? 1 : 0), qPrintable(shown.join(QStringLiteral("|"))));
        if (!lossShownFirst)
            QVERIFY(openAtExit);
    }

    void splashShowsOnceAndAKeyRemovesIt()
    {
        CMainFrame frame(*m_profile);
        frame.show();
        wistrel::CSplashScreen::EnableSplashScreen(false);
        wistrel::CSplashScreen::ShowSplashScreen(&frame);
        QVERIFY(!wistrel::CSplashScreen::IsShown());
        wistrel::CSplashScreen::EnableSplashScreen(true);
        wistrel::CSplashScreen::ShowSplashScreen(&frame);
        QVERIFY(wistrel::CSplashScreen::IsShown());
        QTest::keyClick(&frame, Qt::Key_A);
        QVERIFY(!wistrel::CSplashScreen::IsShown());
        wistrel::CSplashScreen::ShowSplashScreen(&frame);
        QVERIFY(!wistrel::CSplashScreen::IsShown());
    }

    // A busy line: what is on screen moves by pixels; only the lines and rows that came are drawn.
    void newTextAndRowsRepaintOnlyWhatCame()
    {
        CMainFrame frame(*m_profile);
        frame.resize(1000, 900); // a view of many more lines than a frame brings
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        for (int i = 1; i <= 40; ++i)
            Feed(frame, Numbered(i));
        frame.Refresh();
        QApplication::processEvents();
        QWidget* viewport = frame.View()->viewport();
        QWidget* listport = frame.FrameBar()->List()->viewport();
        QVERIFY(frame.View()->FirstVisibleLine() > 0); // the view is full and shows its end
        PaintedArea view(viewport), list(listport);
        Feed(frame, dnp3sim::Bytes{0x5A}); // one line of text, no row
        Feed(frame, Numbered(41));         // 11 lines and a row
        frame.Refresh();
        QTRY_VERIFY(view.events > 0 && list.events > 0);
        QApplication::processEvents();
        const QFontMetrics metrics(frame.View()->font());
        const long long viewRows = view.pixels / viewport->width() / metrics.lineSpacing();
        QVERIFY2(viewRows <= 14, qPrintable(QString::number(viewRows)));
        QVERIFY2(view.pixels * 2 < static_cast<long long>(viewport->width()) * viewport->height(),
                 qPrintable(QString::number(view.pixels)));
        const long long listRows = list.pixels / listport->width() / frame.FrameBar()->List()->RowRect(0).height();
        QVERIFY2(listRows <= 2, qPrintable(QString::number(listRows)));
        QCOMPARE(List(frame)->Text(0, 0), QStringLiteral("41"));
        QVERIFY(ShownText(frame).endsWith(QStringLiteral("Sync/Nosie (0x5A)...\n") +
                                          QString::fromStdString(frame.Monitor().History(0))
                                              .remove(QLatin1Char('\r'))
                                              .prepend(QString::fromLatin1(wistrel::CFrameCapture::kSeparator))));
    }

    // A refresh on a busy line draws only what changed on screen: a line or the repeating cells
    // of a row that stand in their place as they are (the same traffic again) are left alone,
    // and a new line or row is drawn only as far as text reaches in its place, now or before:
    // the rest of the width, background already, is not painted again. (A mark put into the
    // backing store stands for what is left alone, so the test can see it.)
    void refreshDrawsOnlyWhatChanged()
    {
        CMainFrame frame(*m_profile);
        frame.resize(1600, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        int sequence = 0;
        bool sameTraffic = true;
        const auto refresh = [&] {
            for (int i = 0; i < 3; ++i, ++sequence)
                Feed(frame, sameTraffic
                                ? dnp3sim::Envelope(static_cast<std::uint16_t>(sequence), dnp3sim::MinimalFrame())
                                : Numbered(sequence));
            frame.Refresh();
            QApplication::processEvents();
        };
        auto* store = dynamic_cast<QImage*>(frame.backingStore()->paintDevice());
        QVERIFY(store);
        wistrel::CFrameList* list = frame.FrameBar()->List();
        QWidget* view = frame.View()->viewport();
        QWidget* rows = list->viewport();
        const auto mark = [&](const QRect& area) {
            QPainter painter(store);
            painter.fillRect(area, Qt::red);
        };
        const auto red = [&](const QRect& area) {
            int other = 0;
            for (int y = area.top(); y <= area.bottom(); y += 3)
                for (int x = area.left(); x <= area.right(); x += 5)
                    other += store->pixelColor(x, y) != QColor(Qt::red);
            return other == 0;
        };
        const int repeating = list->Header()->sectionViewportPosition(2);
        const QRect wholeView(view->mapTo(&frame, QPoint()), view->size());
        const QRect repeatingCells(rows->mapTo(&frame, QPoint(repeating, 0)),
                                   QSize(rows->width() - repeating, rows->height()));
        const QRect numberAndTime(rows->mapTo(&frame, QPoint()), QSize(repeating, 3 * list->RowRect(0).height()));

        for (int i = 0; i < 20; ++i)
            refresh();
        mark(wholeView);
        mark(repeatingCells);
        mark(numberAndTime);
        const int firstLine = frame.View()->FirstVisibleLine();
        PaintedArea listPainted(rows);
        refresh();
        QVERIFY(listPainted.events > 0);
        QVERIFY(frame.View()->FirstVisibleLine() > firstLine); // the view moved on to the frames that came
        // at most the line the text ended on (it gets the next frame's separator) and the one at the
        // bottom, in part out of sight, are drawn again; the others stand as they were
        const int lineHeight = QFontMetrics(frame.View()->font()).lineSpacing();
        int drawnLines = 0;
        for (int top = 0; top < view->height(); top += lineHeight)
            drawnLines += !red(QRect(wholeView.left(), wholeView.top() + top, wholeView.width(),
                                     std::min(lineHeight, view->height() - top)));
        QVERIFY2(drawnLines <= 2, qPrintable(QString::number(drawnLines)));
        QVERIFY(red(repeatingCells));
        QCOMPARE(store->pixelColor(numberAndTime.center()), rows->palette().color(QPalette::Base));

        sameTraffic = false;
        for (int i = 0; i < 20; ++i)
            refresh();
        const int text = list->Header()->length();
        const QRect viewRight(view->mapTo(&frame, QPoint(view->width() / 2, 0)),
                              QSize(view->width() / 2, view->height()));
        const QRect listRight(rows->mapTo(&frame, QPoint(text, 0)), QSize(rows->width() - text, rows->height()));
        QVERIFY(viewRight.width() > 100 && listRight.width() > 100);
        mark(viewRight);
        mark(listRight);
        mark(wholeView.adjusted(0, 0, -viewRight.width(), 0));
        refresh();
        QVERIFY(red(viewRight));
        QVERIFY(red(listRight));
        QVERIFY(!red(wholeView.adjusted(0, 0, -viewRight.width(), 0))); // the new lines were drawn
    }

    // When the buffer drops its text the view starts again at the top over what it showed: what
    // it shows is then still exactly its text, whatever the window system kept of the areas it
    // repaints, during the capture and after it, in small and large windows and buffers.
    void viewShowsItsTextAfterTheBufferDropsIt_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bufferKB");
        QTest::addColumn<int>("framesPerRefresh");
        QTest::addColumn<bool>("minimal");
        QTest::newRow("800x600, 5 KB, one frame at a time") << QSize(800, 600) << 5 << 1 << false;
        QTest::newRow("800x600, 1 KB, minimal frames") << QSize(800, 600) << 1 << 2 << true;
        QTest::newRow("1280x1024, 100 KB, minimal frames") << QSize(1280, 1024) << 100 << 4 << true;
        QTest::newRow("1920x1080, 20 KB, mixed frames") << QSize(1920, 1080) << 20 << 3 << false;
    }

    void viewShowsItsTextAfterTheBufferDropsIt()
    {
        QFETCH(QSize, size);
        QFETCH(int, bufferKB);
        QFETCH(int, framesPerRefresh);
        QFETCH(bool, minimal);
        CMainFrame frame(*m_profile);
        frame.Settings().maxBufferKB = bufferKB;
        frame.resize(size);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        wistrel::COrvexView* view = frame.View();
        QWidget* viewport = view->viewport();
        QWidget* listport = frame.FrameBar()->List()->viewport();
        BlankedRepaints blankedView(viewport), blankedList(listport);
        const auto samples = dnp3sim::SampleFrames();
        int sequence = 0, drops = 0, compared = 0;
        const auto sameAsAFullRepaint = [&](const char* when) {
            blankedView.on = blankedList.on = false;
            for (QWidget* port : {viewport, listport}) {
                const QImage shown = OnScreen(port).convertToFormat(QImage::Format_RGB32);
                const QImage full = port->grab().toImage().convertToFormat(QImage::Format_RGB32);
                if (shown != full)
                    return QStringLiteral("%1 %2, %3 drops, frame %4")
                        .arg(port->parentWidget()->objectName(), QLatin1String(when))
                        .arg(drops)
                        .arg(sequence);
            }
            blankedView.on = blankedList.on = true;
            ++compared;
            return QString();
        };
        while (drops < 4) {
            const std::size_t before = view->Text().size();
            for (int i = 0; i < framesPerRefresh; ++i, ++sequence)
                Feed(frame, dnp3sim::Envelope(static_cast<std::uint16_t>(sequence),
                                              minimal ? dnp3sim::MinimalFrame()
                                                      : samples[static_cast<std::size_t>(sequence) % samples.size()]));
            drops += view->Text().size() < before;
            frame.Refresh();
            if (sequence % 40 == 0)
                view->SyncScrollBars(); // the bar catches up
            QApplication::processEvents();
            if (drops > 0) {
                const QString fault = sameAsAFullRepaint("during the capture");
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
        }
        // the capture stops: the bar catches up, and what stands stays
        view->SyncScrollBars();
        frame.FrameBar()->List()->SyncScrollBars();
        QApplication::processEvents();
        const QString fault = sameAsAFullRepaint("after the capture");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(compared > 4);
    }

    // Drawing only as far as text was drawn before leaves the same picture as drawing it all:
    // after lines and rows of every width came in refreshes of every size, with text and a row
    // selected and both scrolled, what is on screen is what a full repaint draws, whatever the
    // window system kept of the areas repainted.
    void partRepaintsShowWhatAFullRepaintShows()
    {
        CMainFrame frame(*m_profile);
        frame.resize(1200, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const auto samples = dnp3sim::SampleFrames();
        wistrel::CFrameList* list = frame.FrameBar()->List();
        BlankedRepaints blankedView(frame.View()->viewport()), blankedList(list->viewport());
        int sequence = 0;
        for (int refresh = 0; refresh < 40; ++refresh) {
            for (int i = 0; i < refresh % 7; ++i) {
                ++sequence;
                Feed(frame, dnp3sim::Envelope(static_cast<std::uint16_t>(sequence),
                                              samples[static_cast<std::size_t>(sequence) % samples.size()]));
                if (sequence % 5 == 0)
                    Feed(frame, dnp3sim::Bytes{0x5A});
            }
            if (refresh == 12)
                list->SetCurrentRow(3);
            if (refresh == 18)
                frame.View()->SelectAll();
            if (refresh == 22)
                frame.View()->MoveToStart(); // the selection goes, the view shows its start
            if (refresh == 25) {
                const QPoint at = list->viewport()->rect().center();
                QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(list->viewport(), &wheel);
            }
            frame.Refresh();
            QApplication::processEvents();
        }
        blankedView.on = blankedList.on = false;
        for (QWidget* viewport : {frame.View()->viewport(), list->viewport()}) {
            const QImage shown = OnScreen(viewport).convertToFormat(QImage::Format_RGB32);
            const QImage full = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), full.size());
            QVERIFY2(shown == full, viewport->parentWidget()->objectName().toLatin1());
        }
    }

    // The view and the list paint every pixel of what they show themselves: the margin, the rest
    // of each line or row, and what lies below the last one.
    void viewAndListPaintTheirWholeArea()
    {
        CMainFrame frame(*m_profile);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        testsupport::TempFolder files("wistrel-paint");
        files.Write("lines.txt", "short\r\n\r\nplain text line\r\n\xED\x95\x9C\xEA\xB8\x80 not plain\r\nlast");
        QVERIFY(frame.OpenFile(QString::fromStdString(files.File("lines.txt"))));
        Feed(frame, Numbered(1));
        List(frame);
        const auto unpainted = [](QWidget* viewport, int right, int bottom) {
            const QImage image = viewport->grab().toImage();
            const QColor base = viewport->palette().color(QPalette::Base);
            int other = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    other += (x >= right || y >= bottom || x < 2) && image.pixelColor(x, y) != base;
            return other;
        };
        // the view's text ends well before its right edge; both end well before the bottom
        QWidget* view = frame.View()->viewport();
        QCOMPARE(unpainted(view, view->width() / 2, view->height() / 2), 0);
        QWidget* list = frame.FrameBar()->List()->viewport();
        QCOMPARE(unpainted(list, list->width(), 2 * frame.FrameBar()->List()->RowRect(0).height()), 0);
    }

    // A text wider than its column stops at the column's edge: nothing of it reaches the next one.
    void cellTextStaysInsideItsColumn()
    {
        wistrel::CFrameList list;
        list.resize(700, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        wistrel::FrameColumns row;
        row[0] = "1";
        row[2] = std::string(40, 'W'); // far wider than its 50 pixels
        list.InsertAtTop({row}, 1000);
        const QImage image = list.viewport()->grab().toImage();
        const QRect rowRect = list.RowRect(0);
        const QColor base = list.palette().color(QPalette::Base);
        const auto inked = [&](int left, int right) {
            int pixels = 0;
            for (int y = rowRect.top(); y <= rowRect.bottom(); ++y)
                for (int x = left; x < right; ++x)
                    pixels += image.pixelColor(x, y) != base;
            return pixels;
        };
        QHeaderView* header = list.Header();
        const int cut = header->sectionViewportPosition(2), next = header->sectionViewportPosition(3);
        QVERIFY(inked(cut, next) > 0);
        QCOMPARE(inked(next, next + header->sectionSize(3)), 0);
    }

    // A scroll bar repaints when its handle moves, not for every row that leaves it where it was;
    // it still comes and goes with the rows.
    void scrollBarRepaintsOnlyWhenItsHandleMoves()
    {
        wistrel::CFrameList list;
        list.resize(500, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar* bar = list.verticalScrollBar();
        const auto rows = [](int count) {
            std::vector<wistrel::FrameColumns> added(static_cast<std::size_t>(count));
            for (auto& row : added)
                row[0] = "7";
            return added;
        };
        list.InsertAtTop(rows(2), 1000);
        list.SyncScrollBars();
        QApplication::processEvents();
        QVERIFY(!bar->isVisible());

        PaintedArea painted(bar);
        list.InsertAtTop(rows(300), 1000);
        list.SyncScrollBars();
        QTRY_VERIFY(bar->isVisible() && painted.events > 0);
        // what is still to be drawn of the bar's coming is drawn now
        QApplication::processEvents();
        list.repaint();
        painted.events = 0;
        for (int i = 0; i < 5; ++i) {
            list.InsertAtTop(rows(20), 1000); // the handle, as short as it gets, stays at the top
            list.SyncScrollBars();
            QApplication::processEvents();
        }
        QCOMPARE(bar->maximum(), list.RowCount() - list.viewport()->height() / list.RowRect(0).height());
        QCOMPARE(painted.events, 0);

        list.ScrollToRow(list.RowCount() - 1);
        QTRY_VERIFY(painted.events > 0);
        QCOMPARE(bar->value(), bar->maximum());

        list.Clear();
        QTRY_VERIFY(!bar->isVisible());
    }

    // The scroll bars catch up with text that keeps coming, and are brought up to date before use.
    void scrollBarsCatchUpAndAreCurrentWhenUsed()
    {
        CMainFrame frame(*m_profile);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        wistrel::COrvexView* view = frame.View();
        QScrollBar* bar = view->verticalScrollBar();
        for (int i = 1; i <= 30; ++i)
            Feed(frame, Numbered(i));
        frame.Refresh();
        const int end = static_cast<int>(view->ShownText().count(QLatin1Char('\n'))) + 1 - view->VisibleLines();
        QCOMPARE(view->FirstVisibleLine(), end);
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), end, 10000);
        QCOMPARE(bar->maximum(), end);

        for (int i = 31; i <= 40; ++i)
            Feed(frame, Numbered(i));
        frame.Refresh();
        const int later = view->FirstVisibleLine();
        QVERIFY(later > end);
        // one notch up scrolls from what is shown, not from where the bar stood
        const QPoint at = bar->rect().center();
        QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        QVERIFY(view->FirstVisibleLine() < later);
        QVERIFY(view->FirstVisibleLine() >= later - 10);
        QCOMPARE(bar->value(), view->FirstVisibleLine());
    }

    // Hiding the frame bar gives the view more lines, showing it again takes them back: the view
    // shows its newest text all along, on a quiet line as on a busy one, and the bar follows.
    void viewFollowsTheNewestTextAfterTheBarIsHiddenAndShown()
    {
        CMainFrame frame(*m_profile);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        wistrel::COrvexView* view = frame.View();
        QAction* bar = frame.findChild<QAction*>(QStringLiteral("a32771"));
        QVERIFY(bar);
        int sequence = 0;
        const auto feed = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                Feed(frame, Numbered(++sequence));
            frame.Refresh();
            QApplication::processEvents();
        };
        const auto showsTheEnd = [&](const char* when) {
            const int lines = static_cast<int>(view->ShownText().count(QLatin1Char('\n'))) + 1;
            const int first = view->FirstVisibleLine();
            if (first + view->VisibleLines() < lines)
                return QStringLiteral("%1: lines %2 to %3 of %4 in sight")
                    .arg(QLatin1String(when))
                    .arg(first)
                    .arg(first + view->VisibleLines())
                    .arg(lines);
            view->SyncScrollBars();
            if (view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum())
                return QStringLiteral("%1: the bar is not at its end").arg(QLatin1String(when));
            return QString();
        };
        feed(30);
        QVERIFY(view->FirstVisibleLine() > 0); // more text than the view holds
        const int linesWithBar = view->VisibleLines();
        for (int round = 0; round < 2; ++round) {
            bar->trigger();
            QApplication::processEvents();
            QVERIFY(!frame.FrameBar()->isVisible());
            QVERIFY(view->VisibleLines() > linesWithBar + 1);
            QString fault = showsTheEnd("bar hidden");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            feed(3);
            fault = showsTheEnd("text while hidden");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            bar->trigger();
            QApplication::processEvents();
            QVERIFY(frame.FrameBar()->isVisible());
            QCOMPARE(view->VisibleLines(), linesWithBar);
            fault = showsTheEnd("bar shown again, the line quiet");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            feed(2);
            fault = showsTheEnd("text after the bar came back");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void viewTextIsSelectedAndCopied()
    {
        CMainFrame frame(*m_profile);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.OpenFile([] {
            static testsupport::TempFolder files("wistrel-select");
            files.Write("two.txt", "first line\r\nsecond line\r\n");
            return QString::fromStdString(files.File("two.txt"));
        }()));
        QWidget* viewport = frame.View()->viewport();
        const QFontMetrics metrics(frame.View()->font());
        const int row = metrics.lineSpacing();
        const int column = metrics.horizontalAdvance(QLatin1Char('0'));
        // from "line" on the first line to "second" on the second (the view's margin is 4)
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(4 + 6 * column, row / 2));
        QTest::mouseMove(viewport, QPoint(4 + 6 * column, row + row / 2));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(4 + 6 * column, row + row / 2));
        QCOMPARE(frame.View()->SelectedText(), QStringLiteral("line\nsecond"));
        QTest::keyClick(frame.View(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsecond"));
        QTest::keyClick(frame.View(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(frame.View()->SelectedText(), QStringLiteral("first line\nsecond line\n"));
    }

    // One printer set-up for the window: Print Setup edits it, Print Preview shows it, Print uses it.
    void printSetUpCarriesOverToPrintAndPreview()
    {
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdfinfo is not installed");
        CMainFrame frame(*m_profile);
        Feed(frame, Numbered(1));
        QPrinter* setUp = nullptr;
        testsupport::WhenModalOf<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            setUp = dialog->printer();
            dialog->reject();
        });
        frame.findChild<QAction*>(QStringLiteral("a57606"))->trigger();
        QCOMPARE(setUp, &frame.Printer());
        // what the set-up dialog would choose
        frame.Printer().setPageSize(QPageSize(QPageSize::A5));
        frame.Printer().setPageOrientation(QPageLayout::Landscape);

        QPrinter* previewed = nullptr;
        testsupport::WhenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            previewed = dialog->printer();
            dialog->reject();
        });
        frame.findChild<QAction*>(QStringLiteral("a57609"))->trigger();
        QCOMPARE(previewed, &frame.Printer());

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("view.pdf"));
        platform::ReportPrinter::SetPdfTarget(pdf);
        frame.findChild<QAction*>(QStringLiteral("a57607"))->trigger();
        platform::ReportPrinter::SetPdfTarget(QString());
        const QString size = testsupport::PdfInfo(pdf, QStringLiteral("Page size:"));
        QVERIFY2(size.contains(QRegularExpression(testsupport::kA5LandscapePageSize)), qPrintable(size));
    }

    // Print Preview opens large enough to show its whole toolbar, inside the screen's available area.
    void printPreviewShowsItsWholeToolbarOnTheScreen()
    {
        CMainFrame frame(*m_profile);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Feed(frame, Numbered(1));
        QStringList hidden;
        QRect placed;
        QSize shown;
        testsupport::WhenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            QVERIFY(dialog->findChild<QToolBar*>());
            hidden = testsupport::ToolbarCommandsOutOfSight(*dialog);
            placed = dialog->frameGeometry();
            shown = dialog->size();
            dialog->reject();
        });
        frame.findChild<QAction*>(QStringLiteral("a57609"))->trigger();
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                       .arg(placed.width())
                                                       .arg(placed.height())
                                                       .arg(placed.x())
                                                       .arg(placed.y())));
        QVERIFY2(shown.height() >= shown.width() / 2,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    }

    // Alt+F is the "Wistrel Bar" key; the File menu opens with F10 (and the mouse).
    void altFTogglesTheFrameBarAndF10OpensTheFileMenu()
    {
        CMainFrame frame(*m_profile);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.FrameBar()->isVisible());
        QTest::keyClick(&frame, Qt::Key_F, Qt::AltModifier);
        QVERIFY(!frame.FrameBar()->isVisible());
        QVERIFY(!frame.findChild<QAction*>(QStringLiteral("a32771"))->isChecked());
        QTest::keyClick(&frame, Qt::Key_F, Qt::AltModifier);
        QVERIFY(frame.FrameBar()->isVisible());
        QMenu* file = frame.menuBar()->actions().front()->menu();
        QVERIFY(file && file->actions().contains(frame.findChild<QAction*>(QStringLiteral("a57603"))));
        QTest::keyClick(&frame, Qt::Key_F10);
        QTRY_VERIFY(file->isVisible());
        file->close();
    }

    // The restored window and the settings dialogs fit an 800x600 screen, title bars included.
    void windowAndDialogsFitTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        CMainFrame frame(*m_profile);
        frame.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect placed = frame.frameGeometry();
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                       .arg(placed.width())
                                                       .arg(placed.height())
                                                       .arg(placed.x())
                                                       .arg(placed.y())));
        // the size it wants, less what the title bar and borders the window system put around it take
        const QMargins margins = platform::KnownFrameMargins(frame);
        QVERIFY(!margins.isNull());
        QCOMPARE(frame.size(), QSize(900, 650).boundedTo(area.size().shrunkBy(margins)));

        wistrel::CCommSettingDlg comm(QStringLiteral("이전 설정 없음"), {"COM1"});
        wistrel::CLogBufferSetupDlg log(100, QStringLiteral("C:"), false);
        for (QDialog* dialog : {static_cast<QDialog*>(&comm), static_cast<QDialog*>(&log)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QFont bold = QApplication::font("QMdiSubWindowTitleBar");
            bold.setBold(true);
            // the caption beside an icon and three title-bar buttons
            const int caption = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 4 * 24 + 32;
            QVERIFY2(dialog->width() >= caption, qPrintable(dialog->windowTitle()));
            // nothing beyond the contents: the dialog keeps its size
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            QVERIFY(dialog->width() <= 800 && dialog->height() <= 600);
            dialog->close();
        }
    }

    void findAndPrintWorkOnTheText()
    {
        QTemporaryDir dir;
        CMainFrame frame(*m_profile);
        Feed(frame, Numbered(1));
        Feed(frame, dnp3sim::Envelope(2, dnp3sim::LinkFrame(0x44, 3, 1, dnp3sim::Bytes{0xC0, 0xC0, 0x81, 0x80, 0x00})));
        frame.View()->Flush();
        frame.View()->MoveToStart();
        QVERIFY(frame.View()->FindText(QStringLiteral("device restart"), false, true));
        QCOMPARE(frame.View()->SelectedText(), QStringLiteral("Device Restart"));
        QVERIFY(!frame.View()->FindText(QStringLiteral("device restart"), true, true));

        // Open takes a log back, without its closing zero byte
        testsupport::TempFolder files("wistrel-open");
        files.Write("log.txt", std::string("line one\r\nline two\r\n\0", 21));
        QVERIFY(frame.OpenFile(QString::fromStdString(files.File("log.txt"))));
        QCOMPARE(frame.View()->Text(), std::string("line one\r\nline two\r\n"));
        QCOMPARE(ShownText(frame), QStringLiteral("line one\nline two\n"));

        const QString pdf = dir.filePath(QStringLiteral("view.pdf"));
        platform::ReportPrinter::SetPdfTarget(pdf);
        frame.OnPrint();
        platform::ReportPrinter::SetPdfTarget(QString());
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
};

QTEST_MAIN(WistrelWidgetsTest)
#include "WistrelWidgetsTest.moc"
