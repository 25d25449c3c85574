/*
 * Polls for the active modal widget from a timer, so a test arms its step first and then makes the
 * call that blocks in a nested event loop. Both WhenModal forms only supply the match.
 */
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace testsupport {
namespace detail {

void WhenModalMatching(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> step, int timeoutMs)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, match, step, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && match(modal)) {
            // The timer stops before the step runs, because a step that spins an event loop of its
            // own would otherwise let a later tick run it again.
            timer->stop();
            timer->deleteLater();
            step(modal);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            qWarning("no modal widget came up");
        }
    });
    timer->start();
}

} // namespace detail

void WhenModal(std::function<void(QWidget*)> step, int timeoutMs)
{
    detail::WhenModalMatching([](QWidget*) { return true; }, std::move(step), timeoutMs);
}

void WhenModal(const QString& name, std::function<void(QWidget*)> step, int timeoutMs)
{
    detail::WhenModalMatching([name](QWidget* w) { return w->objectName() == name; }, std::move(step), timeoutMs);
}

} // namespace testsupport
