/*
 * Runs a tabbed sheet of setting pages over one SetupSheet, which holds the banks that the pages
 * work on. LoadBanks fills the sheet and attaches its working banks to the pages; Apply and Close
 * then pass the sheet's changes to the target given by SetTarget, while a view hands its unchanged
 * banks to the print handler. Typed text is committed before the sheet is applied, closed or
 * dismissed, and a failure there keeps the dialog open. The derived dialogs differ in their Shape,
 * source and list of pages.
 */
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/model/FirmwareGates.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/SettingEntry.h"
#include "ostrel/setup/widgets/SetupWidgets.h"
#include "qt/WindowFit.h"

using namespace ostrel;
using namespace ostrel::setup;

CSetupSheetDlg::CSetupSheetDlg(const SettingContext& context, SettingFamily family, IdentitySource source,
                               const Shape& shape, std::vector<const SettingPageData*> pages, QWidget* parent)
    : QDialog(parent), m_context(context), m_source(source), m_shape(shape), m_sheet(family)
{
    setObjectName(QStringLiteral("dialog%1").arg(shape.templateId));
    setWindowTitle(shape.caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(IdName(shape.placeholderId));
    m_pTabs->setUsesScrollButtons(true);
    layout->addWidget(m_pTabs);
    // Pages and tabs are added in step, so tab index i is also m_pages[i]; ActivateCurrent relies
    // on that.
    for (const SettingPageData* data : pages) {
        auto* page = new CSetupPage(context, *data, source);
        m_pages.push_back(page);
        // a page scrolls where the screen is small; the buttons below always show
        m_pTabs->addTab(new platform::FitScrollArea(page, m_pTabs), page->Caption());
    }
    // Installed after the tabs exist, so the change signal raised by adding the first tab does not
    // activate a page while the dialog is still being built.
    GuardPageChanges(m_pTabs, [this] { ActivateCurrent(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // A nonzero applyId makes an edit dialog with Apply; zero makes a view with Print. The button
    // that is not made stays null, and its accessor returns null.
    if (shape.applyId) {
        m_pApply = IconButton(QStringLiteral("Apply"), shape.applyId, this);
        // Apply changes only the image and leaves the typed text first: Enter presses it
        m_pApply->setDefault(true);
        connect(m_pApply, &QPushButton::clicked, this, &CSetupSheetDlg::OnApply);
        buttons->addWidget(m_pApply);
    } else {
        m_pPrint = IconButton(QStringLiteral("Print"), shape.printId, this);
        m_pPrint->setDefault(true); // printing changes nothing
        connect(m_pPrint, &QPushButton::clicked, this, &CSetupSheetDlg::OnPrint);
        buttons->addWidget(m_pPrint);
    }
    m_pClose = IconButton(QStringLiteral("Close"), shape.closeId, this);
    connect(m_pClose, &QPushButton::clicked, this, &CSetupSheetDlg::OnClose);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    platform::FitToScreenWhenShown(this);
}

void CSetupSheetDlg::SetTitle(const QString& title)
{
    m_strTitle = title;
    setWindowTitle(title);
}

void CSetupSheetDlg::LoadBanks(std::span<const std::uint16_t> source, const BankNumbers& numbers)
{
    // The sheet must be loaded first, since the bank count and the primary and alternate numbers
    // read below come from it.
    m_sheet.LoadBanks(source, ChooseSheetBanks(m_context.capability, numbers, m_source));
    // Cuts the working banks down to those in use: 2 * kBankWords words for a two-bank source, 6 *
    // kBankWords for a six-bank one. The pages share this one image, which belongs to the sheet.
    const auto working = m_sheet.Working().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords);
    for (CSetupPage* page : m_pages) {
        page->AttachImage(working);
        page->SetHostBanks(m_sheet.PrimaryBank(), m_sheet.AlternateBank());
    }
}

// The target is not owned and must stay alive while the dialog can apply or close. With a null
// target Apply stores nothing and Close skips its question.
void CSetupSheetDlg::SetTarget(SettingsTarget* target, SavedFlags flags)
{
    m_pTarget = target;
    m_flags = flags;
}

void CSetupSheetDlg::OnApply()
{
    // Typed text goes first: if it cannot be left, nothing is applied and the user stays in the
    // dialog.
    if (!LeaveTypedSettings(this) || !m_pTarget)
        return;
    // changes of combos and check boxes still on their way belong to this Apply
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_sheet.Apply(*m_pTarget, m_flags);
}

void CSetupSheetDlg::OnClose()
{
    if (!LeaveTypedSettings(this))
        return;
    // Views, and edit dialogs without a target, have nothing to store and go straight to accept.
    // Otherwise the queued changes are delivered first, so the sheet judges the final state of the
    // controls.
    if (m_shape.applyId && m_pTarget) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // The sheet gets the question as a callback and decides itself whether to ask it; only Yes
        // counts as agreement. The dialog closes after this whatever the answer is.
        m_sheet.Close(
            [] {
                return platform::Prompts().Show(std::string(kNotAppliedQuestion), platform::PromptIcon::None,
                                                platform::PromptButtons::YesNo,
                                                std::string(kNotAppliedCaption)) == platform::PromptAnswer::Yes;
            },
            *m_pTarget, m_flags);
    }
    accept();
}

void CSetupSheetDlg::OnPrint()
{
    // Prints the sheet's unchanged banks, not the working ones, cut to the number of banks in use.
    // Without a handler the button does nothing.
    if (m_print)
        m_print(m_sheet.Unchanged().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords),
                m_sheet.BankCount(), m_sheet.PrimaryBank(), m_sheet.AlternateBank(), this);
}

// Escape and the window's close box both arrive here. With escapeAsks set, as in Monitoring Setup,
// they take the same path as the Close button; otherwise the dialog ends without the question
// about unapplied changes.
void CSetupSheetDlg::reject()
{
    if (!LeaveTypedSettings(this))
        return;
    if (m_shape.escapeAsks)
        OnClose();
    else
        QDialog::reject();
}

void CSetupSheetDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A title given through SetTitle wins over the caption from the Shape; an empty one leaves the
    // caption alone.
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    ActivateCurrent();
}

