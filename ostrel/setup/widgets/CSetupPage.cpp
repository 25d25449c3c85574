#include "ostrel/setup/widgets/CSetupPage.h"
#include "ostrel/model/FirmwareGates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CDialModemDlg.h"
#include "ostrel/setup/widgets/SetupWidgets.h"

using namespace ostrel;
using namespace ostrel::setup;

CSetupPage::CSetupPage(const SettingContext& context, const SettingPageData& data, IdentitySource source,
                       QWidget* parent)
    : CSettingPageEx(context, data.templateId, parent), m_data(data), m_source(source)
{
    setObjectName(QStringLiteral("page%1").arg(data.templateId));
    m_bAllBanks = data.allBanks ? 1 : 0;
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // two columns of label and control
    const int perColumn = static_cast<int>((data.cells.size() + 1) / 2);
    int index = 0;
    for (const SettingCell& cell : data.cells) {
        const int column = index < perColumn || data.cells.size() < 10 ? 0 : 1;
        const int row = column == 0 ? index : index - perColumn;
        QLabel* label = PlainLabel(cell.label, this);
        label->setObjectName(QStringLiteral("label%1").arg(cell.ids[0]));
        grid->addWidget(label, row, 2 * column);
        grid->addWidget(BuildCell(cell, this), row, 2 * column + 1, Qt::AlignLeft);
        ++index;
    }
    root->addLayout(grid);
    root->addStretch(1);
    auto* bottom = new QHBoxLayout;
    if (!data.note.empty())
        bottom->addWidget(PlainLabel(data.note, this), 0, Qt::AlignBottom);
    if (data.dialling) {
        m_pDialling = IconButton(QStringLiteral("Dialling"), kDiallingButtonId, 0, this);
        m_pDialling->hide();
        connect(m_pDialling, &QPushButton::clicked, this, &CSetupPage::OnDialling);
        bottom->addWidget(m_pDialling, 0, Qt::AlignBottom);
    }
    bottom->addStretch(1);
    if (data.primaryId != 0)
        bottom->addWidget(BuildBankSelector(), 0, Qt::AlignBottom);
    root->addLayout(bottom);
}

QString CSetupPage::Caption() const { return ToQ(m_data.caption); }

bool CSetupPage::IsReadOnly() const { return !m_data.cells.empty() && m_data.cells[0].kind == SettingControl::Static; }

QWidget* CSetupPage::Control(int id) const { return findChild<QWidget*>(IdName(id)); }

QWidget* CSetupPage::BuildCell(const SettingCell& cell, QWidget* parent)
{
    switch (cell.kind) {
    case SettingControl::Static: {
        auto* display = new CSettingStatic(parent);
        display->setObjectName(IdName(cell.ids[0]));
        display->setMinimumWidth(display->fontMetrics().horizontalAdvance(QStringLiteral("  PRO ENABLE  ")));
        return display;
    }
    case SettingControl::Combo: {
        auto* combo = new CSettingCombo(parent);
        combo->setObjectName(IdName(cell.ids[0]));
        return combo;
    }
    case SettingControl::IpAddress: {
        auto* address = new CSettingIPAddress(parent);
        address->setObjectName(IdName(cell.ids[0]));
        return address;
    }
    case SettingControl::EditSpin: {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* edit = new CSettingFloatEdit(holder);
        edit->setObjectName(IdName(cell.ids[0]));
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        auto* spin = new CSettingSpin(holder);
        spin->setObjectName(IdName(cell.ids[1]));
        spin->SetBuddy(edit);
        layout->addWidget(edit);
        layout->addWidget(spin);
        return holder;
    }
    case SettingControl::Digits: {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        for (int id : cell.ids) {
            auto* digit = new CSettingEdit(holder);
            digit->setObjectName(IdName(id));
            digit->setFixedWidth(digit->fontMetrics().horizontalAdvance(QStringLiteral("0")) + 14);
            layout->addWidget(digit);
        }
        return holder;
    }
    }
    return new QWidget(parent);
}

