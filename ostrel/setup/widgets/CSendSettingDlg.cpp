/*
 * Builds a small modeless-style choice of primary, alternate or numbered bank and sends the chosen
 * one through the uploads object held in the context. The click slots keep the choice consistent,
 * and OnOK reads it back from the two setting radios and the combo. The choice has three states:
 * primary ticked, alternate ticked, or neither ticked with the combo showing the bank. The dialog
 * stays open after a send, so OnOK can run many times on the same context, and it closes itself
 * when the link is offline afterwards.
 */
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/model/FirmwareGates.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PromptService.h"
#include "ostrel/setup/widgets/UploadSetting.h"

using platform::PromptIcon;

// The context is copied, but its references and spans still point at the caller's objects, so
// those must outlive the dialog. The familySaved flags are plain values, fixed at this point.
CSendSettingDlg::CSendSettingDlg(const SendSettingContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("c236"));
    setWindowTitle(QStringLiteral("Selection"));

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("c1357"));
    m_rdoPrimarySetting = new QRadioButton(QStringLiteral("Primary Setting"), group);
    m_rdoPrimarySetting->setObjectName(QStringLiteral("c1011"));
    m_rdoAlternateSetting = new QRadioButton(QStringLiteral("Alternate Setting"), group);
    m_rdoAlternateSetting->setObjectName(QStringLiteral("c1012"));
    m_rdoOthersBank = new QRadioButton(QStringLiteral("Others Bank"), group);
    m_rdoOthersBank->setObjectName(QStringLiteral("c1848"));
    m_cmbBank = new QComboBox(group);
    m_cmbBank->setObjectName(QStringLiteral("c1842"));
    // Row n - 1 holds bank n: row 0 is "BANK 1" and row 5 is "BANK 6". OnOK turns the row back
    // into a bank number by adding 1.
    for (int n = 1; n <= 6; ++n)
        m_cmbBank->addItem(QStringLiteral("BANK %1").arg(n));
    // the combo takes the Others Bank radio's place, so the three never read as one group
    for (QRadioButton* radio : {m_rdoPrimarySetting, m_rdoAlternateSetting, m_rdoOthersBank})
        radio->setAutoExclusive(false);

    auto* others = new QHBoxLayout;
    others->addWidget(m_rdoOthersBank);
    others->addWidget(m_cmbBank);
    others->addStretch();
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(m_rdoPrimarySetting);
    radios->addWidget(m_rdoAlternateSetting);
    radios->addLayout(others);

    auto* ready = new QLabel(QStringLiteral("Ready to send...."), this);
    ready->setTextFormat(Qt::PlainText);
    ready->hide();

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("c1"));
    m_btnCancel = new QPushButton(QStringLiteral("CLOSE"), this);
    m_btnCancel->setObjectName(QStringLiteral("c2"));
    // OK sends a bank to the control: never a default button, so Enter sends nothing
    m_btnOk->setAutoDefault(false);
    m_btnCancel->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(m_btnOk, &QPushButton::clicked, this, &CSendSettingDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The slots hang on clicked, which setChecked does not raise, so they can tick and untick the
    // radios without calling each other again.
    connect(m_rdoOthersBank, &QRadioButton::clicked, this, &CSendSettingDlg::OnOthersBank);
    connect(m_rdoPrimarySetting, &QRadioButton::clicked, this, [this] { OnSettingRadio(m_rdoPrimarySetting); });
    connect(m_rdoAlternateSetting, &QRadioButton::clicked, this, [this] { OnSettingRadio(m_rdoAlternateSetting); });

    // Starts on the primary setting with the combo hidden. Without othersBank the third radio is
    // hidden too, which leaves a choice of two.
    m_rdoPrimarySetting->setChecked(true);
    m_rdoAlternateSetting->setChecked(false);
    m_rdoOthersBank->setChecked(false);
    m_cmbBank->setCurrentIndex(0);
    m_cmbBank->hide();
    m_rdoOthersBank->setVisible(m_context.othersBank);
}

