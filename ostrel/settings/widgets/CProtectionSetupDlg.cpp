/*
 * Builds two dialogs around one six-tab sheet of protection pages: one edits a source's setting
 * banks and writes them to a target, the other shows and prints them. LoadBanks copies the source
 * words into the dialog's SettingBankCopies and points the pages at the working copy, so dialog
 * and pages share the same banks. Showing a dialog activates its current tab. Before the editable
 * dialog applies or closes, it settles typed text and then delivers queued change signals, because
 * the banks can lack those edits until then.
 */
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/model/FirmwareGates.h"

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "qt/WindowFit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ostrel;

namespace {

CProtectionPage* MakePage(const SettingContext& context, int page, bool readOnly, QWidget* parent)
{
    if (readOnly) {
        switch (page) {
        case 1: return new CProtectionSettingDlg1(context, parent);
        case 2: return new CProtectionSettingDlg2(context, parent);
        case 3: return new CProtectionSettingDlg3(context, parent);
        case 4: return new CProtectionSettingDlg4(context, parent);
        case 5: return new CProtectionSettingDlg5(context, parent);
        default: return new CProtectionSettingDlg6(context, parent);
        }
    }
    switch (page) {
    case 1: return new CPSDlg1(context, parent);
    case 2: return new CPSDlg2(context, parent);
    case 3: return new CPSDlg3(context, parent);
    case 4: return new CPSDlg4(context, parent);
    case 5: return new CPSDlg5(context, parent);
    default: return new CPSDlg6(context, parent);
    }
}

QPushButton* IconButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("c%1").arg(id));
    button->setIconSize(QSize(16, 16));
    button->setFlat(true);
    return button;
}

// Loads banks as both dialogs do: six from firmware 4.00 with the source's bank numbers.
void LoadCopies(SettingBankCopies& banks, const SettingContext& context, IdentitySource source,
                std::span<const std::uint16_t> words, const BankNumbers& numbers)
{
    const bool connected = context.capability.IsConnected();
    // The version is asked of the source the words come from, since its firmware decides how many
    // banks they hold. Below the threshold the bank numbers are ignored: two banks load, index 0
    // as primary and 1 as alternate.
    if (context.capability.IsVersionAtLeast(source, firmware::kSixBanks)) {
        const int count = static_cast<int>(kImageBanks);
        banks.Load(words, count, numbers.PrimaryBankIndex(source, connected, count),
                   numbers.AlternateBankIndex(source, connected, count));
    } else {
        banks.Load(words, 2, 0, 1);
    }
}

constexpr int kMaxTabBarWidth = 740; // an 800-pixel screen less the window's frame and margins

// Runs in each dialog's constructor, so the pages have an image before anything is loaded, and
// again after each load, because that can change the primary and alternate bank numbers the pages
// were given.
void AttachPages(CProtectionSheet& sheet, SettingBankCopies& banks)
{
    for (int page = 1; page <= kProtectionPageCount; ++page) {
        sheet.Page(page).AttachImage(banks.WorkingBanks());
        sheet.Page(page).SetHostBanks(banks.m_nPrimaryBank, banks.m_nAlternateBank);
    }
}

} // namespace

CProtectionSheet::CProtectionSheet(const SettingContext& context, bool readOnly, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("c%1").arg(readOnly ? 1882 : 1879));
    m_pTabs->setUsesScrollButtons(true);
    layout->addWidget(m_pTabs);
    for (int page = 1; page <= kProtectionPageCount; ++page) {
        CProtectionPage* created = MakePage(context, page, readOnly, m_pTabs);
        m_pages[static_cast<std::size_t>(page - 1)] = created;
        // a page scrolls where the screen is small (800x600); the buttons below always show
        m_pTabs->addTab(new platform::FitScrollArea(created, m_pTabs), created->Caption());
    }
    // All six captions read in full on an 800x600 screen: the tab font shrinks until they fit.
    QTabBar* bar = m_pTabs->tabBar();
    bar->setElideMode(Qt::ElideNone);
    bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; }"));
    QFont tabFont = bar->font();
    // The width is asked anew after each setFont, so shrinking stops at the first size that fits.
    // From 9.0 points it tries 8.5, 8.0 and so on; at 6.5 it sets 6.0 and ends, whether or not the
    // captions fit. A font sized in pixels reports -1 and stays as it is.
    for (qreal size = tabFont.pointSizeF(); bar->sizeHint().width() > kMaxTabBarWidth && size > 6.0; size -= 0.5) {
        tabFont.setPointSizeF(size - 0.5);
        bar->setFont(tabFont);
    }
    m_pTabs->setMinimumWidth(bar->sizeHint().width() + 4);
    // The callback goes in after all pages are added, so adding the tabs activates none of them;
    // the first activation comes from the dialog's showEvent.
    GuardPageChanges(m_pTabs, [this] { ActivateCurrent(); });
}

// A number outside the range gives the first page: Page(0) and Page(7) both return page 1, which
// sits in m_pages[0].
CProtectionPage& CProtectionSheet::Page(int page) const
{
    if (page < 1 || page > kProtectionPageCount)
        page = 1;
    return *m_pages[static_cast<std::size_t>(page - 1)];
}

void CProtectionSheet::ActivateCurrent()
{
    // Tab indexes start at 0, unlike the argument of Page, and currentIndex is -1 when there is no
    // tab. The window grows after Activate, so changes Activate makes to the page are counted.
    const int index = m_pTabs->currentIndex();
    if (index >= 0 && index < kProtectionPageCount) {
        m_pages[static_cast<std::size_t>(index)]->Activate();
        platform::GrowWindowToContent(window());
    }
}

