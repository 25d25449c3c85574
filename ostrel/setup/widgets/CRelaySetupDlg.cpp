/*
 * Builds the Relay Setup dialog and its read-only view on a common base. The base makes a tab page
 * for each protocol in the flags, the event recorder group and the bank selector, and gives the
 * dialog and its pages the same working words from one sheet. The derived constructors add their
 * own rows and buttons, and their OnInitDialog binds those rows, shows the primary bank and picks
 * the starting tab. Loading comes before the first show, which runs that initialisation once. In
 * the editing dialog Apply and Close pass the sheet to the target; the view only prints.
 */
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/model/FirmwareGates.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/settings/widgets/SettingEntry.h"
#include "ostrel/setup/widgets/SetupWidgets.h"
#include "qt/WindowFit.h"

using namespace ostrel;
using namespace ostrel::setup;

namespace {
constexpr int kTimeDisplayLabel = 1874;
constexpr int kRowFaultCycle = 24, kRowLoadProfile = 26, kRowTimeDisplay = 27, kRowPrefault = 28;
// Rows serve as word offsets within a bank too: the view reads bank[kRowProtocol] directly.
constexpr int kRowSaveInterval = 199, kRowProtocol = 148;
} // namespace

CRelaySetupBase::CRelaySetupBase(const SettingContext& context, std::uint8_t flags, const Ids& ids, QWidget* parent)
    : CSettingDlgEx(context, ids.templateId, parent), CBankSelector(*this, ids.source, OthersOnChoice::Leave),
      m_ids(ids), m_byProtocolFlags(flags)
{
    setObjectName(QStringLiteral("dialog%1").arg(ids.templateId));
    m_bCloseEnabled = 1;
    auto* root = new QVBoxLayout(this);
    // the pages and the groups below them scroll where the screen is small; the buttons always show
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(IdName(ids.placeholder));
    const ProtocolPages pages = PagesOfFlags(flags);
    for (int i = 0; i < pages.count; ++i) {
        const Protocol p = pages.protocols[static_cast<std::size_t>(i)];
        // The read-only dialog uses a different page description for the same protocol, while the
        // page class stays the same.
        auto* page = new CSetupPage(context, ids.readOnly ? CommunicationViewPage(p) : CommunicationPage(p), ids.source,
                                    m_pTabs);
        // The tab position is no substitute for this number: when the flags give protocols 0 and
        // 2, the second tab has position 1 but protocol 2. LoadSettings and both OnInitDialog
        // overrides search by it.
        page->m_nProtocolIndex = static_cast<int>(p);
        m_pages.push_back(page);
        m_pTabs->addTab(page, page->Caption());
    }
    // A tab change during OnInitDialog finds m_bInitialized still false and activates nothing;
    // showEvent activates the starting page once the flag is set. Later changes activate the page
    // and let the window grow to fit it.
    GuardPageChanges(m_pTabs, [this] {
        if (auto* page = qobject_cast<CSetupPage*>(m_pTabs->currentWidget()); page && m_bInitialized) {
            page->Activate();
            platform::GrowWindowToContent(this);
        }
    });
    bodyLayout->addWidget(m_pTabs);
    auto* lower = new QHBoxLayout;
    m_pOwn = new QGroupBox(QStringLiteral("Event Recorder"), this);
    // The form installs itself as the layout of m_pOwn. AddOwnRow casts that layout back without a
    // check, so it has to stay a QFormLayout.
    new QFormLayout(m_pOwn);
    lower->addWidget(m_pOwn);
    auto* group = new QGroupBox(QStringLiteral("Setting Group"), this);
    group->setObjectName(IdName(1887));
    auto* groupLayout = new QVBoxLayout(group);
    CreateBankSelector(group, ids.primary, ids.alternate, ids.others);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pPrimary, m_pAlternate, m_pOthers, m_pBankCombo})
        groupLayout->addWidget(control);
    lower->addWidget(group);
    bodyLayout->addLayout(lower);
    root->addWidget(new platform::FitScrollArea(body, this));
    m_pButtons = new QHBoxLayout;
    // The stretch comes first, so the buttons that the derived constructors append stand at the
    // right edge.
    m_pButtons->addStretch(1);
    root->addLayout(m_pButtons);
    platform::FitToScreenWhenShown(this);
}

// Adds one labelled row to the event recorder group. The control needs its object name before this
// call, because the name decides whether the row is remembered as the display type row.
void CRelaySetupBase::AddOwnRow(const char* label, QWidget* control)
{
    auto* form = static_cast<QFormLayout*>(m_pOwn->layout());
    QLabel* text = PlainLabel(label, m_pOwn);
    form->addRow(text, control);
    // 1873 is the display type combo of the editing dialog and 1383 its read-only counterpart. The
    // control and its label are both kept, so OnInitDialog can hide them together.
    if (control->objectName() == IdName(1873) || control->objectName() == IdName(1383)) {
        text->setObjectName(IdName(kTimeDisplayLabel));
        m_pTimeDisplay = control;
        m_pTimeDisplayLabel = text;
    }
}

