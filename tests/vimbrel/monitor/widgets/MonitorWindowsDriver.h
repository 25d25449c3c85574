#pragma once
// What the monitor window tests do again and again: open a window at a size, answer the value
// entry dialog, wait out one poll pass, put a built program into a file, choose from the menus.
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Clock.h"
#include "support/ModalDriver.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

namespace monitor_testing {

// Presses the button named `name` inside `parent`.
inline void Click(QWidget* parent, const char* name)
{
    qobject_cast<QAbstractButton*>(parent->findChild<QWidget*>(name))->click();
}

// The data monitor opened and sized; null when no window came up.
inline CCoffFrame* OpenDataMonitor(CVimbrelApp& app, int width, int height)
{
    app.OnViewDataMonitor();
    if (!app.DataMonitorFrame)
        return nullptr;
    app.DataMonitorFrame->resize(width, height);
    return qobject_cast<CCoffFrame*>(app.DataMonitorFrame->widget());
}

// The register window opened and sized; null when no window came up.
inline CRegisterView* OpenRegisterWindow(CVimbrelApp& app, int width, int height)
{
    app.OnViewRegister();
    if (!app.RegisterFrame)
        return nullptr;
    app.RegisterFrame->resize(width, height);
    return qobject_cast<CRegisterView*>(app.RegisterFrame->widget());
}

// The next value entry dialog gets `text` typed and OK pressed; `first` looks at it before. A
// dialog that refused the text is cancelled then.
inline void EnterValueWhenAsked(const QString& text, std::function<void(QWidget*)> first = {})
{
    testsupport::WhenModal("d139", [text, first](QWidget* dialog) {
        if (first)
            first(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("c1032"), text);
        Click(dialog, "c1016");
        if (dialog->isVisible())
            Click(dialog, "c2");
    });
}

// One poll of the window waited out: the board idle before and after, the replies shown.
template <class Window>
void PollPass(CMainFrame& frame, Window& window)
{
    frame.Board().WaitIdle();
    QCoreApplication::processEvents();
    window.Poll();
    frame.Board().WaitIdle();
    QCoreApplication::processEvents();
}

// `bytes` as the whole file at `path`; false when the file cannot be written.
inline bool WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qsizetype>(bytes.size());
    return file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

// The item of the menu bar as it is shown now, by its menu's title and its own text(s).
inline QAction* MenuItem(CMainFrame& frame, const QStringList& path)
{
    QList<QAction*> items = frame.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* item : items)
            if (item->text() == text)
                found = item;
        if (!found)
            return nullptr;
        if (found->menu()) {
            emit found->menu()->aboutToShow();
            items = found->menu()->actions();
        }
    }
    return found;
}

// Chooses a menu item as a user does; false when it is not there or not enabled.
inline bool Choose(CMainFrame& frame, const QStringList& path)
{
    QAction* item = MenuItem(frame, path);
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

// The row whose cell in `column` reads `text`, or -1.
inline int RowOf(QTableWidget* list, int column, const QString& text)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, column) && list->item(r, column)->text() == text)
            return r;
    return -1;
}

