#pragma once
// What the monitor window tests do again and again: open a window at a size, answer the value
// entry dialog, wait out one poll pass, put a built program into a file, choose from the menus.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <cstdint>
#include <functional>
#include <vector>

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

// The next value entry dialog gets `text` typed and OK pressed; `first` looks at it before.
inline void EnterValueWhenAsked(const QString& text, std::function<void(QWidget*)> first = {})
{
    testsupport::WhenModal("d139", [text, first](QWidget* dialog) {
        if (first)
            first(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("c1032"), text);
        Click(dialog, "c1016");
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

} // namespace monitor_testing
