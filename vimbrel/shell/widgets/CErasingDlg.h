#pragma once
#include <QDialog>

class QLabel;
class QTimer;

// "Erasing...": an animated icon while the flash erases; Esc or the close box cancel.
class CErasingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CErasingDlg(QWidget* parent = nullptr);
    bool Cancelled() const { return m_cancelled; }
    int Phase() const { return m_phase; }

signals:
    void cancelRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Step();

    QLabel* m_icon;
    QTimer* m_timer;
    int m_phase = 0;
    bool m_climbing = true;
    bool m_cancelled = false;
};
