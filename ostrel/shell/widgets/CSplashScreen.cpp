/*
 * Shows one start-up picture and takes it away after three seconds or at the first key or mouse
 * press. ShowAtStart creates the single window and keeps it in g_splash; FilterInput and Dismiss
 * do nothing while that pointer is null. CheckTime measures the time since m_shownAt on the chosen
 * clock and re-arms a one-shot timer until none is left. Both ways out end in Dismiss.
 */
#include "ostrel/shell/widgets/CSplashScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

bool g_enabled = true;
// Also turns null by itself when the parent frame is destroyed and deletes the splash as its
// child.
QPointer<CSplashScreen> g_splash;
platform::Clock* g_clock = nullptr;

platform::Clock& SplashClock() { return g_clock ? *g_clock : platform::SystemClock::Instance(); }

} // namespace

void CSplashScreen::SetEnabled(bool enabled) { g_enabled = enabled; }
// Not owned, so the clock must outlive its use here. Set it before ShowAtStart: m_shownAt can only
// be compared with times of the same clock.
void CSplashScreen::SetClock(platform::Clock* clock) { g_clock = clock; }
bool CSplashScreen::IsEnabled() { return g_enabled; }
CSplashScreen* CSplashScreen::Current() { return g_splash.data(); }

QPixmap CSplashScreen::Picture()
{
    QPixmap picture(520, 316);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 316);
    sky.setColorAt(0, QColor(0, 96, 128));
    sky.setColorAt(1, QColor(0, 32, 64));
    // A new pixmap has undefined contents, so the gradient must cover the whole rectangle first.
    p.fillRect(picture.rect(), sky);
    p.setPen(QPen(QColor(255, 200, 0), 3));
    // A pole with its recloser, drawn in a few strokes.
    p.drawLine(80, 300, 80, 60);
    p.drawLine(40, 80, 120, 80);
    p.fillRect(62, 150, 36, 48, QColor(200, 200, 200));
    p.setPen(Qt::white);
    QFont big(QStringLiteral("Liberation Sans"), 26, QFont::Bold);
    p.setFont(big);
    p.drawText(QRect(150, 90, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MOLT4K"));
    QFont small(QStringLiteral("Liberation Sans"), 13);
    p.setFont(small);
    p.drawText(QRect(150, 145, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Interface Software"));
    p.drawText(QRect(150, 260, 360, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVEX K&M Co. Ltd"));
    return picture;
}

CSplashScreen::CSplashScreen(QWidget* parentFrame)
    : QWidget(parentFrame, Qt::SplashScreen | Qt::FramelessWindowHint), m_bitmap(Picture()), m_parentFrame(parentFrame)
{
    setObjectName(QStringLiteral("CSplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_bitmap.size());
    QScreen* screen = parentFrame && parentFrame->screen() ? parentFrame->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For a 1920 x 1080 area at the origin this is (959, 539) - (259, 157), so the window goes
        // to (700, 382).
        move(area.center() - rect().center());
    }
    m_shownAt = SplashClock().Now();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashScreen::CheckTime);
    // About 3000 ms are left here, so this call starts the timer with its 250 ms limit.
    CheckTime();
}

void CSplashScreen::CheckTime()
{
    // Rounded up, so 0.4 ms left counts as 1 and the splash does not go early.
    const auto left = std::chrono::ceil<platform::Millis>(m_shownAt + platform::Millis(kShowMs) - SplashClock().Now());
    if (left <= platform::Millis(0)) {
        Dismiss();
        return;
    }
    // looked at again at the end, or sooner on a clock that may not run with the timers
    m_timer.start(static_cast<int>(std::min<platform::Millis::rep>(left.count(), 250)));
}

CSplashScreen::~CSplashScreen() = default;

void CSplashScreen::ShowAtStart(QWidget* parentFrame)
{
    if (!g_enabled || g_splash)
        return;
    g_splash = new CSplashScreen(parentFrame);
    g_splash->show();
    // Paints now instead of waiting for the event loop.
    g_splash->repaint();
}

bool CSplashScreen::FilterInput(QEvent* event)
{
    if (!g_splash)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claim the key so no shortcut fires; the key press that follows dismisses.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: Dismiss(); return true;
    default: return false;
    }
}

void CSplashScreen::Dismiss()
{
    if (!g_splash)
        return;
    QWidget* frame = g_splash->m_parentFrame;
    g_splash->close();
    // WA_DeleteOnClose deletes the window later, from the event loop; clearing the pointer now
    // makes a second Dismiss harmless and lets further input through.
    g_splash = nullptr;
    if (frame)
        frame->repaint();
}

void CSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}
