#pragma once
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/link/actual/core/ActualValueLink.h"
#include "ostrel/link/actual/core/AutoReloadWorker.h"
#include "shared/metering/core/ActualValueBlock.h"
#include "shared/metering/core/ActualValueLog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace metering {
class CMeterPage;
class CMeterNDemandPage5;
} // namespace metering

namespace ostrel {

// What the System Information group and the Control Panel title show of the connected control.
struct ControlBoardInfo {
    unsigned firmwareVersion = 0; // x 100
    unsigned commBoardVersion = 0;
    unsigned commBoardType = 0;
    std::uint8_t featureByte = 0; // 0x01 DNP3, 0x02 MODBUS, 0x10 IEC 60870-5-104
    std::string specText;
};

enum class AutoReloadState {
    Idle,    // Auto Reload unchecked, no worker
    Armed,   // checked, no worker yet (UPDATE starts it)
    Running, // a worker runs
    Ended,   // the worker ended by itself; UPDATE only redraws until Auto Reload is unchecked
};

// The modal "Actual Value & Control" dialog: six pages, system status and information, UPDATE,
// Auto Reload with its interval and File Log, CLOSE. Long-lived: each opening starts Idle on
// the Control Panel page.
class CActualValueDlg : public QDialog {
    Q_OBJECT
public:
    // `link` is used on the auto-reload worker while it runs, and through `runner` (on the GUI
    // thread) for UPDATE and the Control Panel's commands; never both at once.
    CActualValueDlg(ActualValueLink& link, ExchangeRunner runner, QWidget* parent = nullptr);
    ~CActualValueDlg() override;

    void SetControlInfo(const ControlBoardInfo& info);
    // Where the log files go; the current directory's WORK folder by default.
    void SetWorkFolder(std::filesystem::path folder) { m_workFolder = std::move(folder); }
    // The length of one second of the interval items (tests shorten it).
    void SetIntervalUnit(platform::Millis unit) { m_intervalUnit = unit; }
    void SetLocalTimeSource(AutoReloadWorker::LocalTimeSource source) { m_localTime = std::move(source); }
    // Told of every record received here, so the owner can keep the link's block current.
    void SetRecordObserver(std::function<void(const metering::ActualValueBlock&)> observer)
    {
        m_recordObserver = std::move(observer);
    }

    // Copies the record and points every page at the copy.
    void SetRecord(const metering::ActualValueBlock& block);
    void ShowSystemStatus(const metering::ActualValueBlock& block);
    const metering::ActualValueBlock& Record() const { return m_record; }

    AutoReloadState State() const;
    platform::Millis Interval() const;
    // The log files of the last worker, once it has ended.
    std::vector<std::filesystem::path> LastLogFiles() const { return m_lastLogFiles; }

    void OnInitDialog();
    void OnUpdate();
    void OnAutoReload();
    void OnOK();
    void StartAutoReload();
    void StopAutoReload();
    // Current, Voltage, Frequency / Synchro, Power / Energy, Control Panel, Demand.
    void RedrawPages();

    QTabWidget& Sheet() { return *m_sheet; }
    metering::CMeterNDemandPage5& ControlPanel() { return *m_panel; }

signals:
    // On the GUI thread, after a worker's record has been shown.
    void autoReloadRecordShown();
    // On the GUI thread, after a worker's end has been handled (and its message shown).
    void autoReloadEnded(int end);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    class PanelActions;
    void OnWorkerRecord(unsigned generation, const metering::ActualValueBlock& block);
    void OnWorkerEnded(unsigned generation, AutoReloadEnd end, const std::string& logError);
    // A reload on the GUI thread; false (after its message) when it failed.
    bool Reload(platform::Millis pause);
    void ForgetWorker();

    ActualValueLink& m_link;
    ExchangeRunner m_runner;
    std::unique_ptr<PanelActions> m_actions;
    ControlBoardInfo m_info;
    std::filesystem::path m_workFolder;
    platform::Millis m_intervalUnit{1000};
    AutoReloadWorker::LocalTimeSource m_localTime = [] { return metering::CurrentLocalTime(); };
    std::function<void(const metering::ActualValueBlock&)> m_recordObserver;

    metering::ActualValueBlock m_record;
    std::unique_ptr<AutoReloadWorker> m_worker;
    bool m_workerEnded = false;
    unsigned m_generation = 0; // records and ends of an older worker are dropped
    std::vector<std::filesystem::path> m_lastLogFiles;

    QTabWidget* m_sheet = nullptr;
    std::vector<metering::CMeterPage*> m_pages; // in redraw order
    metering::CMeterNDemandPage5* m_panel = nullptr;
    QCheckBox* m_fileLog = nullptr;
    QCheckBox* m_autoReload = nullptr;
    QComboBox* m_interval = nullptr;
    QLabel* m_controlVersion = nullptr;
    QLabel* m_controlProtocol = nullptr;
    QLabel* m_commVersion = nullptr;
    QLabel* m_commProtocol = nullptr;
    std::vector<std::pair<int, QLabel*>> m_status;
    QPushButton* m_update = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace ostrel
