#include "ostrel/setup/widgets/SetupWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace ostrel::setup {

QString IdName(int id) { return QStringLiteral("c%1").arg(id); }

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

QLabel* PlainLabel(std::string_view text, QWidget* parent)
{
    auto* label = new QLabel(ToQ(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* IconButton(const QString& text, int id, int standardIcon, QWidget* parent)
{
    // 0 asks for no picture: the style's picture 0 is the toolkit's own logo
    const QIcon icon =
        standardIcon != 0 ? parent->style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)) : QIcon();
    auto* button = new QPushButton(icon, text, parent);
    button->setObjectName(IdName(id));
    button->setIconSize(QSize(16, 16));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace ostrel::setup
