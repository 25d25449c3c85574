#pragma once
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Clock.h"
#include "wistrel/core/CFrameCapture.h"
#include "wistrel/core/LogKeeper.h"
#include "wistrel/widgets/CSelectedFrameDlg.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;

namespace platform {
class Profile;
}

namespace wistrel {

class CMonitorBar;
class COrvexView;

// Wistrel's main window: the monitor view, the frame list bar, the commands, and the monitor
// with its serial port, whose owner it is. Bytes from the port's reader thread reach the GUI
// thread in batches and show at once; the view and the list are refreshed at most every
// kRefreshInterval on the window's clock.
class CMainFrame : public QMainWindow, public CommPortOwner, private MonitorOutput {
    Q_OBJECT
public:
    CMainFrame(platform::Profile& profile, platform::Clock& clock = platform::SystemClock::Instance(),
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The settings of the Buffer Setup command (kept while the program runs).
    LogSettings& Settings() { return m_settings; }
    CFrameCapture& Monitor() { return m_monitor; }
    COrvexView* View() const { return m_view; }
    CMonitorBar* FrameBar() const { return m_frameBar; }
    CSelectedFrameDlg* SelectedFrameDialog() const { return m_selectedFrame.data(); }
    const QString& SettingText() const { return m_settingText; }
    bool IsPortOpen() const { return m_portOpen; }
    // Why auto-save stopped, as the status bar shows it; empty while it has not.
    QString AutoSaveState() const;
    // Bytes the reader thread handed over that the GUI thread has not taken yet.
    std::size_t PendingBytes();
    // Decodes what the reader handed over and shows it in the view and the list now.
    void Refresh();

    static constexpr int kRefreshInterval = 50; // ms

signals:
    // The view and the list show everything decoded so far.
    void refreshed();

public:
    // Commands (menu, keys and toolbar).
    void OnCommSetup();
    void OnStartMonitor();
    void OnStopMonitor();
    void OnBufferSetup();
    void OnBufferClear();
    void OnOpen();
    // Loads a text file (a saved view or a log) into the view.
    bool OpenFile(const QString& path);
    void OnSave();
    void OnSaveAs();
    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();
    // The window's one printer set-up: Print Setup changes it, Print and Print Preview use it.
    QPrinter& Printer();
    void OnFind();
    void OnFindNext();
    void OnAbout();
    // What Comm. Setup does with the dialog's choice (port 255: none).
    void ApplyCommSetting(int portNumber, const LineSettings& line);
    void ShowSelectedFrame(int row, const QString& time);

    // CommPortOwner: from the reader thread (or any thread).
    void OnPortBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads, int portNumber) override;
    void OnPortError(const std::string& text, int portNumber) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // MonitorOutput
    void AppendText(const std::string& text) override;
    void AddRow(const FrameColumns& columns) override;
    int RowCount() const override;

    void TakeReceived();
    // A batch from the reader thread came.
    void OnReceived();
    // A refresh within kRefreshInterval of the last one.
    void ScheduleRefresh();
    void ShowPortError(const QString& text);
    // A log save failed: one box that leaves the window's commands open, and the reason in the
    // status bar until auto-save is turned on again.
    void OnLogSaveFailed(const QString& text);
    void OnUnsavedTextDropped();
    void CreateActions();
    void UpdateCommandStates();
    bool SaveTo(const QString& path);

    static constexpr std::size_t kLongestDocument = 64u << 20;

    platform::Profile& m_profile;
    platform::Clock& m_clock;
    LogSettings m_settings;
    CFrameCapture m_monitor;
    QPointer<CSelectedFrameDlg> m_selectedFrame;
    COrvexView* m_view;
    CMonitorBar* m_frameBar;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_autoSaveState = nullptr;
    QString m_settingText = QStringLiteral("이전 설정 없음");
    bool m_portOpen = false;
    bool m_closed = false; // errors of the port still on their way are not shown any more
    QString m_documentPath;
    QString m_findText;
    bool m_findMatchCase = false;
    bool m_findDown = true;
    QAction* m_startAction = nullptr;
    QMenu* m_fileMenu = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QAction* m_stopAction = nullptr;

    // The batches the reader thread handed over, not yet assembled.
    struct Received {
        std::vector<std::uint8_t> bytes;
        std::vector<ReadStamp> reads;
    };
    std::mutex m_receivedMutex;
    std::vector<Received> m_received;
    bool m_taking = false;
    QTimer* m_refreshTimer = nullptr;
    platform::SteadyTime m_lastRefresh;
};

} // namespace wistrel