// Searches the event recorder group alone, so the tab pages, the bank selector and the buttons are
// not found through it. An unknown id gives null.
QWidget* CRelaySetupBase::Control(int id) const { return m_pOwn->findChild<QWidget*>(IdName(id)); }

void CRelaySetupBase::LoadBanks(std::span<const std::uint16_t> source, const BankNumbers& numbers)
{
    m_sheet.LoadBanks(source, ChooseSheetBanks(Context().capability, numbers, m_ids.source));
    // One span, cut to the loaded banks, goes to the dialog and to each page, so they all address
    // the same bank positions.
    const auto working = m_sheet.Working().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords);
    AttachImage(working);
    m_nPrimaryBank = m_sheet.PrimaryBank();
    m_nAlternateBank = m_sheet.AlternateBank();
    for (CSetupPage* page : m_pages) {
        // The image goes in before the bank numbers, and each page starts on the primary bank, as
        // the dialog does.
        page->AttachImage(working);
        page->SetHostBanks(m_sheet.PrimaryBank(), m_sheet.AlternateBank());
        page->SetBank(m_sheet.PrimaryBank());
    }
}

void CRelaySetupBase::LoadSettings(std::span<const std::uint16_t> source, const BankNumbers& numbers,
                                   ExtraBlockAccess extra)
{
    // The banks are loaded into the sheet first, then the extra block from the same source. The
    // DNP3 page is found by its protocol number, since its position depends on the flags; without
    // such a page the block stays in the sheet.
    LoadBanks(source, numbers);
    m_sheet.LoadExtraBlock(std::move(extra));
    for (CSetupPage* page : m_pages)
        if (page->m_nProtocolIndex == static_cast<int>(Protocol::Dnp3))
            page->SetModemBlock(m_sheet.ModemBlock());
}

bool CRelaySetupBase::OnInitDialog()
{
    // With no title set, the one given by the derived constructor stays.
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    ResetBankSelector();
    const bool sixBanks = HasOtherBanks();
    // Null until a derived constructor has added the display type row. With no banks beyond the
    // first two, that row and its label disappear.
    if (m_pTimeDisplay) {
        m_pTimeDisplay->setVisible(sixBanks);
        m_pTimeDisplay->setEnabled(sixBanks);
        m_pTimeDisplayLabel->setVisible(sixBanks);
    }
    return true;
}

void CRelaySetupBase::showEvent(QShowEvent* event)
{
    CSettingDlgEx::showEvent(event);
    if (!m_bInitialized) {
        // The virtual call runs the derived initialisation. The flag is set only afterwards, which
        // keeps the tab callback quiet while the starting tab is chosen; the page is then
        // activated here, exactly once.
        OnInitDialog();
        m_bInitialized = true;
        // With no protocol in the flags there is no current tab, and the cast gives null.
        if (auto* page = qobject_cast<CSetupPage*>(m_pTabs->currentWidget()))
            page->Activate();
    }
}

void CRelaySetupBase::closeEvent(QCloseEvent* event)
{
    m_bCloseEnabled = 1;
    CSettingDlgEx::closeEvent(event);
}

void CRelaySetupBase::ShowBank(int bank)
{
    CBankSelector::ShowBank(bank);
    for (CSetupPage* page : m_pages) {
        page->SetBank(bank);
        // A page that is not initialised yet, or has no image, only takes the bank number here;
        // the others are redrawn at once.
        if (page->HasImage() && page->IsInitialized())
            page->RefreshBank(page->GetBank());
    }
}

// ---- Relay Setup ---------------------------------------------------------------------------

