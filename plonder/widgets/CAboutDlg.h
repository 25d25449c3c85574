#pragma once
#include <QDialog>

namespace plonder {

// The About box (dialog 100): the program's icon, name and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace plonder
