// The main window's commands: connect, downloads, the views of received or opened data, the
// setting dialogs and the two save commands; and what the online sequences ask of the window.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QStatusBar>
#include <QToolBar>

#include "core/PromptService.h"
#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/files/RdbFile.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"
#include "ostrel/link/widgets/PortDialogs.h"
#include "ostrel/model/FirmwareGates.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/widgets/UploadSetting.h"
#include "ostrel/shell/core/ViewCommands.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "qt/Profile.h"

using namespace ostrel;
using platform::PromptIcon;

namespace {

// Shared by the record views and OnSettingView for outcomes whose action is Message. If both icon
// flags are set, the warning icon wins; with neither, the box has no icon.
void ShowOutcomeMessage(const ViewOutcome& outcome)
{
    const PromptIcon icon = outcome.warningIcon       ? PromptIcon::Warning
                            : outcome.informationIcon ? PromptIcon::Information
                                                      : PromptIcon::None;
    platform::Prompts().Show(outcome.text, icon);
}

} // namespace

// Single dispatch point for menu and toolbar identifiers. Handlers run to their end first,
// including any modal dialog they open, and then the command states are refreshed once at the
// bottom, whichever case ran.
void CMainFrame::OnCommand(int id)
{
    switch (id) {
    case cmd::kFileOpen: m_app.OnOpenRdb(); break;
    case cmd::kSettingOpen: m_app.OnOpenSys(); break;
    case cmd::kFileSave: m_view->OnSaveRdb(); break;
    case cmd::kSettingSave: m_view->OnSaveSys(); break;
    case cmd::kAbout: m_app.OnAbout(); break;
    case cmd::kQuit: close(); break;
    case cmd::kViewWorkspace: OnViewWorkspace(); break;
    // Toggles by isHidden(), which reports the bar's own hidden flag. isVisible() would also be
    // false while the main window itself is not shown, and the toggle would then go the wrong way.
    case cmd::kToolBar: m_toolBar->setVisible(m_toolBar->isHidden()); break;
    case cmd::kStatusBar: statusBar()->setVisible(statusBar()->isHidden()); break;
    case cmd::kConnect: OnConnect(); break;
    case cmd::kDownloadSettings: m_online->ReceiveSettings(); break;
    case cmd::kDownloadStatus: m_online->ReceiveSystemStatus(); break;
    case cmd::kDownloadLoadProfile: m_online->ReceiveLoadProfile(); break;
    // Two conditions must hold: the online firmware version is high enough and the online source
    // reports a fault trip log. If either fails, the command ends without a message.
    case cmd::kDownloadFaultTrip:
        if (IsOnlineVersionAtLeast(firmware::kFaultTripLog) && Capability().HasFaultTripLog(kSourceOnline))
            m_online->ReceiveFaultTripEvents();
        break;
    case cmd::kDownloadFaultCycle: m_online->ReceiveFaultCycleSummary(); break;
    case cmd::kDownloadDiagnostic: m_online->ReceiveDiagnosticEvents(); break;
    case cmd::kDownloadAll: m_online->DownloadAll(); break;
    case cmd::kViewActualValue: m_online->ReceiveActualValues(); break;
    case cmd::kViewLoadProfile: ShowLoadProfile(); break;
    case cmd::kViewSystemStatus: ShowSystemStatus(); break;
    case cmd::kViewFaultTrip: ShowFaultTripEvent(); break;
    case cmd::kViewFaultCycle: ShowFaultCycleEvent(); break;
    case cmd::kViewDiagnostic: ShowDiagnosticEvent(); break;
    case cmd::kProtectionSetup:
    case cmd::kProtectionSetupTool: OnProtectionSetup(); break;
    case cmd::kUploadSetting: OnUploadSetting(); break;
    case cmd::kClassDefinedSetup:
    case cmd::kClassInfoOpen: OnClassDefine(); break;
    case cmd::kRelaySetup:
    case cmd::kSystemSetup:
    case cmd::kMonitoringSetup: OnSettingEdit(id); break;
    case cmd::kRelaySetupView:
    case cmd::kSystemSetupView:
    case cmd::kProtectionSetupView:
    case cmd::kProtectionSetupViewTool:
    case cmd::kMonitoringSetupView: OnSettingView(id); break;
    default: break; // the remaining commands arrive with their dialogs
    }
    // Commands can change the link, the loaded data or the visible bars, so the enabled and
    // checked states are worked out again here, even for an identifier no case handles.
    UpdateCommandStates();
}

