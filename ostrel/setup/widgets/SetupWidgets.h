#pragma once
// Small pieces the setup dialogs share: control names, plain labels, icon buttons and the check
// of the focused edit before Apply.
#include <QString>
#include <string_view>

class QLabel;
class QPushButton;
class QWidget;

namespace ostrel::setup {

QString IdName(int id);
QString ToQ(std::string_view text);
QLabel* PlainLabel(std::string_view text, QWidget* parent);
// A flat push button with a 16 x 16 icon (the style's standard picture, 0 for none), never a
// default button unless the caller says so.
QPushButton* IconButton(const QString& text, int id, int standardIcon, QWidget* parent);

// Before anything is stored: the setting edit holding the focus inside `dialog` must hold a
// whole valid value. A wrong text gets "Wrong value, retry again!!", its last valid value back
// and the focus; the result is then false. Pending control changes are delivered either way.
bool CheckFocusedSetting(QWidget* dialog);

} // namespace ostrel::setup