CRelaySetupDlg::CRelaySetupDlg(const SettingContext& context, std::uint8_t protocolFlags, QWidget* parent)
    : CRelaySetupBase(context, protocolFlags, {330, 1879, 1256, 1257, 1258, kSourceSys, false}, parent)
{
    setWindowTitle(QStringLiteral("Relay Setup"));
    m_bAllBanks = 1;
    // Makes an On/Off pair in which only the On button is a bound control; Off is its partner.
    // That is why OnInitDialog registers 1228 and 1232 and leaves 1229 and 1233 out.
    const auto onOff = [this](int on, int off) {
        auto* holder = new QWidget(m_pOwn);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* onButton = new CSettingRadio(holder);
        onButton->setText(QStringLiteral("On"));
        onButton->setObjectName(IdName(on));
        auto* offButton = new QRadioButton(QStringLiteral("Off"), holder);
        offButton->setObjectName(IdName(off));
        onButton->SetPartner(offButton);
        layout->addWidget(onButton);
        layout->addWidget(offButton);
        return holder;
    };
    AddOwnRow("Fault Cycle", onOff(1228, 1229));
    AddOwnRow("Load Profile", onOff(1232, 1233));
    auto* prefault = new QWidget(m_pOwn);
    auto* prefaultLayout = new QHBoxLayout(prefault);
    prefaultLayout->setContentsMargins(0, 0, 0, 0);
    prefaultLayout->setSpacing(0);
    auto* edit = new CSettingFloatEdit(prefault);
    edit->setObjectName(IdName(1198));
    auto* spin = new CSettingSpin(prefault);
    spin->setObjectName(IdName(1199));
    // The spin control is the one registered for the row; the edit takes part as its buddy.
    spin->SetBuddy(edit);
    prefaultLayout->addWidget(edit);
    prefaultLayout->addWidget(spin);
    AddOwnRow("Len' of Pre Fault", prefault);
    auto* interval = new CSettingCombo(m_pOwn);
    interval->setObjectName(IdName(1200));
    AddOwnRow("L.P save Time(m)", interval);
    auto* display = new CSettingCombo(m_pOwn);
    display->setObjectName(IdName(1873));
    AddOwnRow("Display Type", display);
    auto* protocol = new CSettingCombo(m_pOwn);
    protocol->setObjectName(IdName(1744));
    AddOwnRow("Remote Method: ", protocol);
    m_pApply = IconButton(QStringLiteral("Apply"), 1294, this);
    m_pClose = IconButton(QStringLiteral("Close"), 8, this);
    m_pButtons->addWidget(m_pApply);
    m_pButtons->addWidget(m_pClose);
    connect(m_pApply, &QPushButton::clicked, this, &CRelaySetupDlg::OnApply);
    connect(m_pClose, &QPushButton::clicked, this, &CRelaySetupDlg::OnClose);
}

// Without a target, OnApply stores nothing and OnClose closes without asking about changes.
void CRelaySetupDlg::SetTarget(SettingsTarget* target, SavedFlags flags)
{
    m_pTarget = target;
    m_flags = flags;
}

bool CRelaySetupDlg::OnInitDialog()
{
    CRelaySetupBase::OnInitDialog();
    const CapabilityModel& capability = Context().capability;
    Register(dynamic_cast<CSettingRadio*>(Control(1228)), kBindCheck, kRowFaultCycle);
    Register(dynamic_cast<CSettingRadio*>(Control(1232)), kBindCheck, kRowLoadProfile);
    Register(dynamic_cast<CSettingSpin*>(Control(1199)), kBindSpin, kRowPrefault);
    Register(dynamic_cast<CSettingCombo*>(Control(1200)), kBindCombo, kRowSaveInterval);
    // Below six-bank firmware the display type combo is left unbound.
    if (capability.IsVersionAtLeast(kSourceSys, firmware::kSixBanks))
        Register(dynamic_cast<CSettingCombo*>(Control(1873)), kBindCombo, kRowTimeDisplay);
    auto* protocol = dynamic_cast<CSettingCombo*>(Control(1744));
    Register(protocol, kBindCombo, kRowProtocol);
    // Drops the protocols the flags do not allow. The search goes by data value because each
    // removal shifts the positions: once 0 is gone, protocol 1 sits at position 0, and findData(1)
    // still finds it.
    for (int index = 0; index < 3; ++index)
        if (!(m_byProtocolFlags & ProtocolFlag(index)))
            if (const int at = protocol->findData(index); at >= 0)
                protocol->removeItem(at);
    // Comes after the bindings and before the tab choice, since the choice reads the protocol
    // combo as the primary bank has set it.
    ShowBank(m_nPrimaryBank);
    // the page of the protocol the primary bank names, else the first
    const QVariant chosen = protocol->currentIndex() >= 0 ? protocol->currentData() : QVariant();
    // A combo value of 2 opens the page whose protocol number is 2, wherever it stands. With
    // nothing selected the value is invalid, no page matches and the current tab stays.
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        if (chosen.isValid() && m_pages[static_cast<std::size_t>(i)]->m_nProtocolIndex == chosen.toInt()) {
            m_pTabs->setCurrentIndex(i);
            break;
        }
    // From this firmware on the selector is locked, so the dialog stays on the primary bank shown
    // above.
    if (capability.IsVersionAtLeast(kSourceSys, firmware::kFaultTripLog))
        for (QWidget* w : std::initializer_list<QWidget*>{m_pPrimary, m_pAlternate, m_pOthers, m_pBankCombo})
            w->setEnabled(false);
    return true;
}

