#pragma once
#include <QString>
#include <QWidget>
#include <functional>

namespace testsupport {

// Runs `step` on the next modal widget once it is up (looked for every 5 ms from the event loop
// the modal run spins). After `timeoutMs` without one it gives up with a warning, and the modal
// run the test started then hangs to its own time-out, so the test shows where it stopped.
void WhenModal(std::function<void(QWidget*)> step, int timeoutMs = 10000);
// The same for the next modal widget whose objectName is `name`.
void WhenModal(const QString& name, std::function<void(QWidget*)> step, int timeoutMs = 10000);

// The same for the next modal widget of type T (a QDialog, a QMessageBox, a dialog class).
template <typename T>
void WhenModalOf(std::function<void(T*)> step, int timeoutMs = 10000);

namespace detail {
void WhenModalMatching(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> step, int timeoutMs);
}

template <typename T>
void WhenModalOf(std::function<void(T*)> step, int timeoutMs)
{
    detail::WhenModalMatching([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                              [step](QWidget* w) { step(qobject_cast<T*>(w)); }, timeoutMs);
}

} // namespace testsupport
