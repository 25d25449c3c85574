/*
 * Asks for one address and keeps it for the caller, who sets the shift first, runs the dialog and
 * then reads HasValue before Value. Both OK and Cancel close the dialog, but only accept with a
 * text that parses sets the value.
 */
#include "vimbrel/monitor/widgets/CJumpAddressDlg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "vimbrel/monitor/core/DisassemblyPager.h"
#include "vimbrel/shell/widgets/UpperCaseEdit.h"

CJumpAddressDlg::CJumpAddressDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("d131"));
    setWindowTitle(QStringLiteral("Jump Address Input"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("c1000"));
    KeepUpperCase(m_edit);
    // The filter sees the field's keys before the field and the dialog do; without it Enter would
    // reach the dialog's default button.
    m_edit->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CJumpAddressDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CJumpAddressDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Address[Hex]"), this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

bool CJumpAddressDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves on to the buttons instead of closing the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CJumpAddressDlg::accept()
{
    // Cleared first, so that an empty or refused text cannot leave an address from an earlier OK
    // marked as valid.
    m_hasValue = false;
    // No text closes without an address, as Cancel does.
    if (m_edit->text().trimmed().isEmpty()) {
        QDialog::reject();
        return;
    }
    const auto value = vimbrel::monitor::ParseJumpAddress(m_edit->text().toStdString(), m_shift);
    // After a refusal the dialog stays open with the text in place, so that it can be corrected.
    if (!value) {
        platform::Prompts().Show(vimbrel::monitor::kJumpAddressRule);
        return;
    }
    m_value = *value;
    m_hasValue = true;
    QDialog::accept();
}
