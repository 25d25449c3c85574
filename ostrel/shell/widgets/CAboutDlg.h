#pragma once
#include <QDialog>

// "MOLT4K Information": product and version, OK and a web button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QString& webAddress, QWidget* parent = nullptr);

    static QString ProductText();
    static QString VersionText();
};