void CSetupSheetDlg::ActivateCurrent()
{
    const int index = m_pTabs->currentIndex();
    // The index is -1 when there are no tabs, and Page would throw for an index outside the list.
    if (index >= 0 && index < PageCount()) {
        Page(index).Activate();
        platform::GrowWindowToContent(this);
    }
}

namespace {

// Collects pointers into the table itself, so the table must outlive the list.
std::vector<const SettingPageData*> AllOf(std::span<const SettingPageData> pages)
{
    std::vector<const SettingPageData*> all;
    for (const SettingPageData& page : pages)
        all.push_back(&page);
    return all;
}

// Takes the context as an argument because it runs while the base class's constructor arguments
// are being made, before m_context exists. The third page is added from kSixBanks on, judged by
// the SYS source.
std::vector<const SettingPageData*> SystemEditPages(const SettingContext& context)
{
    std::vector<const SettingPageData*> pages{&SystemPages()[0], &SystemPages()[1]};
    if (context.capability.IsVersionAtLeast(kSourceSys, firmware::kSixBanks))
        pages.push_back(&SystemPages()[2]);
    return pages;
}

// The two optional tabs are tested separately, so a view has one to three tabs and the third page
// may directly follow the first.
std::vector<const SettingPageData*> SystemViewPagesOf(const SettingContext& context)
{
    const CapabilityModel& capability = context.capability;
    std::vector<const SettingPageData*> pages{&SystemViewPages()[0]};
    if (capability.IsKindS(kSourceRdb))
        pages.push_back(&SystemViewPages()[1]);
    if (capability.IsVersionAtLeast(kSourceRdb, firmware::kSixBanks) && capability.IsLineL(kSourceRdb))
        pages.push_back(&SystemViewPages()[2]);
    return pages;
}

} // namespace

CMonitoringSetupDlg::CMonitoringSetupDlg(const SettingContext& context, QWidget* parent)
    : CSetupSheetDlg(context, SettingFamily::Monitoring, kSourceSys,
                     {316, QStringLiteral("Dialog"), 1881, 12321, 2, 0, true}, AllOf(MonitoringPages()), parent)
{
}

// Renames the fifth tab, index 4, if the SYS version and feature bit 0x4000 both allow it. The
// text is set before the base call, which may grow the window to its content.
void CMonitoringSetupDlg::showEvent(QShowEvent* event)
{
    const CapabilityModel& capability = m_context.capability;
    if (capability.IsVersionAtLeast(kSourceSys, firmware::kControlTypeText) &&
        capability.HasFeatureBit(0x4000, kSourceSys))
        Tabs()->setTabText(4, ToQ(kGasLowTabText));
    CSetupSheetDlg::showEvent(event);
}

CSystemSetupSheetDlg::CSystemSetupSheetDlg(const SettingContext& context, QWidget* parent)
    : CSetupSheetDlg(context, SettingFamily::System, kSourceSys,
                     {435, QStringLiteral("System Setup"), 1880, 1877, 1878, 0, false}, SystemEditPages(context),
                     parent)
{
}

CSystemSetupViewSheetDlg::CSystemSetupViewSheetDlg(const SettingContext& context, QWidget* parent)
    : CSetupSheetDlg(context, SettingFamily::System, kSourceRdb,
                     {437, QStringLiteral("System Setup View"), 1883, 0, 1878, 32807, false},
                     SystemViewPagesOf(context), parent)
{
}
