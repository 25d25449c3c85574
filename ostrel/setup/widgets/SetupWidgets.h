#pragma once
// Small pieces the setup dialogs share: control names, plain labels and icon buttons.
#include <QString>
#include <string_view>

class QLabel;
class QPushButton;
class QWidget;

namespace ostrel::setup {

QString IdName(int id);
QString ToQ(std::string_view text);
QLabel* PlainLabel(std::string_view text, QWidget* parent);
// A push button with room for a 16 x 16 icon (the program's icon rules give the picture), never a
// default button unless the caller says so.
QPushButton* IconButton(const QString& text, int id, QWidget* parent);

} // namespace ostrel::setup
