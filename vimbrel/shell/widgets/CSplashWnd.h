#pragma once
#include <QWidget>

class QEvent;

// The start-up picture: 750 ms over the main frame, or until a key or a mouse
// button is pressed anywhere in the program (that press goes no further).
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 750;

    static void EnableSplash(bool enable);
    static void ShowSplash(QWidget* mainFrame);
    static bool FilterInput(QEvent* event);
    static CSplashWnd* Current();
    static void HideSplash();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CSplashWnd(QWidget* mainFrame);
    ~CSplashWnd() override;
    QWidget* m_frame;
};
