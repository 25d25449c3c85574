/*
 * Runs a bank selector of three radios and a combo for a host binder. A handler asks
 * LeaveForOtherBank before it changes anything; on refusal that call puts back the state last
 * stored by Remember. Otherwise the handler sets the controls, stores the new state and hands the
 * bank to ShowBank. CreateBankSelector has to come before ResetBankSelector, which sets and stores
 * the starting state.
 */
#include "ostrel/settings/widgets/CBankSelector.h"

#include <QComboBox>
#include <QRadioButton>

#include "ostrel/model/DataLayout.h"
#include "ostrel/model/FirmwareGates.h"
#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/settings/core/SettingPages.h"
#include "ostrel/settings/widgets/SettingEntry.h"

using namespace ostrel;

CBankSelector::CBankSelector(CSettingBinder& host, IdentitySource source, OthersOnChoice others)
    : m_host(host), m_source(source), m_othersOnChoice(others)
{
}

void CBankSelector::CreateBankSelector(QWidget* parent, int primaryId, int alternateId, int othersId)
{
    const auto name = [](int id) { return QStringLiteral("c%1").arg(id); };
    m_pPrimary = new QRadioButton(QStringLiteral("Primary"), parent);
    m_pPrimary->setObjectName(name(primaryId));
    m_pAlternate = new QRadioButton(QStringLiteral("Alternate"), parent);
    m_pAlternate->setObjectName(name(alternateId));
    m_pOthers = new QRadioButton(QStringLiteral("Others"), parent);
    m_pOthers->setObjectName(name(othersId));
    m_pBankCombo = new QComboBox(parent);
    m_pBankCombo->setObjectName(name(kBankComboId));
    for (int bank = 1; bank <= static_cast<int>(kImageBanks); ++bank)
        m_pBankCombo->addItem(QStringLiteral("BANK %1").arg(bank));
    // With auto-exclusion Qt would not let the last checked radio be unchecked, yet OnOthers
    // leaves all three unchecked.
    for (QRadioButton* radio : {m_pPrimary, m_pAlternate, m_pOthers})
        radio->setAutoExclusive(false);
    // clicked and activated are sent for user actions only, so the setChecked and setCurrentIndex
    // calls in the handlers and in the restore do not start a handler again.
    QObject::connect(m_pPrimary, &QRadioButton::clicked, parent, [this] { OnPrimary(); });
    QObject::connect(m_pAlternate, &QRadioButton::clicked, parent, [this] { OnAlternate(); });
    QObject::connect(m_pOthers, &QRadioButton::clicked, parent, [this] { OnOthers(); });
    QObject::connect(m_pBankCombo, &QComboBox::activated, parent, [this](int index) { OnSelchangeBank(index); });
}

void CBankSelector::ResetBankSelector()
{
    m_pPrimary->setChecked(true);
    m_pAlternate->setChecked(false);
    m_pOthers->setChecked(false);
    m_pBankCombo->setCurrentIndex(0);
    m_pBankCombo->hide();
    m_pOthers->setVisible(HasOtherBanks());
    Remember();
}

void CBankSelector::Remember()
{
    // isHidden reports the control's own hidden flag; isVisible would also be false while the
    // window itself is not yet shown.
    m_shown = {m_pPrimary->isChecked(), m_pAlternate->isChecked(), m_pOthers->isChecked(),
               !m_pOthers->isHidden(),  !m_pBankCombo->isHidden(), m_pBankCombo->currentIndex()};
}

bool CBankSelector::LeaveForOtherBank()
{
    if (LeaveTypedSettings(m_pPrimary ? m_pPrimary->window() : nullptr))
        return true;
    // Qt has already toggled the radio or moved the combo when the handler runs, so a refusal must
    // rewrite the whole selector, not just skip the change.
    m_pPrimary->setChecked(m_shown.primary);
    m_pAlternate->setChecked(m_shown.alternate);
    m_pOthers->setChecked(m_shown.others);
    m_pOthers->setVisible(m_shown.othersVisible);
    m_pBankCombo->setCurrentIndex(m_shown.comboIndex);
    m_pBankCombo->setVisible(m_shown.comboVisible);
    return false;
}

bool CBankSelector::HasOtherBanks() const { return HasSixBanks(m_host.Context().capability, m_source); }

void CBankSelector::ShowBank(int bank)
{
    m_host.SetBank(bank);
    if (m_host.HasImage())
        m_host.RefreshBank(m_host.GetBank());
}

void CBankSelector::ChooseWorkingBank(QRadioButton* chosen, int bank)
{
    if (!LeaveForOtherBank())
        return;
    if (HasOtherBanks()) {
        m_pOthers->show();
        m_pBankCombo->hide();
    }
    // Set even for the radio just clicked: without auto-exclusion, a click on a checked radio
    // unchecks it.
    m_pPrimary->setChecked(chosen == m_pPrimary);
    m_pAlternate->setChecked(chosen == m_pAlternate);
    if (m_othersOnChoice == OthersOnChoice::Uncheck)
        m_pOthers->setChecked(false);
    Remember();
    ShowBank(bank);
}

void CBankSelector::OnPrimary() { ChooseWorkingBank(m_pPrimary, m_host.m_nPrimaryBank); }

void CBankSelector::OnAlternate() { ChooseWorkingBank(m_pAlternate, m_host.m_nAlternateBank); }

void CBankSelector::OnOthers()
{
    if (!HasOtherBanks() || !LeaveForOtherBank())
        return;
    m_pPrimary->setChecked(false);
    m_pAlternate->setChecked(false);
    m_pBankCombo->show();
    m_pOthers->setChecked(false);
    m_pOthers->hide();
    m_pBankCombo->setCurrentIndex(0);
    Remember();
    ShowBank(0);
}

void CBankSelector::OnSelchangeBank(int index)
{
    if (!LeaveForOtherBank())
        return;
    Remember();
    // The combo index is the zero-based bank number: "BANK 3" is index 2 and shows bank 2.
    ShowBank(index);
}