void CSendSettingDlg::SetTitle(QString title)
{
    // The title argument is empty or unspecified after the move, so the window title is taken from
    // the member.
    m_strTitle = std::move(title);
    setWindowTitle(m_strTitle);
}

// Swaps the radio for the combo and starts it at BANK 1. All three radios end up unticked, and
// OnOK takes that state, on a six-bank control, to mean the bank in the combo.
void CSendSettingDlg::OnOthersBank()
{
    if (!m_context.othersBank)
        return;
    m_rdoPrimarySetting->setChecked(false);
    m_rdoAlternateSetting->setChecked(false);
    m_cmbBank->show();
    m_rdoOthersBank->setChecked(false);
    m_rdoOthersBank->hide();
    m_cmbBank->setCurrentIndex(0);
}

// Ticks the pressed radio, unticks the other one and, where banks are offered, puts the Others
// Bank radio back in place of the combo. Automatic exclusion is off, so this is what keeps primary
// and alternate from being ticked together.
void CSendSettingDlg::OnSettingRadio(QRadioButton* pressed)
{
    // a click on the ticked radio leaves it ticked, as a radio group does
    pressed->setChecked(true);
    (pressed == m_rdoPrimarySetting ? m_rdoAlternateSetting : m_rdoPrimarySetting)->setChecked(false);
    if (!m_context.othersBank)
        return;
    m_rdoOthersBank->setChecked(false);
    // The row is reset as well, so a bank picked earlier is not kept: after BANK 5, then Primary
    // Setting, then Others Bank, the combo shows BANK 1 again.
    m_cmbBank->setCurrentIndex(0);
    m_cmbBank->hide();
    m_rdoOthersBank->show();
}

void CSendSettingDlg::OnOK()
{
    namespace text = ostrel::upload_setting_text;
    ostrel::CapabilityModel& capability = m_context.capability;
    ostrel::CDeviceLinkUploads& uploads = m_context.uploads;
    // Decoded on every press, ahead of the version check that picks between the six-bank and the
    // two-bank calls.
    capability.DecodeSpecVersion();
    ostrel::LinkResult result = ostrel::LinkResult::StatusF1;
    // From kSixBanks on, the sends take banks6 and the extension; an older control gets banks2 and
    // no extension. In the bank case row 3, "BANK 4", is sent as bank number 4.
    if (capability.IsOnlineVersionAtLeast(ostrel::firmware::kSixBanks)) {
        if (m_rdoPrimarySetting->isChecked())
            result = uploads.SendActivePrimaryBank(m_context.banks6, m_context.extension);
        else if (m_rdoAlternateSetting->isChecked())
            result = uploads.SendActiveAlternateBank(m_context.banks6, m_context.extension);
        else
            result = uploads.SendBankSetting(m_cmbBank->currentIndex() + 1, m_context.banks6, m_context.extension);
    } else if (m_rdoPrimarySetting->isChecked()) {
        result = uploads.SendPrimarySetting(m_context.banks2);
    } else {
        result = uploads.SendAlternateSetting(m_context.banks2);
    }

    // Three results have a message of their own; other results pass without one here.
    if (result == ostrel::LinkResult::Cancelled)
        platform::Prompts().Show(text::kCanceled, PromptIcon::Information);
    else if (result == ostrel::LinkResult::Complete)
        platform::Prompts().Show(text::kComplete, PromptIcon::Information);
    else if (result == ostrel::LinkResult::WriteFailure)
        platform::Prompts().Show(text::kWriteFailure, PromptIcon::Warning);
    // One zero among the four flags is enough: {1, 0, 1, 1} shows the notice and {1, 1, 1, 1} does
    // not. It comes after the result message and does not depend on the result.
    const auto& saved = m_context.familySaved;
    if (std::any_of(saved.begin(), saved.end(), [](int flag) { return flag == 0; }))
        platform::Prompts().Show(text::kNotSaved);
    // a line lost under the send has left the link offline: there is nothing more to send to
    if (!uploads.IsOnline())
        reject();
}
