// The setup views and edit dialogs of the main frame: Protection, Monitoring, System and Relay
// Setup, their reports and what their Apply leaves to save.
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "ostrel/shell/core/ViewCommands.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/core/CommandStates.h"

using namespace ostrel;

SetupReportContext CMainFrame::SetupReportContextFor()
{
    SetupReportContext context;
    context.printBankMask = &m_byPrintBankMask;
    context.date.isOnline = [this] { return IsOnline() != 0; };
    context.date.savedTime = [this] { return m_strRdbSavedTime.toStdString(); };
    context.capability.kindS = m_capability.IsKindS(kSourceRdb);
    context.capability.lineL = m_capability.IsLineL(kSourceRdb);
    context.capability.atLeast440 = m_capability.IsVersionAtLeast(kSourceRdb, 440);
    context.capability.protocolFlags = m_capability.Source(IsOnline() ? kSourceOnline : kSourceRdb).m_byFeature;
    return context;
}

void CMainFrame::RunSetupView(int id, std::span<const std::uint16_t> banks)
{
    DecodeSpecVersion();
    if (id == cmd::kProtectionSetupView || id == cmd::kProtectionSetupViewTool) {
        CProtectionSetupViewDlg dialog(m_settingContext, this);
        dialog.SetRdbName(m_strRdbName);
        dialog.LoadBanks(banks, m_app.Banks());
        dialog.SetPrintHandler([this](const ProtectionPrintJob& job, QWidget* parent) {
            PrintSetupView(parent, SetupReportKind::Protection,
                           {job.banks, job.bankCount == static_cast<int>(kImageBanks), job.primaryBank,
                            job.alternateBank},
                           SetupReportContextFor());
        });
        dialog.exec();
    }
}

void CMainFrame::RunSetupEdit(int /*id*/) {}