// The window passes itself to the connect sequence, which can then call back for the port settings
// and dialogs below. The file states are refreshed whatever the outcome, since a disconnect, a
// connect and a cancelled attempt all return here.
void CMainFrame::OnConnect()
{
    m_online->ConnectCommand(*this);
    if (m_rdbManagerDlg)
        m_rdbManagerDlg->RefreshFileStates();
}

// ---- what the online sequences show -------------------------------------------------------

void CMainFrame::BeginWaitCursor()
{
    // Calls nest, and Qt keeps override cursors on a stack, so only the outermost call pushes one.
    // For Begin, Begin, End, End the counter goes 1, 2, 1, 0: the cursor is set at the first call
    // and restored at the last.
    if (m_waitCursors++ == 0)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CMainFrame::EndWaitCursor()
{
    // The test for a positive counter comes first, so an unmatched End changes nothing. Without it
    // the counter would reach -1, and the next Begin would not see 0 and would set no wait cursor.
    if (m_waitCursors > 0 && --m_waitCursors == 0)
        QApplication::restoreOverrideCursor();
}

// The fault cycle dialog is the holder of the summary records: the sequences put the raw bytes in
// here and read the records back through FaultCycleRecords.
void CMainFrame::FaultCycleSetRecords(std::span<const std::uint8_t> summary) { m_faultCycleDlg->SetRecords(summary); }

std::vector<FaultCycleSummaryRecord> CMainFrame::FaultCycleRecords() const
{
    std::vector<FaultCycleSummaryRecord> records;
    // An empty slot becomes a default record instead of being skipped, so an index into the result
    // is the same as the slot number in the dialog.
    for (const auto& record : m_faultCycleDlg->Records())
        records.push_back(record.value_or(FaultCycleSummaryRecord{}));
    return records;
}

void CMainFrame::PatchSettingDescriptors(IdentitySource source) { m_store.PatchSettingDescriptors(source); }

// ---- connect dialogs and the profile --------------------------------------------------------

bool CMainFrame::RunOnlineSettingDialog(int& rtuAddress)
{
    // rtuAddress is both the dialog's starting value and its result. On cancel it keeps the
    // caller's value and false is returned.
    COnlineSettingDlg dialog(m_app.Profile(), rtuAddress, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rtuAddress = dialog.m_nRtuAddress;
    return true;
}

// The ostrel:: qualifier is needed: inside the class the plain name finds this member, which hides
// the free function.
PortSettings CMainFrame::ReadPortSettings() { return ostrel::ReadPortSettings(m_app.Profile()); }

std::string CMainFrame::DevicePath(int portIndex) { return ReadDevicePath(m_app.Profile(), portIndex); }

bool CMainFrame::RunAreaDialog(std::string& area)
{
    // The dialog works on the file manager's tree, so m_rdbManagerDlg must exist before this is
    // called. The area is written only when the dialog is accepted.
    CEquipmentAreaDlg dialog(m_rdbManagerDlg->Tree(), nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    area = dialog.m_strArea.toStdString();
    return true;
}

// ---- views of events, profile and status -----------------------------------------------------

static bool ShowRecordViewer(RecordView view, const DataStore& store, bool online, const RecordViewState& baseState,
                             CRecordViewerDlg& viewer, const std::function<void()>& beforeShow)
{
    // Fills a viewer but does not display it; true tells the caller to do that. The markers of
    // both sources go into the decision, while the online flag alone picks whose bytes are loaded.
    // When the answer is false, the viewer still holds what it had before.
    const RecordBlockRef onlineBlock = store.RecordBlock(view, DataSource::Online);
    const RecordBlockRef offlineBlock = store.RecordBlock(view, DataSource::Offline);
    RecordViewState state = baseState;
    state.onlineMarker = onlineBlock.Marked();
    state.rdbMarker = offlineBlock.Marked();
    const ViewOutcome outcome = DecideRecordView(view, state);
    // Nothing ends the command silently; Message ends it with a prompt. For the remaining actions
    // the same text field is used as the viewer's caption.
    if (outcome.action == ViewAction::Nothing)
        return false;
    if (outcome.action == ViewAction::Message) {
        ShowOutcomeMessage(outcome);
        return false;
    }
    viewer.SetCaption(QString::fromStdString(outcome.text));
    viewer.SetRecords(online ? onlineBlock.bytes : offlineBlock.bytes);
    // Callers without an extra step pass {}, which makes an empty std::function that tests false.
    // The hook runs after the records are set and before the window is shown.
    if (beforeShow)
        beforeShow();
    return true;
}

// Collects what the record views have in common. The two block markers are left out, because they
// depend on the view and are added by ShowRecordViewer.
static RecordViewState BaseRecordState(CMainFrame& frame, const CProjectApp& app)
{
    RecordViewState state;
    state.connected = frame.IsOnline();
    state.rdbOpen = !app.m_strRdbPath.isEmpty();
    // This describes the RDB source even while connected; for the online source the state carries
    // just the log flag set on the next line.
    state.versionAtLeast441 = HasFaultTrip(frame.Capability(), kSourceRdb);
    state.onlineFaultTripChar = frame.Capability().HasFaultTripLog(kSourceOnline);
    state.rdbFaultTripChar = frame.Capability().HasFaultTripLog(kSourceRdb);
    state.rdbName = frame.m_strRdbName.toStdString();
    return state;
}

// Call this after ShowRecordViewer has returned true, so that the date range is initialised with
// the new records already in the viewer.
static void ShowModeless(QWidget* parent, CRecordViewerDlg& viewer)
{
    viewer.InitDateRange();
    viewer.ShowCentredOver(parent);
}

void CMainFrame::ShowLoadProfile()
{
    // The address is copied inside the hook, so a refused view leaves the dialog's earlier address
    // together with its earlier records.
    if (ShowRecordViewer(RecordView::LoadProfile, m_store, IsOnline(), BaseRecordState(*this, m_app), *m_loadProfileDlg,
                         [this] { m_loadProfileDlg->m_nRtuAddress = m_store.m_nRtuAddress; }))
        ShowModeless(this, *m_loadProfileDlg);
}

void CMainFrame::ShowSystemStatus()
{
    // The source is read once and used for both the layout and the records, so the two cannot come
    // from different sources. Online, the specification is decoded before the store is asked about
    // six banks.
    const bool online = IsOnline();
    if (online)
        DecodeSpecVersion();
    const bool sixBanks = m_store.HasSixBanks(online ? DataSource::Online : DataSource::Offline, SettingsUse::View);
    if (ShowRecordViewer(RecordView::SystemStatus, m_store, online, BaseRecordState(*this, m_app), *m_systemStatusDlg,
                         [this, sixBanks] {
                             // the layout goes with the records, whatever is connected later
                             m_systemStatusDlg->SetForm(sixBanks ? StatusRecordForm::Words9 : StatusRecordForm::Words8);
                         }))
        ShowModeless(this, *m_systemStatusDlg);
}

void CMainFrame::ShowFaultTripEvent()
{
    if (ShowRecordViewer(RecordView::FaultTrip, m_store, IsOnline(), BaseRecordState(*this, m_app), *m_faultTripDlg,
                         {}))
        ShowModeless(this, *m_faultTripDlg);
}

void CMainFrame::ShowDiagnosticEvent()
{
    if (ShowRecordViewer(RecordView::Diagnostic, m_store, IsOnline(), BaseRecordState(*this, m_app), *m_diagnosticDlg,
                         {}))
        ShowModeless(this, *m_diagnosticDlg);
}

void CMainFrame::ShowFaultCycleEvent()
{
    // Unlike the other record views this one is modal: exec() returns when the dialog is closed,
    // and OnCommand refreshes the command states after that.
    if (ShowRecordViewer(RecordView::FaultCycle, m_store, IsOnline(), BaseRecordState(*this, m_app), *m_faultCycleDlg,
                         {}))
        m_faultCycleDlg->exec();
}

void CMainFrame::ShowFaultWave(int n)
{
    // n is a zero-based record index; a value outside 0 to kFaultCycleRecordCount - 1 is ignored
    // without a message.
    if (n < 0 || n >= static_cast<int>(kFaultCycleRecordCount))
        return;
    if (!IsOnline()) {
        const auto& record = m_store.FileImage().m_apFaultCycleRecord[static_cast<std::size_t>(n)];
        // In the file image the last word of a record is its marker. Any other value there means
        // the slot was not filled, so there is no wave to draw. The online branch has no such test
        // here.
        if (record[kFaultCycleRecordWords - 1] != kBlockMarkerWord) {
            platform::Prompts().Show("Data Empty.");
            return;
        }
    }
    // The span owns no words; it points at the source's data, which has to stay in place until
    // LoadFaultRecord has read it.
    std::span<const std::uint16_t> record;
    if (IsOnline())
        record = m_store.Received().FaultCycleEvent(static_cast<std::size_t>(n));
    else
        record = m_store.FileImage().m_apFaultCycleRecord[static_cast<std::size_t>(n)];

    // The summary row being viewed names the event; its tables hold 24 rows.
    const FaultCycleEventIndex& events = m_store.m_events;
    // Two indexes are in play: n picks the waveform words, while row, taken from the store's event
    // index, picks the time, locator and shot count shown with them.
    const int row = events.m_nWaveRecord;
    FaultWaveEventInfo info;
    info.waveRecord = row;
    info.eventRow = events.m_nEventRow;
    // With a row outside the tables the event fields keep their defaults and the dialog still
    // opens. The one range test covers the lookups in all five tables, so these must have equal
    // length.
    if (row >= 0 && row < static_cast<int>(events.m_anWaveStart.size())) {
        const auto r = static_cast<std::size_t>(row);
        info.waveStart = events.m_anWaveStart[r];
        info.waveBlock = events.m_anWaveBlock[r];
        info.shotCount = events.m_anShotCount[r];
        info.time = QString::fromStdString(events.m_astrEventTime[r]);
        info.locator = QString::fromStdString(events.m_astrFaultLocator[r]);
    }
    const bool newWaveFamily = IsOnline() ? IsOnlineVersionAtLeast(firmware::kDigitalPoints128)
                                          : IsFileVersionAtLeast(kSourceRdb, firmware::kDigitalPoints128);

    CFaultWaveDlg dialog(&m_app.Profile(), this);
    dialog.SetFamily(ostrel::charts::FamilyFor(newWaveFamily));
    dialog.SetEventInfo(info);
    // The number shown is one-based: row 4 with shot count 2 gives "No. 5 Shot Count: 2" and then
    // the time. Passing the last two texts in one arg() call keeps a percent sign in the first
    // from being taken as a placeholder for the second.
    dialog.m_strSubtitle =
        QStringLiteral("No. %1 Shot Count: %2 Time: %3").arg(row + 1).arg(QString::number(info.shotCount), info.time);
    dialog.LoadFaultRecord(record);
    dialog.exec();
}

void CMainFrame::ShowActualValue()
{
    // Only the online path loads the dialog. Offline it opens with whatever it already holds.
    if (IsOnline()) {
        DecodeSpecVersion();
        // The place of the end marker depends on the firmware version, hence the decoding just
        // before. With the newer layout byte 369 must be 0xFF, so the block needs at least 370
        // bytes; a shorter block counts as not received rather than being read past its end.
        const std::size_t marker = IsOnlineVersionAtLeast(firmware::kActualValues) ? 369 : 269;
        const auto block = m_store.Received().ActualValues();
        if (marker >= block.size() || block[marker] != 0xFF) {
            platform::Prompts().Show("No received Actual Value and Control.", PromptIcon::Information);
            return;
        }
        const SourceIdentity& online = Capability().Source(kSourceOnline);
        ControlBoardInfo info;
        info.firmwareVersion = online.m_identity.nVersion;
        info.commBoardVersion = online.m_identity.nCommVersion;
        info.commBoardType = online.m_identity.nCommType;
        info.featureByte = online.m_byFeature;
        info.specText = SpecShownText(online.m_strSpec);
        m_actualValueDlg->SetControlInfo(info);
        m_actualValueDlg->SetWorkFolder(m_app.m_strWorkDir.toStdString());
        m_actualValueDlg->SetRecord(metering::ActualValueBlock::FromBytes(block));
    }
    m_actualValueDlg->exec();
}

// ---- setting views and edit dialogs ---------------------------------------------------------

void CMainFrame::OnSettingView(int id)
{
    const bool online = IsOnline();
    // Both protection identifiers, menu and toolbar, have no branch below and rely on this
    // starting value.
    SettingView view = SettingView::Protection;
    if (id == cmd::kRelaySetupView)
        view = SettingView::Relay;
    else if (id == cmd::kSystemSetupView)
        view = SettingView::System;
    else if (id == cmd::kMonitoringSetupView)
        view = SettingView::Monitoring;

    const CFileDataImage& image = m_store.FileImage();
    const std::span<const std::uint16_t> banks =
        m_store.SettingsFor(online ? DataSource::Online : DataSource::Offline, SettingsUse::View);
    SettingViewState state;
    state.connected = online;
    state.rdbOpen = !m_app.m_strRdbPath.isEmpty();
    const auto pair0 =
        online ? m_store.Received().BankPair(0) : std::span<const std::uint16_t>(image.m_apRdbBankPair[0]);
    // The size is compared first, so an empty or short block counts as unmarked. pairMarker looks
    // at pair 0 of the source, chosenBanksMarker at the very banks that would be displayed; the
    // decision receives both.
    state.pairMarker = pair0.size() > kBankPairMarkerWord && pair0[kBankPairMarkerWord] == kBankPairMarker;
    state.chosenBanksMarker = banks.size() > kBankPairMarkerWord && banks[kBankPairMarkerWord] == kBankPairMarker;
    state.featureByte = Capability().Source(online ? kSourceOnline : kSourceRdb).m_byFeature;
    state.rdbName = m_strRdbName.toStdString();
    const ViewOutcome outcome = DecideSettingView(view, state);
    if (outcome.action == ViewAction::Message) {
        ShowOutcomeMessage(outcome);
        return;
    }
    // Any action other than Message or Show ends here without telling the user. Past this point
    // the banks handed on are the same span whose marker was tested above.
    if (outcome.action != ViewAction::Show)
        return;
    RunSetupView(id, banks);
}

void CMainFrame::OnSettingEdit(int id)
{
    // The setting source selects what SaveSysFile writes and is also passed to the upload, so each
    // edit command puts it back to 0 first, even if the relay check below then refuses to open the
    // dialog.
    m_store.m_nSettingSource = 0;
    if (id == cmd::kRelaySetup) {
        // Offline editing works on the SYS source, whereas the offline setting views read the RDB
        // source. A feature byte of 0 blocks only the relay dialog.
        const std::uint8_t feature = Capability().Source(IsOnline() ? kSourceOnline : kSourceSys).m_byFeature;
        if (feature == 0) {
            platform::Prompts().Show("This Controller does not support remote communication.", PromptIcon::Information);
            return;
        }
    }
    RunSetupEdit(id);
}

void CMainFrame::OnUploadSetting()
{
    if (!IsOnline())
        return;
    CFileDataImage& image = m_store.FileImage();
    // The values are matched to the fields by position, so their order must follow the declaration
    // of UploadSettingInput. first() also requires the edited pair 0 to hold at least
    // kBankPairWords words.
    UploadSettingInput input{Capability(),
                             *m_uploads,
                             !m_strSysName.isEmpty(),
                             m_strSysName,
                             image.m_awSysImage,
                             image.m_apSysBankPair[0],
                             image.m_abySysExtension,
                             m_store.Received().Received().settings,
                             m_store.EditedSettings(),
                             std::span<const std::uint16_t>(m_store.EditedBankPair(0)).first(kBankPairWords),
                             m_store.Received().Bank1Extension(),
                             m_store.m_nSettingSource,
                             m_store.m_awUploadBanks6,
                             m_store.m_awUploadBanks2,
                             m_store.m_abFamilySaved};
    RunUploadSetting(input, this);
}

void CMainFrame::OnClassDefine()
{
    // No online test is made here; the online and the file command both open this same dialog,
    // which gets the upload object and the work folder.
    CClassDefineDlg dialog(*m_uploads, m_app.m_strWorkDir);
    dialog.exec();
}

void CMainFrame::OnProtectionSetup()
{
    // The source is reset and the specification decoded before the dialog loads its banks, which
    // are requested for Edit here and not for View.
    m_store.m_nSettingSource = 0;
    DecodeSpecVersion();
    const bool online = IsOnline();
    CProtectionSetupDlg dialog(m_settingContext, *m_settingsTarget, this);
    dialog.SetTitle(online ? QStringLiteral("Protection Setup - ONLINE")
                           : QStringLiteral("Protection Setup - OFFLINE(%1)").arg(m_strSysName));
    dialog.LoadBanks(m_store.SettingsFor(online ? DataSource::Online : DataSource::Offline, SettingsUse::Edit),
                     m_store.Banks());
    // what Apply changed in the edited source is unsaved until the next SYS save
    const auto snapshot = [this] {
        // Joins the settings image and every bank pair into one vector. It has to be a copy: a
        // span into the target would change along with the edits, and the comparison after the
        // dialog would find no difference.
        std::vector<std::uint16_t> words(m_settingsTarget->SettingsImage().begin(),
                                         m_settingsTarget->SettingsImage().end());
        for (int pair = 0; pair < static_cast<int>(kBankPairCount); ++pair) {
            const auto block = m_settingsTarget->BankPairBlock(pair);
            words.insert(words.end(), block.begin(), block.end());
        }
        return words;
    };
    const std::vector<std::uint16_t> before = snapshot();
    dialog.exec();
    // Contents are compared instead of the dialog's result, so changes applied before a Cancel
    // still count. Values changed and then set back to the original leave the saved flags alone.
    if (snapshot() != before) {
        m_store.m_bSettingsSaved = 0;
        m_store.m_abFamilySaved[0] = 0;
    }
}

// ---- files ---------------------------------------------------------------------------------

bool CMainFrame::WriteRdbFile(const QString& path)
{
    // The extension buffer and the area text are locals of this method so that they outlive the
    // view, which may refer to them until the file is written.
    std::vector<std::uint8_t> extension;
    const std::string area = m_link.EquipmentArea();
    const OnlineDataView view = m_store.ReceivedDataView(m_link.SpecBytes(), area, extension);
    const FileStatus status = ostrel::WriteRdbFile(path.toStdString(), view, LocalSaveTimeNow());
    if (!status.ok) {
        platform::Prompts().Show(status.reason, PromptIcon::Warning);
        return false;
    }
    // The tree is updated only after a successful write, so a failed save shows its reason and
    // adds no entry.
    if (m_rdbManagerDlg)
        m_rdbManagerDlg->PlaceSavedFile(path);
    return true;
}

bool CMainFrame::SaveSysFile(const QString& path)
{
    std::vector<std::uint8_t> extension;
    // Edits applied by the setting dialogs live in the store's edited copy.
    const OnlineDataView view = m_store.EditedSettingsView(m_link.SpecBytes(), extension);
    // The file image does the writing: m_nSettingSource tells it which settings to take, and the
    // view supplies the edited ones. The stored number must be a valid SettingSource value, since
    // the cast does not check it.
    const FileStatus status = m_store.FileImage().WriteSysFile(
        path.toStdString(), static_cast<SettingSource>(m_store.m_nSettingSource), view);
    if (!status.ok) {
        platform::Prompts().Show(status.reason, PromptIcon::Warning);
        return false;
    }
    return true;
}

InformationContext CMainFrame::CurrentInformationContext()
{
    InformationContext context;
    context.online = IsOnline();
    context.rdbOpen = !m_app.m_strRdbPath.isEmpty();
    // The link takes precedence over an opened RDB file. The controller type stays empty when the
    // chosen source's version is below kActualValues, or when there is neither a link nor an open
    // file.
    if (context.online) {
        DecodeSpecVersion();
        if (IsOnlineVersionAtLeast(firmware::kActualValues))
            context.controllerType =
                QString::fromStdString(SpecShownText(Capability().Source(kSourceOnline).m_strSpec));
    } else if (context.rdbOpen && IsFileVersionAtLeast(kSourceRdb, firmware::kActualValues)) {
        context.controllerType = QString::fromStdString(SpecShownText(Capability().Source(kSourceRdb).m_strSpec));
    }
    return context;
}
