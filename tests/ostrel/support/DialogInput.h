#pragma once
// Typing into a dialog as a user does, on a window that is really active.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace ostrel_testing {

// Replaces the edit's text by typing, as a user with the edit focused.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QCoreApplication::processEvents();
}

// Shown and the active window (focus moves only within the active window); false when it never is.
inline bool ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace ostrel_testing