// A double click on a row, as the mouse gives it: a click, then a second press the item view
// takes as the double click.
inline void DoubleClickRow(QTableWidget* list, int row)
{
    QTableWidgetItem* item = list->item(row, 0);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The windows of the README demo's last step, opened through the main menu.
struct DemoWindows {
    CCoffFrame* monitor = nullptr;
    CRegisterView* registers = nullptr;
    int timer = -1;      // the register window's row of the timer the demo runs
    QStringList listing; // the disassembly window's lines
};

// The README demo's last step: the data monitor watching `counter`, `samples[0]` and `wave`
// (double-clicked in the symbol list), the register window on the timer's row, the disassembly
// listing; each window minimised before the next, for the main menu is back then.
inline void OpenTheDemosWindows(CMainFrame& frame, CVimbrelApp& app, const QString& timerName, DemoWindows& windows)
{
    QVERIFY(Choose(frame, {"보기(&V)", "데이타 모니터"}));
    windows.monitor = qobject_cast<CCoffFrame*>(app.DataMonitorFrame->widget());
    QVERIFY(windows.monitor);
    QTRY_VERIFY_WITH_TIMEOUT(windows.monitor->GetData()->isChecked(), 30000);
    for (const QString name : {"counter", "samples[0]", "wave"}) {
        const int row = RowOf(windows.monitor->Symbols(), 0, name);
        QVERIFY2(row >= 0, qPrintable(name));
        DoubleClickRow(windows.monitor->Symbols(), row);
    }
    QCOMPARE(windows.monitor->Watch()->rowCount(), 3);
    app.DataMonitorFrame->showMinimized();
    QCoreApplication::processEvents();
    QCOMPARE(frame.MenuId(), 120);

    QVERIFY(Choose(frame, {"보기(&V)", "레지스터 "}));
    windows.registers = qobject_cast<CRegisterView*>(app.RegisterFrame->widget());
    QVERIFY(windows.registers);
    windows.timer = RowOf(windows.registers->List(), 1, timerName);
    QVERIFY(windows.timer >= 0);
    app.RegisterFrame->showMinimized();
    QCoreApplication::processEvents();

    QVERIFY(Choose(frame, {"보기(&V)", "디스어셈블"}));
    auto* listing = app.DisassemblyFrame->widget()->findChild<QPlainTextEdit*>("c1000");
    QVERIFY(listing);
    windows.listing = listing->toPlainText().split('\n');
}

// The value a watch row shows, empty while it has none.
inline QString WatchValue(const DemoWindows& windows, const QString& name)
{
    QTableWidget* watch = windows.monitor->Watch();
    const int row = RowOf(watch, 0, name);
    return row < 0 || !watch->item(row, 1) ? QString() : watch->item(row, 1)->text();
}

// Whether one of the listing's first `lines` lines holds `text`.
inline bool ListingOpensWith(const DemoWindows& windows, int lines, const QString& text)
{
    return windows.listing.size() > lines && windows.listing.mid(0, lines).join('\n').contains(text);
}

// The data monitor restored from its icon and maximised: the three values show, and the counter
// (tenths of a second) goes on with the board's clock.
inline void VerifyTheCounterRuns(CVimbrelApp& app, const DemoWindows& windows, platform::FakeClock& clock)
{
    app.DataMonitorFrame->showMaximized();
    QCoreApplication::processEvents();
    const auto value = [&windows](const QString& name) { return WatchValue(windows, name); };
    QTRY_VERIFY_WITH_TIMEOUT(!value("counter").isEmpty() && !value("samples[0]").isEmpty() && !value("wave").isEmpty(),
                             30000);
    const long long before = value("counter").toLongLong();
    clock.Advance(std::chrono::milliseconds(2500));
    QTRY_VERIFY_WITH_TIMEOUT(value("counter").toLongLong() >= before + 25, 30000);
}

// The register window restored from its icon and maximised: the timer's row goes on with the
// board's clock.
inline void VerifyTheTimerRuns(CVimbrelApp& app, const DemoWindows& windows, platform::FakeClock& clock)
{
    app.RegisterFrame->showMaximized();
    QCoreApplication::processEvents();
    QTableWidget* list = windows.registers->List();
    list->scrollToItem(list->item(windows.timer, 0), QAbstractItemView::PositionAtTop);
    const auto count = [list, &windows] { return list->item(windows.timer, 2)->text(); };
    QTRY_VERIFY_WITH_TIMEOUT(!count().isEmpty(), 30000);
    const QString before = count();
    clock.Advance(std::chrono::milliseconds(1000));
    QTRY_VERIFY_WITH_TIMEOUT(count() != before, 30000);
}

} // namespace monitor_testing
