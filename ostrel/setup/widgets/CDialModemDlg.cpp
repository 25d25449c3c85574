#include "ostrel/setup/widgets/CDialModemDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/PromptService.h"

#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/SetupWidgets.h"

using namespace ostrel;
using namespace ostrel::setup;

CDialModemDlg::CDialModemDlg(std::span<std::uint16_t, kModemBlockWords> block, QWidget* parent)
    : QDialog(parent), m_block(block)
{
    setObjectName(QStringLiteral("dialog341"));
    setWindowTitle(QStringLiteral("Dialling Modem"));
    auto* grid = new QGridLayout(this);
    m_pCalling = new QLineEdit(this);
    m_pCalling->setObjectName(IdName(1913));
    m_pNumber = new CDigitEdit(this);
    m_pNumber->setObjectName(IdName(1912));
    m_pInitial = new QLineEdit(this);
    m_pInitial->setObjectName(IdName(1911));
    grid->addWidget(PlainLabel("Initial String:", this), 0, 0);
    grid->addWidget(m_pInitial, 0, 1);
    grid->addWidget(PlainLabel("(Max. 30 Charactor)", this), 0, 2);
    grid->addWidget(PlainLabel("Calling Number:", this), 1, 0);
    grid->addWidget(m_pNumber, 1, 1);
    grid->addWidget(PlainLabel("(Max. 16 Numbers)", this), 1, 2);
    grid->addWidget(PlainLabel("Calling String:", this), 2, 0);
    grid->addWidget(m_pCalling, 2, 1);
    grid->addWidget(PlainLabel("(Max.   4 Charactor)", this), 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setObjectName(IdName(1));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setObjectName(IdName(2));
    // OK stores into the settings the Relay Setup dialog applies: it is pressed, never Enter
    for (QPushButton* b : {m_pOk, m_pCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(m_pOk, &QPushButton::clicked, this, &CDialModemDlg::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CDialModemDlg::reject);

    // No length limit on the edits: a limit would drop the characters typed past it without a
    // word. The hints beside them name the limits, and OK refuses a text that passes one.
    m_shown = ReadModemStrings(m_block);
    m_pInitial->setText(QString::fromLatin1(m_shown.initial.c_str()));
    m_pNumber->setText(QString::fromLatin1(m_shown.number.c_str()));
    m_pCalling->setText(QString::fromLatin1(m_shown.calling.c_str()));
}

QLineEdit* CDialModemDlg::NumberEdit() const { return m_pNumber; }

void CDialModemDlg::SetViewOnly() { m_bViewOnly = 1; }

void CDialModemDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QLineEdit* edit : {m_pInitial, static_cast<QLineEdit*>(m_pNumber), m_pCalling})
        edit->setReadOnly(m_bViewOnly != 0);
    m_pOk->setVisible(m_bViewOnly == 0);
    m_pCancel->setText(m_bViewOnly ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

void CDialModemDlg::accept()
{
    if (m_bViewOnly)
        return;
    // A string left as it was shown goes back as the block held it; one the user changed goes in
    // as typed, or the dialog says why it cannot and stays.
    ModemStrings typed = m_shown;
    const struct {
        ModemField field;
        QLineEdit* edit;
        std::string* text;
    } fields[] = {{ModemField::Initial, m_pInitial, &typed.initial},
                  {ModemField::Number, m_pNumber, &typed.number},
                  {ModemField::Calling, m_pCalling, &typed.calling}};
    for (const auto& f : fields) {
        if (f.edit->text() == QString::fromLatin1(f.text->c_str()))
            continue;
        *f.text = f.edit->text().toStdString();
        if (const std::optional<ModemStringRefusal> refused = CheckModemString(f.field, *f.text)) {
            // the text stays as typed, the part past the limit marked, for the user to correct
            platform::Prompts().Show(refused->message, platform::PromptIcon::Warning);
            f.edit->setFocus(Qt::OtherFocusReason);
            if (refused->limit > 0)
                f.edit->setSelection(static_cast<int>(refused->limit), f.edit->text().size());
            else
                f.edit->selectAll();
            return;
        }
    }
    WriteModemStrings(typed, m_block);
    QDialog::accept();
}
