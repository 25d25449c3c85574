/*
 * Draws a start-up picture in code and shows it at most once per run as a frameless window on top.
 * The state sits in file-level globals, so the static methods need no object; the one instance
 * exists only to filter the application's events. A timer or a key or mouse press ends the
 * display, both through Hide().
 */
#include "wistrel/widgets/CSplashScreen.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace wistrel {
namespace {

bool g_enabled = true;
bool g_shownOnce = false;
QPointer<QLabel> g_window;
CSplashScreen* g_filter = nullptr;

QPixmap Picture()
{
    QPixmap picture(420, 240);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, 0, 240);
    fill.setColorAt(0, QColor(0, 40, 100));
    fill.setColorAt(1, QColor(0, 110, 170));
    painter.fillRect(picture.rect(), fill);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(26);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 60, 420, 60), Qt::AlignCenter, QStringLiteral("DNP3 Wistrel"));
    QFont small = painter.font();
    small.setPointSize(10);
    small.setBold(false);
    painter.setFont(small);
    painter.drawText(QRect(0, 130, 420, 30), Qt::AlignCenter, QStringLiteral("DNP3 line monitor"));
    return picture;
}

} // namespace

void CSplashScreen::EnableSplashScreen(bool enable) { g_enabled = enable; }

bool CSplashScreen::IsShown() { return !g_window.isNull(); }

void CSplashScreen::ShowSplashScreen(QWidget* owner)
{
    if (!g_enabled || g_shownOnce || g_window)
        return;
    // Set only once a picture is really going up, so a call made while disabled doesn't use up the
    // single showing.
    g_shownOnce = true;
    auto* window = new QLabel(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setObjectName(QStringLiteral("splash"));
    window->setPixmap(Picture());
    window->adjustSize();
    // On a 1920x1080 screen at the origin the centres are (959, 539) and (209, 119), which puts
    // the window at (750, 420).
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
    window->show();
    g_window = window;
    if (!g_filter) {
        g_filter = new CSplashScreen;
        qApp->installEventFilter(g_filter);
    }
    // With the window as context, the timer's call is dropped if the window is destroyed first.
    QTimer::singleShot(kShowMs, window, [] { Hide(); });
}

void CSplashScreen::Hide()
{
    // Deletion waits for the event loop, as the press being filtered may be addressed to this very
    // window.
    if (g_window)
        g_window->deleteLater();
    g_window = nullptr;
}

bool CSplashScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!g_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: Hide(); return true;
    default: return QObject::eventFilter(watched, event);
    }
}

} // namespace wistrel
