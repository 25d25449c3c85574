#pragma once
#include <QDialog>
#include <QString>
#include <atomic>

#include "core/Clock.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ostrel {

// An endless animation, for control 1093: a few frames a second while it is shown. When the dialog
// repaints anyway and the next frame is nearly due, the frame goes with that repaint and the frame
// timer starts over, so the timer wakes the program only while nothing else on the dialog changes.
class CTransferAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr platform::Millis kFrameTime{250};
    // A repaint takes the next frame along once this much of kFrameTime has passed.
    static constexpr platform::Millis kNearlyDue{170};
    static constexpr int kFrames = 8;

    explicit CTransferAnimation(QWidget* parent = nullptr, platform::Clock& clock = platform::SystemClock::Instance());
    void Play();
    void Stop();
    bool IsPlaying() const;
    // The frame timer runs: playing and shown.
    bool IsTicking() const;
    int Frame() const { return m_frame; }
    // The dialog repaints now: the next frame goes with it when it is due.
    void RepaintingAnyway();
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void NextFrame();

    platform::Clock& m_clock;
    QTimer* m_timer;
    platform::SteadyTime m_frameShown{};
    int m_frame = 0;
    bool m_playing = false;
};

// The small window every transfer shows: animation, message, bar, percentage and Cancel.
// Controls carry their dialog ids as object names: c1093 animation, c1094 message,
// c1095 bar, c1096 percentage, c2 Cancel.
class CTransferProgressDlg : public QDialog {
    Q_OBJECT
public:
    // `clock` times the animation's frames.
    explicit CTransferProgressDlg(QWidget* parent = nullptr,
                                  platform::Clock& clock = platform::SystemClock::Instance());

    void SetRange(int low, int high, const QString& message, const QString& caption);
    void Begin();
    void SetMessage(const QString& text);
    void SetPos(int position);
    void End();

    // 1 after Cancel (button, Esc or close box) until the next Begin; readable from any thread.
    int CancelFlag() const { return m_cancel.load(); }
    bool IsCancelled() const { return m_cancel.load() != 0; }
    CTransferAnimation* Animation() const { return m_animation; }
    int Percent() const { return m_percent; }
    int Position() const { return m_position; }
    QString Message() const { return m_message; }
    QString Caption() const { return m_caption; }

signals:
    void cancelRequested();

public slots:
    void reject() override; // Esc: a cancel, the dialog stays

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();
    void Refresh();

    std::atomic<int> m_cancel{0};
    QPushButton* m_cancelButton;
    QProgressBar* m_bar;
    CTransferAnimation* m_animation;
    QLabel* m_messageLabel;
    QLabel* m_percentLabel;
    QString m_message;
    QString m_percentText;
    int m_low = 0;
    int m_high = 0;
    int m_span = 0;
    int m_percent = 0;
    int m_position = 0;
    QString m_caption = QStringLiteral("Dialog");
};

} // namespace ostrel
