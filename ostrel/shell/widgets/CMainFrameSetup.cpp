// The setup views and edit dialogs of the main frame: Protection, Monitoring, System and Relay
// Setup, their reports and what their Apply leaves to save.
#include "ostrel/model/FirmwareGates.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/core/ViewCommands.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"

#include <algorithm>

using namespace ostrel;

// The online state and saved time go in as lambdas, so a report reads them when it prints, while
// the capability fields are fixed when this runs. The kind, line and version tests ask the
// kSourceRdb identity in either state; the protocol flags and the row table follow the connection.
// The context keeps this frame and the address of the store's print bank mask, so it must not
// outlive them.
SetupReportContext CMainFrame::SetupReportContextFor()
{
    SetupReportContext context;
    context.printBankMask = &m_store.m_byPrintBankMask;
    context.date.isOnline = [this] { return IsOnline() != 0; };
    context.date.savedTime = [this] { return m_strRdbSavedTime.toStdString(); };
    context.capability.kindS = Capability().IsKindS(kSourceRdb);
    context.capability.lineL = Capability().IsLineL(kSourceRdb);
    context.capability.atLeast440 = Capability().IsVersionAtLeast(kSourceRdb, firmware::kControlTypeText);
    context.capability.protocolFlags = Capability().Source(IsOnline() ? kSourceOnline : kSourceRdb).m_byFeature;
    // the rows the setup views show the same data by
    context.capability.rows = m_store.Descriptors().Table(IsOnline() ? kSourceOnline : kSourceRdb);
    return context;
}

namespace {

// What a view's Print hands to its report.
auto ViewPrintHandler(CMainFrame& frame, SetupReportKind kind)
{
    // The context is built inside the handler, at each press of Print, so a report gets the
    // connection state of that moment and not of when the view opened. The frame is held by
    // reference and has to outlive the dialog that keeps the handler.
    return [&frame, kind](std::span<const std::uint16_t> banks, int bankCount, int primary, int alternate,
                          QWidget* parent) {
        PrintSetupView(parent, kind, {banks, bankCount == static_cast<int>(kImageBanks), primary, alternate},
                       frame.SetupReportContextFor());
    };
}

// The dialling strings of a file, kept as bytes (low byte first), as words and back.
ExtraBlockAccess FileExtraBlock(ExtensionBytes& bytes)
{
    // Both lambdas hold the caller's array by reference, so it must live as long as the accessor
    // and hold two bytes for each word.
    return {[&bytes] {
                ExtraBlockWords words{};
                // The shift binds tighter than the OR: bytes 0x34, 0x12 become 0x12 << 8 | 0x34,
                // the word 0x1234.
                for (std::size_t i = 0; i < words.size(); ++i)
                    words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
                return words;
            },
            [&bytes](const ExtraBlockWords& words) {
                for (std::size_t i = 0; i < words.size(); ++i) {
                    // The inverse of the read above: 0x1234 is stored as 0x34, then 0x12. Both
                    // halves must keep this order, or a load followed by a save would swap the
                    // bytes of each word.
                    bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
                    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
                }
            }};
}

// The span is captured by value but still refers to the caller's words, so the write lambda
// changes those words and not a private copy. The read lambda hands out a copy, which a dialog can
// edit without touching the source until it writes back.
ExtraBlockAccess LinkExtraBlock(std::span<std::uint16_t, kExtensionWords> words)
{
    return {[words] {
                ExtraBlockWords copy{};
                std::copy(words.begin(), words.end(), copy.begin());
                return copy;
            },
            [words](const ExtraBlockWords& copy) { std::copy(copy.begin(), copy.end(), words.begin()); }};
}

} // namespace

