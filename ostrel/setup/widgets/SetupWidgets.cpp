/*
 * Small helpers that give setup controls their names and common look. IdName turns a number into
 * an object name, for example 1881 into "c1881".
 */
#include "ostrel/setup/widgets/SetupWidgets.h"

#include <QLabel>
#include <QPushButton>

namespace ostrel::setup {

QString IdName(int id) { return QStringLiteral("c%1").arg(id); }

// The length is passed along because a string_view need not end in a null character.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

QLabel* PlainLabel(std::string_view text, QWidget* parent)
{
    auto* label = new QLabel(ToQ(text), parent);
    // Plain text keeps Qt from reading a label that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* IconButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(IdName(id));
    button->setIconSize(QSize(16, 16));
    // A push button inside a QDialog is auto-default from the start, so without this Enter could
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace ostrel::setup
