#pragma once
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TermiosSerialPort.h"
#include "ostrel/link/actual/core/DeviceActualValueLink.h"
#include "ostrel/link/core/DeviceLink.h"
#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/link/online/OnlineHost.h"
#include "ostrel/link/online/SettingUpload.h"
#include "ostrel/link/widgets/DriverExchange.h"
#include "ostrel/link/widgets/LinkDriver.h"
#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/settings/core/SettingBanks.h"
#include "ostrel/store/DataStore.h"

#include "ostrel/model/Capability.h"
#include "ostrel/model/ExitQuestion.h"
#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/shell/core/CommandStates.h"

struct InformationContext;
namespace ostrel {
struct SetupReportContext;
class CActualValueDlg;
namespace records {
class LinkWaveHost;
}
} // namespace ostrel
class CDiagnosticEventDlg;
class CFaultCycleEventDlg;
class CFaultTripEventDlg;
class CLoadProfileDlg;
class CProjectApp;
class CSystemStatusDlg;
class CWorkspaceBar;
class CRdbFileManagerDlg;
class CProjectView;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

// The main window of Ostrel: menus, views and the status bar over the application's data store.
class CMainFrame : public QMainWindow, public ostrel::OnlineView, public ostrel::ConnectHost {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 790;
    static constexpr int kMinHeight = 580;
    static QString TitleText() { return QStringLiteral("MOLT4K Interface Software - ORVEX K&M Co. Ltd"); }

    explicit CMainFrame(CProjectApp& app);
    ~CMainFrame() override;

    // Menus, bars, the workspace bar, placement, splash. False when a bar cannot be made.
    bool OnCreate();

    void SetWindowTitle(const QString& text);
    void SetLinkStatusText(const QString& text);
    QString LinkStatusText() const;
    bool IsOnline() const;
    void SetSysFileName(const QString& path);
    void SetRdbFileName(const QString& path);
    // Reads a SYS file into the offline image; false (with the reason shown) when it cannot.
    // A std::string path is the system's bytes.
    bool OpenSysFile(const std::string& path);
    bool OpenSysFile(const QString& path);

    void ShowFaultTripItems(bool hide);
    void OnViewWorkspace();
    void OnWorkspaceBarHidden(QWidget* bar);
    void UpdateCommandStates();

    QAction* Action(int id) const { return m_actions.value(id); }
    QMenu* ViewMenu() const { return m_viewMenu; }
    QMenu* DownloadMenu() const { return m_downloadMenu; }
    QToolBar* ToolBar() const { return m_toolBar; }
    CWorkspaceBar* WorkspaceBar() const { return m_workspaceBar; }
    CRdbFileManagerDlg* RdbManager() const { return m_rdbManagerDlg; }

    ostrel::CDeviceLink& Link() { return m_link; }
    ostrel::CLinkDriver& Driver() { return *m_driver; }
    ostrel::DataStore& Store() { return m_store; }
    ostrel::CDeviceLinkOperations& Online() { return *m_online; }
    CProjectView* View() const { return m_view; }
    CLoadProfileDlg* LoadProfileDlg() const { return m_loadProfileDlg; }
    CSystemStatusDlg* SystemStatusDlg() const { return m_systemStatusDlg; }
    CFaultCycleEventDlg* FaultCycleDlg() const { return m_faultCycleDlg; }
    CDiagnosticEventDlg* DiagnosticDlg() const { return m_diagnosticDlg; }
    CFaultTripEventDlg* FaultTripDlg() const { return m_faultTripDlg; }
    ostrel::CActualValueDlg* ActualValueDlg() const { return m_actualValueDlg; }

    // The commands of the menus and the toolbar, by identifier.
    void OnCommand(int id);

    // The connect command: connect or disconnect, then complete the identity.
    void OnConnect();
    // View > Setting Value > ... and the edit dialogs of Change Setting.
    void OnSettingView(int id);
    void OnSettingEdit(int id);
    // The setup views and edit dialogs once their data passed the checks (CMainFrameSetup.cpp).
    void RunSetupView(int id, std::span<const std::uint16_t> banks);
    void RunSetupEdit(int id);
    // The bank mask, date line and capability the setup reports print with.
    ostrel::SetupReportContext SetupReportContextFor();
    // Writes everything received into an RDB file and places it in the tree.
    bool WriteRdbFile(const QString& path);
    // Writes the chosen source's settings (the store's m_nSettingSource) into a SYS file.
    bool SaveSysFile(const QString& path);

    // OnlineView
    void ShowLoadProfile() override;
    void ShowSystemStatus() override;
    void ShowFaultCycleEvent() override;
    void ShowDiagnosticEvent() override;
    void ShowFaultTripEvent() override;
    void ShowActualValue() override;
    void ShowFaultWave(int n) override;
    void FaultCycleSetRecords(std::span<const std::uint8_t> summary) override;
    std::vector<ostrel::FaultCycleSummaryRecord> FaultCycleRecords() const override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetLinkStatusText(const std::string& text) override { SetLinkStatusText(QString::fromStdString(text)); }
    void SetPlainWindowTitle() override { SetWindowTitle(TitleText()); }
    void PatchSettingDescriptors(ostrel::IdentitySource source) override;

