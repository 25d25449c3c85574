#pragma once
#include <QDialog>
#include <QElapsedTimer>

#include "vimbrel/shell/core/ProgressMeter.h"

class QLabel;
class QProgressBar;
class QTimer;

// The "Progress" window of long board and file operations: a bar counting
// percent, its text, and Cancel. Repaints at most every 50 ms.
class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* parent = nullptr);

    bool SetRange(int lower, int upper);
    bool SetPos(int count);
    // Shows a percentage the board thread computed.
    void ShowPercent(int percent);
    bool Cancelled() const { return m_cancelled; }
    QString PercentText() const;

signals:
    void cancelRequested();

protected:
    void reject() override;

private:
    void Paint();

    vimbrel::ProgressMeter m_meter;
    QProgressBar* m_bar;
    QLabel* m_text;
    QTimer* m_repaint;
    QElapsedTimer m_sincePaint;
    int m_shown = 0;
    bool m_cancelled = false;
};
