/*
 * Shows a single start-up window and paints it in code. EnableSplash(true) has to come before
 * ShowSplash, because the flag starts false. The timer and FilterInput both end in HideSplash,
 * which closes the window and redraws the main frame.
 */
#include "vimbrel/shell/widgets/CSplashWnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
bool g_enabled = false;
CSplashWnd* g_splash = nullptr;
} // namespace

void CSplashWnd::EnableSplash(bool enable) { g_enabled = enable; }

CSplashWnd* CSplashWnd::Current() { return g_splash; }

void CSplashWnd::ShowSplash(QWidget* mainFrame)
{
    if (!g_enabled || g_splash)
        return;
    g_splash = new CSplashWnd(mainFrame);
    g_splash->show();
    // Paints at once; update() would wait for the event loop, which start-up has not reached yet.
    g_splash->repaint();
}

CSplashWnd::CSplashWnd(QWidget* mainFrame)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_frame(mainFrame)
{
    setObjectName(QStringLiteral("CSplashWnd"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(388, 277);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The window is the timer's context, so closing it early with a key also drops the timer.
    QTimer::singleShot(kShowMs, this, [] { HideSplash(); });
}

CSplashWnd::~CSplashWnd()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void CSplashWnd::HideSplash()
{
    if (!g_splash)
        return;
    CSplashWnd* splash = g_splash;
    // Cleared before close(), so a nested call finds no splash and returns.
    g_splash = nullptr;
    QWidget* frame = splash->m_frame;
    splash->close();
    if (frame)
        frame->update();
}

bool CSplashWnd::FilterInput(QEvent* event)
{
    if (!g_splash)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: HideSplash(); return true;
    default: return false;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(70, 110, 170));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    // Cutting 60 from the bottom of the 277 high window centres the title near 108; adding 120 at
    // the top centres the small line near 198.
    painter.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("Vimbrel"));
    QFont small = font();
    small.setPointSize(11);
    painter.setFont(small);
    painter.drawText(rect().adjusted(0, 120, 0, 0), Qt::AlignCenter, QStringLiteral("TMS320C3x / C240 DSP board tool"));
}
