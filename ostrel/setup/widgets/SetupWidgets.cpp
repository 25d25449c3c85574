#include "ostrel/setup/widgets/SetupWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"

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

bool CheckFocusedSetting(QWidget* dialog)
{
    auto* edit = qobject_cast<CSettingFloatEdit*>(QApplication::focusWidget());
    if (edit && dialog->isAncestorOf(edit) && edit->isEnabled() && edit->IsBound() &&
        edit->Text() != edit->m_strLastValid && !edit->Validate()) {
        platform::Prompts().Show("Wrong value, retry again!!", platform::PromptIcon::Warning);
        edit->SetText(edit->m_strLastValid);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return false;
    }
    // changes the controls reported and that still wait in the queue belong to this Apply
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

} // namespace ostrel::setup