// The context is copied, but the target is kept by reference: the caller must keep it alive as
// long as the dialog, since OnApply writes to it.
CProtectionSetupDlg::CProtectionSetupDlg(const SettingContext& context, SettingsTarget& target, QWidget* parent)
    : QDialog(parent), m_context(context), m_target(target)
{
    setObjectName(QStringLiteral("dialog314"));
    setWindowTitle(QStringLiteral("Protection Setup"));
    auto* layout = new QVBoxLayout(this);
    m_pSheet = new CProtectionSheet(context, false, this);
    layout->addWidget(m_pSheet);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pApply = IconButton(QStringLiteral("Apply"), 1877, this);
    m_pClose = IconButton(QStringLiteral("Close"), 1878, this);
    // Enter in an edit clicks the default button without moving the focus, so OnApply has to
    // settle the typed text itself.
    m_pApply->setDefault(true);
    buttons->addWidget(m_pApply);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    connect(m_pApply, &QPushButton::clicked, this, &CProtectionSetupDlg::OnApply);
    connect(m_pClose, &QPushButton::clicked, this, &CProtectionSetupDlg::OnClose);
    AttachPages(*m_pSheet, m_banks);
    platform::FitToScreenWhenShown(this);
}

void CProtectionSetupDlg::SetTitle(const QString& text)
{
    m_strTitle = text;
    setWindowTitle(text);
}

void CProtectionSetupDlg::LoadBanks(std::span<const std::uint16_t> source, const BankNumbers& numbers)
{
    LoadCopies(m_banks, m_context, kSourceSys, source, numbers);
    AttachPages(*m_pSheet, m_banks);
}

bool CProtectionSetupDlg::IsModified() const { return m_banks.IsModified(); }

void CProtectionSetupDlg::OnApply()
{
    // a half-typed value is checked whole first; once refused, nothing is applied
    if (!LeaveTypedSettings(this))
        return;
    // changes of combos and check boxes still on their way belong to this Apply
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_banks.Apply(m_target);
}

void CProtectionSetupDlg::OnClose()
{
    if (!LeaveTypedSettings(this))
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Asked before the queued changes arrived, IsModified could be false although the user had
    // just changed a combo. Yes applies the banks; No closes without writing them to m_target.
    if (IsModified() &&
        platform::Prompts().Show("Setting isn't applied. Apply it?", platform::PromptIcon::None,
                                 platform::PromptButtons::YesNo, "Alert Setting") == platform::PromptAnswer::Yes)
        OnApply();
    accept();
}

// Unlike OnClose, this way out asks no question: changes not yet applied stay in the working copy
// and do not reach m_target.
void CProtectionSetupDlg::reject()
{
    if (LeaveTypedSettings(this))
        QDialog::reject();
}

void CProtectionSetupDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    m_pSheet->ActivateCurrent();
}

CProtectionSetupViewDlg::CProtectionSetupViewDlg(const SettingContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("dialog436"));
    setWindowTitle(QStringLiteral("Protection Setup View"));
    auto* layout = new QVBoxLayout(this);
    m_pSheet = new CProtectionSheet(context, true, this);
    layout->addWidget(m_pSheet);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pPrint = IconButton(QStringLiteral("Print"), 32807, this);
    m_pClose = IconButton(QStringLiteral("Close"), 8, this);
    m_pPrint->setDefault(true);
    buttons->addWidget(m_pPrint);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    connect(m_pPrint, &QPushButton::clicked, this, &CProtectionSetupViewDlg::OnPrint);
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
    AttachPages(*m_pSheet, m_banks);
    platform::FitToScreenWhenShown(this);
}

void CProtectionSetupViewDlg::SetTitle(const QString& text) { m_strTitle = text; }

void CProtectionSetupViewDlg::SetRdbName(const QString& name) { m_strRdbName = name; }

QString CProtectionSetupViewDlg::ComposeTitle() const
{
    // one multi-argument pass, so a '%' in the file name is shown as written
    if (m_context.capability.IsConnected())
        return QStringLiteral("%1 %2 - ONLINE").arg(QStringLiteral("Protection Setup"), QStringLiteral("View"));
    // A file named a%1.rdb gives OFFLINE(a%1.rdb); chained arg calls could take that %1 for a
    // placeholder.
    return QStringLiteral("%1 %2 - OFFLINE(%3)")
        .arg(QStringLiteral("Protection Setup"), QStringLiteral("View"), m_strRdbName);
}

void CProtectionSetupViewDlg::LoadBanks(std::span<const std::uint16_t> source, const BankNumbers& numbers)
{
    LoadCopies(m_banks, m_context, kSourceRdb, source, numbers);
    AttachPages(*m_pSheet, m_banks);
}

void CProtectionSetupViewDlg::SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

void CProtectionSetupViewDlg::OnPrint()
{
    if (!m_print)
        return;
    ProtectionPrintJob job;
    // The span looks into m_banks without copying, so the job holds only while this dialog lives
    // and no new LoadBanks runs. Just the loaded banks go out: two banks of 384 words make 768.
    job.banks = std::span<const std::uint16_t>(m_banks.m_awOriginal)
                    .first(static_cast<std::size_t>(m_banks.m_nBankCount) * kBankWords);
    job.bankCount = m_banks.m_nBankCount;
    job.primaryBank = m_banks.m_nPrimaryBank;
    job.alternateBank = m_banks.m_nAlternateBank;
    m_print(job, this);
}

void CProtectionSetupViewDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The title is built at each showing, so SetRdbName has to be called before the dialog opens
    // for the name to appear.
    m_strTitle = ComposeTitle();
    setWindowTitle(m_strTitle);
    m_pSheet->ActivateCurrent();
}
