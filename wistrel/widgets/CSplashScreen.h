#pragma once
#include <QObject>

class QWidget;

namespace wistrel {

// The start-up picture: a centred borderless window for 5 seconds, or until a key or mouse
// button is pressed (that press goes no further).
class CSplashScreen : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowMs = 5000;

    // The command line's show-splash flag.
    static void EnableSplashScreen(bool enable);
    // At the end of the main frame's creation; nothing when disabled or already shown.
    static void ShowSplashScreen(QWidget* owner);
    static bool IsShown();
    static void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace wistrel