    // ConnectHost
    bool RunOnlineSettingDialog(int& rtuAddress) override;
    ostrel::PortSettings ReadPortSettings() override;
    std::string DevicePath(int portIndex) override;
    bool RunAreaDialog(std::string& area) override;

    // The capability model of the three data sources and the descriptor tables.
    ostrel::CapabilityModel& Capability() { return m_store.Capability(); }
    const ostrel::CapabilityModel& Capability() const { return m_store.Capability(); }
    ostrel::SettingDescriptorTables& Descriptors() { return m_store.Descriptors(); }
    bool IsVersionAtLeast(ostrel::IdentitySource source, unsigned version) const
    {
        return Capability().IsVersionAtLeast(source, version);
    }
    bool IsOnlineVersionAtLeast(unsigned version) const { return Capability().IsOnlineVersionAtLeast(version); }
    bool IsFileVersionAtLeast(ostrel::IdentitySource source, unsigned version) const
    {
        return Capability().IsFileVersionAtLeast(source, version);
    }
    void DecodeSpecVersion() { Capability().DecodeSpecVersion(); }
    void ApplyControlType(ostrel::IdentitySource source, std::span<const std::uint16_t> softwareSpec = {})
    {
        Capability().ApplyControlType(source, softwareSpec);
    }
    // Online > Upload Setting, and the DNP3 point classes (Online and File menus).
    void OnUploadSetting();
    void OnClassDefine();
    ostrel::CDeviceLinkUploads& Uploads() { return *m_uploads; }

    // Change Setting > Protection Setup (and its toolbar button).
    void OnProtectionSetup();
    // What the information report prints about the current source.
    InformationContext CurrentInformationContext();

    // What the exit question looks at.
    ostrel::ReceivedMarkers CurrentReceivedMarkers() const;
    ostrel::CommandStateInput CurrentCommandInput() const;

    // The window's own settings, kept in the profile, and the names of the opened files.
    int m_nListCx = 300;
    int m_nListCy = 200;
    int m_nSampleNumber = 12;
    int m_nCycleNumber = 10;
    std::array<int, 4> m_anMaxValue{1000, 1000, 1000, 1000};
    int m_nInterval = 3000;
    QString m_strSysName;
    QString m_strRdbName;
    QString m_strRdbSavedTime;
    int m_bWorkspaceVisible = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    // The viewers' hooks into the main frame and the link.
    void ConnectRecordViewers();
    void BuildMenus();
    void BuildToolBar();
    // Size and place from the profile, the whole frame inside the screen's available area; the
    // smallest size is kMinWidth x kMinHeight, or the area less the frame where that is smaller.
    void RestorePlacement();
    void OnDestroy();
    void WriteMainWindowKeys();
    QAction* MakeAction(int id, const QString& text, const QString& tip = {});

    CProjectApp& m_app;
    ostrel::DataStore& m_store;
    platform::TermiosSerialPort m_port;
    ostrel::CDeviceLink m_link{m_port};
    std::unique_ptr<ostrel::CLinkDriver> m_driver;
    std::unique_ptr<ostrel::CDriverExchange> m_exchange;
    std::unique_ptr<ostrel::CDeviceLinkOperations> m_online;
    std::unique_ptr<ostrel::CDeviceLinkUploads> m_uploads;
    ostrel::CDeviceActualValueLink m_actualLink{m_link};
    ostrel::SettingContext m_settingContext{m_store.Capability(), m_store.Descriptors()};
    std::unique_ptr<ostrel::SourceSettingsTarget> m_settingsTarget;
    QMap<int, QAction*> m_actions;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_onlineMenu = nullptr;
    QMenu* m_downloadMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_linkStatus = nullptr;
    CWorkspaceBar* m_workspaceBar = nullptr;
    CRdbFileManagerDlg* m_rdbManagerDlg = nullptr;
    CProjectView* m_view = nullptr;
    CLoadProfileDlg* m_loadProfileDlg = nullptr;
    CSystemStatusDlg* m_systemStatusDlg = nullptr;
    CFaultCycleEventDlg* m_faultCycleDlg = nullptr;
    CDiagnosticEventDlg* m_diagnosticDlg = nullptr;
    CFaultTripEventDlg* m_faultTripDlg = nullptr;
    ostrel::CActualValueDlg* m_actualValueDlg = nullptr;
    std::unique_ptr<ostrel::records::LinkWaveHost> m_waveHost;
    int m_waitCursors = 0;
    bool m_closed = false;
};