void CRelaySetupDlg::OnApply()
{
    // The typed entries are settled first, even when there is no target; if that fails, nothing is
    // applied.
    if (!LeaveTypedSettings(this) || !m_pTarget)
        return;
    // changes of combos and check boxes still on their way belong to this Apply
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_sheet.Apply(*m_pTarget, m_flags);
}

void CRelaySetupDlg::OnClose()
{
    // An entry that cannot be left keeps the dialog open.
    if (!LeaveTypedSettings(this))
        return;
    // Queued calls are delivered before the sheet is closed, so a change still on its way is
    // counted in the decision about unsaved changes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The question is handed over as a callback that returns true for Yes, so the sheet decides
    // whether to ask it. The dialog goes on to close after either answer, as the result of Close
    // is not looked at.
    if (m_pTarget)
        m_sheet.Close(
            [] {
                return platform::Prompts().Show(std::string(kNotAppliedQuestion), platform::PromptIcon::None,
                                                platform::PromptButtons::YesNo,
                                                std::string(kNotAppliedCaption)) == platform::PromptAnswer::Yes;
            },
            *m_pTarget, m_flags);
    OnCloseCommand();
}

// ---- Relay Setup View ----------------------------------------------------------------------

CRelaySetupViewDlg::CRelaySetupViewDlg(const SettingContext& context, std::uint8_t protocolFlags, QWidget* parent)
    : CRelaySetupBase(context, protocolFlags, {331, 1882, 1380, 1381, 1846, kSourceRdb, true}, parent)
{
    setWindowTitle(QStringLiteral("Relay Setup View"));
    // Names the display before AddOwnRow, which depends on the name to recognise the display type
    // row 1383.
    const auto text = [this](const char* label, int id) {
        auto* display = new CSettingStatic(m_pOwn);
        display->setObjectName(IdName(id));
        AddOwnRow(label, display);
    };
    text("Fault Cycle", 1376);
    text("Load Profile", 1378);
    text("Len' of Pre Fault", 1377);
    text("L.P save Time(m)", 1478);
    text("Display Type", 1383);
    text("Remote Method: ", 1739);
    auto* print = IconButton(QStringLiteral("PRINT"), 1158, this);
    auto* ok = IconButton(QStringLiteral("OK"), 8, this);
    m_pButtons->addWidget(print);
    m_pButtons->addWidget(ok);
    connect(print, &QPushButton::clicked, this, &CRelaySetupViewDlg::OnPrint);
    connect(ok, &QPushButton::clicked, this, &CSettingDlgEx::OnCloseCommand);
}

bool CRelaySetupViewDlg::OnInitDialog()
{
    CRelaySetupBase::OnInitDialog();
    const CapabilityModel& capability = Context().capability;
    // The same rows as in the editing dialog, bound to static displays under the view's own ids.
    Register(dynamic_cast<CSettingStatic*>(Control(1376)), kBindStatic, kRowFaultCycle);
    Register(dynamic_cast<CSettingStatic*>(Control(1378)), kBindStatic, kRowLoadProfile);
    Register(dynamic_cast<CSettingStatic*>(Control(1377)), kBindStatic, kRowPrefault);
    Register(dynamic_cast<CSettingStatic*>(Control(1478)), kBindStatic, kRowSaveInterval);
    if (capability.IsVersionAtLeast(kSourceRdb, firmware::kSixBanks))
        Register(dynamic_cast<CSettingStatic*>(Control(1383)), kBindStatic, kRowTimeDisplay);
    Register(dynamic_cast<CSettingStatic*>(Control(1739)), kBindStatic, kRowProtocol);
    ShowBank(m_nPrimaryBank);
    const auto bank = m_sheet.WorkingBank(m_nPrimaryBank);
    // There is no combo to ask here, so the protocol number is read from the bank itself. A bank
    // too short to hold that word gives -1, which matches no page and leaves the current tab open.
    const int method = bank.size() > kRowProtocol ? bank[kRowProtocol] : -1;
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        if (m_pages[static_cast<std::size_t>(i)]->m_nProtocolIndex == method) {
            m_pTabs->setCurrentIndex(i);
            break;
        }
    // The lock follows the firmware of the view's own source, which may differ from the one the
    // editing dialog tests.
    if (capability.IsVersionAtLeast(kSourceRdb, firmware::kFaultTripLog))
        for (QWidget* w : std::initializer_list<QWidget*>{m_pPrimary, m_pAlternate, m_pOthers, m_pBankCombo})
            w->setEnabled(false);
    return true;
}

void CRelaySetupViewDlg::OnPrint()
{
    // The report gets the unchanged words of the loaded banks, and nothing happens while no
    // handler is set.
    if (m_print)
        m_print(m_sheet.Unchanged().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords),
                m_sheet.BankCount(), m_sheet.PrimaryBank(), m_sheet.AlternateBank(), this);
}
