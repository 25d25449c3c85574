#pragma once
#include <QDialog>

class CMainFrame;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSlider;

// "Main Configuration": port access speed, flash type, ROM boot area and the C32
// strobe registers. OK applies them to the main frame; Cancel changes nothing.
class CConfigurationDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConfigurationDlg(CMainFrame& frame, QWidget* parent = nullptr);

protected:
    void accept() override;

private:
    CMainFrame& m_frame;
    QSlider* m_speed;
    QButtonGroup* m_boot;
    QComboBox* m_flash;
    QLineEdit* m_iostrb;
    QLineEdit* m_strb0;
    QLineEdit* m_strb1;
};
