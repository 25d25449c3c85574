#pragma once
#include <QDialog>

namespace meridot {

inline constexpr const char* kAboutItemText = "&About Meridot...";

// The About box: the program's icon, name and version, and the maker.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// The About item (command 16) of `dialog`: no window manager lets a program add it to the window
// menu, so it sits in the dialog's context menu and on the Help key (F1).
void AddAboutItem(QWidget* dialog);

} // namespace meridot