// Each branch builds its dialog on the stack, fills it, sets its print handler and only then calls
// exec, which returns when the dialog closes. The caller's banks must therefore stay valid for the
// whole call. An id that matches no branch opens nothing.
void CMainFrame::RunSetupView(int id, std::span<const std::uint16_t> banks)
{
    DecodeSpecVersion();
    if (id == cmd::kProtectionSetupView || id == cmd::kProtectionSetupViewTool) {
        CProtectionSetupViewDlg dialog(m_settingContext, this);
        dialog.SetRdbName(m_strRdbName);
        dialog.LoadBanks(banks, m_store.Banks());
        // Protection hands over one job object where the other views pass separate arguments, so
        // it cannot use ViewPrintHandler; the bank count is turned into the same flag, true only
        // when it equals kImageBanks.
        dialog.SetPrintHandler([this](const ProtectionPrintJob& job, QWidget* parent) {
            PrintSetupView(
                parent, SetupReportKind::Protection,
                {job.banks, job.bankCount == static_cast<int>(kImageBanks), job.primaryBank, job.alternateBank},
                SetupReportContextFor());
        });
        dialog.exec();
    } else if (id == cmd::kMonitoringSetupView) {
        CMonitoringSetupViewDlg dialog(m_settingContext);
        dialog.SetRdbName(m_strRdbName);
        dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetPrintHandler(ViewPrintHandler(*this, SetupReportKind::Monitoring));
        dialog.exec();
    } else if (id == cmd::kSystemSetupView) {
        CSystemSetupViewSheetDlg dialog(m_settingContext);
        dialog.SetTitle(QString::fromStdString(ViewTitle("System Setup", IsOnline() != 0, m_strRdbName.toStdString())));
        dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetPrintHandler(ViewPrintHandler(*this, SetupReportKind::System));
        dialog.exec();
    } else if (id == cmd::kRelaySetupView) {
        const bool online = IsOnline();
        CRelaySetupViewDlg dialog(m_settingContext,
                                  Capability().Source(online ? kSourceOnline : kSourceRdb).m_byFeature, this);
        dialog.SetTitle(QString::fromStdString(ViewTitle("Relay Setup", online, m_strRdbName.toStdString())));
        // the dialling strings of the same source as the banks
        if (IsVersionAtLeast(kSourceRdb, firmware::kBankExtension))
            dialog.LoadSettings(banks, m_store.Banks(),
                                online ? LinkExtraBlock(m_store.Received().Bank1ExtensionCopy())
                                       : FileExtraBlock(m_store.FileImage().m_abyRdbExtension));
        else
            dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetPrintHandler(ViewPrintHandler(*this, SetupReportKind::Relay));
        dialog.exec();
    }
}

// Unlike RunSetupView, which is given its banks, this picks them from the store by connection
// state, asking for the edit use. The state is read once at the top, so banks, title, features and
// dialling strings of one dialog all come from the same side.
void CMainFrame::RunSetupEdit(int id)
{
    DecodeSpecVersion();
    const bool online = IsOnline();
    const std::span<const std::uint16_t> banks =
        m_store.SettingsFor(online ? DataSource::Online : DataSource::Offline, SettingsUse::Edit);
    // These are addresses of the store's own flags, so a dialog that changes them changes what
    // CProjectDoc::SaveModified reads at exit, where a zero stands for settings not yet saved.
    const SavedFlags flags{&m_store.m_bSettingsSaved, &m_store.m_abFamilySaved};
    // With m_strSysName "A.SYS" the offline title is "System Setup - OFFLINE(A.SYS)". Both values
    // go into one arg call, which replaces them in a single pass, so a "%1" inside the file name
    // is left as it is.
    const auto title = [&](const char* name) {
        return online ? QStringLiteral("%1 - ONLINE").arg(QLatin1String(name))
                      : QStringLiteral("%1 - OFFLINE(%2)").arg(QLatin1String(name), m_strSysName);
    };
    if (id == cmd::kMonitoringSetup) {
        CMonitoringSetupDlg dialog(m_settingContext);
        dialog.SetTitle(title("Monitoring Setup"));
        dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetTarget(m_settingsTarget.get(), flags);
        dialog.exec();
    } else if (id == cmd::kSystemSetup) {
        CSystemSetupSheetDlg dialog(m_settingContext);
        dialog.SetTitle(title("System Setup"));
        dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetTarget(m_settingsTarget.get(), flags);
        dialog.exec();
    } else if (id == cmd::kRelaySetup) {
        // Offline editing takes the feature flags from kSourceSys, where the offline view takes
        // them from kSourceRdb; the extension test and the byte array below follow the same
        // choice.
        CRelaySetupDlg dialog(m_settingContext, Capability().Source(online ? kSourceOnline : kSourceSys).m_byFeature,
                              this);
        dialog.SetTitle(title("Relay Setup"));
        // the dialling strings of the same source as the banks, written back there by Apply
        if (IsVersionAtLeast(kSourceSys, firmware::kBankExtension))
            dialog.LoadSettings(banks, m_store.Banks(),
                                online ? LinkExtraBlock(m_store.Received().Bank1Extension())
                                       : FileExtraBlock(m_store.FileImage().m_abySysExtension));
        else
            dialog.LoadBanks(banks, m_store.Banks());
        dialog.SetTarget(m_settingsTarget.get(), flags);
        dialog.exec();
    }
}
