#pragma once
#include <QDialog>
#include <QString>

class QComboBox;

// "Select Setting Data": the opened SYS file ("OFFLINE-<name>", row 0) or the
// received settings ("ONLINE", row 1). Each change of the selection is stored at
// once into the caller's source number, which the caller sets to 0 beforehand.
class CSettingSourceDlg : public QDialog {
    Q_OBJECT
public:
    CSettingSourceDlg(const QString& sysName, int& settingSource, QWidget* parent = nullptr);

    QComboBox* List() const { return m_list; }

private:
    QComboBox* m_list;
    int& m_nSettingSource;
};