QWidget* CSetupPage::BuildBankSelector()
{
    auto* selector = new QWidget(this);
    auto* layout = new QGridLayout(selector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(PlainLabel("Setting Group", selector), 0, 0);
    m_pPrimary = new QRadioButton(QStringLiteral("Primary"), selector);
    m_pAlternate = new QRadioButton(QStringLiteral("Alternate"), selector);
    m_pOthers = new QRadioButton(QStringLiteral("Others"), selector);
    m_pPrimary->setObjectName(IdName(m_data.primaryId));
    m_pAlternate->setObjectName(IdName(m_data.alternateId));
    m_pOthers->setObjectName(IdName(m_data.othersId));
    m_pBankCombo = new QComboBox(selector);
    m_pBankCombo->setObjectName(IdName(kBankComboId));
    for (int bank = 1; bank <= static_cast<int>(kImageBanks); ++bank)
        m_pBankCombo->addItem(QStringLiteral("BANK %1").arg(bank));
    m_pBankCombo->hide();
    for (QRadioButton* radio : {m_pPrimary, m_pAlternate, m_pOthers})
        radio->setAutoExclusive(false);
    layout->addWidget(m_pPrimary, 1, 0);
    layout->addWidget(m_pAlternate, 2, 0);
    layout->addWidget(m_pOthers, 3, 0);
    layout->addWidget(m_pBankCombo, 3, 0);
    connect(m_pPrimary, &QRadioButton::clicked, this, &CSetupPage::OnPrimary);
    connect(m_pAlternate, &QRadioButton::clicked, this, &CSetupPage::OnAlternate);
    connect(m_pOthers, &QRadioButton::clicked, this, &CSetupPage::OnOthers);
    connect(m_pBankCombo, &QComboBox::activated, this, &CSetupPage::OnSelchangeBank);
    return selector;
}

bool CSetupPage::HasOtherBanks() const { return Context().capability.IsVersionAtLeast(m_source, firmware::kSixBanks); }

void CSetupPage::SetHostBanks(int primaryBank, int alternateBank)
{
    m_nHostPrimaryBank = primaryBank;
    m_nHostAlternateBank = alternateBank;
    // the communication pages are shown at the host's current bank before they initialise
    m_nPrimaryBank = primaryBank;
    m_nAlternateBank = alternateBank;
}

void CSetupPage::RegisterCell(const SettingCell& cell)
{
    switch (cell.kind) {
    case SettingControl::Static:
        Register(dynamic_cast<CSettingStatic*>(Control(cell.ids[0])), kBindStatic, cell.row, -1, "");
        break;
    case SettingControl::Combo:
        Register(dynamic_cast<CSettingCombo*>(Control(cell.ids[0])), kBindCombo, cell.row, -1, "");
        break;
    case SettingControl::IpAddress:
        Register(dynamic_cast<CSettingIPAddress*>(Control(cell.ids[0])), kBindIpAddress, cell.row, -1, "");
        break;
    case SettingControl::EditSpin:
        Register(dynamic_cast<CSettingSpin*>(Control(cell.ids[1])), kBindSpin, cell.row, -1, "");
        break;
    case SettingControl::Digits:
        for (int k = 0; k < 4; ++k)
            Register(dynamic_cast<CSettingEdit*>(Control(cell.ids[static_cast<std::size_t>(k)])), kBindDigit0 + k,
                     cell.row, -1, "");
        break;
    }
}

void CSetupPage::SetCellState(const SettingCell& cell, const GateState& state)
{
    const int count = cell.kind == SettingControl::Digits ? 4 : (cell.kind == SettingControl::EditSpin ? 2 : 1);
    for (int k = 0; k < count; ++k)
        if (QWidget* control = Control(cell.ids[static_cast<std::size_t>(k)])) {
            control->setEnabled(state.enabled);
            control->setVisible(state.visible);
        }
    if (auto* label = findChild<QLabel*>(QStringLiteral("label%1").arg(cell.ids[0])))
        label->setVisible(state.visible);
}

bool CSetupPage::OnInitDialog()
{
    CSettingPageEx::OnInitDialog();
    const CapabilityModel& capability = Context().capability;
    if (m_pPrimary) {
        m_pPrimary->setChecked(true);
        m_pAlternate->setChecked(false);
        m_pOthers->setChecked(false);
        m_pBankCombo->setCurrentIndex(0);
        m_pBankCombo->hide();
        m_pOthers->setVisible(HasOtherBanks());
    }
    std::string title(m_data.binderTitle);
    if (const auto at = title.find("%d"); at != std::string::npos)
        title.replace(at, 2, std::to_string(GetBank()));
    AddTitle(m_pPrimary ? 1 : 2, title);
    if (m_pPrimary) {
        m_nPrimaryBank = m_nHostPrimaryBank;
        m_nAlternateBank = m_nHostAlternateBank;
        SetBank(m_nPrimaryBank);
    }
    const std::span<const std::uint16_t> bank = BankWords(GetBank());
    const GateState page = EvaluateGate(m_data.pageGate, capability, m_source);
    for (const SettingCell& cell : m_data.cells) {
        GateState state = EvaluateGate(cell.gate, capability, m_source, bank);
        state.enabled = state.enabled && page.enabled;
        SetCellState(cell, state);
        // "Use Port" is bound only where it is shown
        if (cell.gate != Gate::UsePort || state.visible)
            RegisterCell(cell);
    }
    if (m_pDialling)
        m_pDialling->setVisible(EvaluateGate(Gate::Dialling, capability, m_source).visible);
    if (m_pPrimary) {
        const bool selectors =
            page.enabled && !(m_data.disableBanksAt441 && capability.IsVersionAtLeast(m_source, firmware::kFaultTripLog));
        for (QWidget* w : std::initializer_list<QWidget*>{m_pPrimary, m_pAlternate, m_pOthers, m_pBankCombo})
            w->setEnabled(selectors);
    }
    if (HasImage())
        RefreshBank(GetBank());
    return true;
}

void CSetupPage::ShowBank(int bank)
{
    SetBank(bank);
    if (HasImage())
        RefreshBank(GetBank());
}

void CSetupPage::OnPrimary()
{
    if (HasOtherBanks()) {
        m_pOthers->show();
        m_pBankCombo->hide();
    }
    m_pPrimary->setChecked(true);
    m_pAlternate->setChecked(false);
    m_pOthers->setChecked(false);
    ShowBank(m_nPrimaryBank);
}

void CSetupPage::OnAlternate()
{
    if (HasOtherBanks()) {
        m_pOthers->show();
        m_pBankCombo->hide();
    }
    m_pPrimary->setChecked(false);
    m_pAlternate->setChecked(true);
    m_pOthers->setChecked(false);
    ShowBank(m_nAlternateBank);
}

void CSetupPage::OnOthers()
{
    if (!HasOtherBanks())
        return;
    m_pPrimary->setChecked(false);
    m_pAlternate->setChecked(false);
    m_pBankCombo->show();
    m_pOthers->setChecked(false);
    m_pOthers->hide();
    m_pBankCombo->setCurrentIndex(0);
    ShowBank(0);
}

void CSetupPage::OnSelchangeBank(int index) { ShowBank(index); }

void CSetupPage::OnDialling()
{
    if (!m_bHasModemBlock)
        return;
    CDialModemDlg dialog(m_modemBlock, this);
    if (IsReadOnly())
        dialog.SetViewOnly();
    dialog.exec();
}
