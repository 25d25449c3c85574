#pragma once
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "core/Clock.h"

class QEvent;

// The start-up picture: a centred borderless window for three seconds, or until
// the user presses a key or a mouse button (that press goes no further).
class CSplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // The clock its three seconds are counted on (tests: a fake one); null: the system's.
    static void SetClock(platform::Clock* clock);
    static void ShowAtStart(QWidget* parentFrame);
    // True when the event was a key or button press that removed the splash.
    static bool FilterInput(QEvent* event);
    static CSplashScreen* Current();
    static void Dismiss();

    // The picture shown (520 x 316).
    static QPixmap Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CSplashScreen(QWidget* parentFrame);
    ~CSplashScreen() override;
    // Dismisses once the time is up on the clock, else looks again a little later.
    void CheckTime();

    QPixmap m_bitmap;
    QWidget* m_parentFrame;
    platform::SteadyTime m_shownAt;
    QTimer m_timer;
};
