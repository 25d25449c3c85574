#pragma once
#include <QDialog>
#include <QRect>

#include "vimbrel/shell/widgets/WindowPlacement.h"
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/Clock.h"
#include "core/FileIo.h"
#include "vimbrel/monitor/core/BoardValue.h"
#include "vimbrel/monitor/core/MonitorLog.h"
#include "vimbrel/monitor/core/WatchList.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"

class CAddressListView;
class CMainFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTimer;
namespace platform {
class Profile;
}

// "Input Data": a new value for a watch or address row, in the row's word and of the kind of
// number the row shows. OK reads the text still in the edit and ends the dialog only with a
// value that fits.
class CInputDataDlg : public QDialog {
    Q_OBJECT
public:
    // name: the variable's, or in address mode the address text.
    CInputDataDlg(vimbrel::monitor::ValueField field, const QString& name, QWidget* parent = nullptr,
                  bool addressMode = false);
    // The word's bits, once OK accepted the text.
    std::optional<std::uint32_t> Value() const { return m_value; }
    void OnOk();

private:
    vimbrel::monitor::ValueField m_field;
    QLineEdit* m_edit;
    std::optional<std::uint32_t> m_value;
};

// "Data Monitor": the loaded COFF file's symbols beside the watch list, refreshed on a
// timer as one board-thread pass over the visible watch rows, logged to a text file.
class CCoffFrame : public QWidget {
    Q_OBJECT
public:
    // ports: the board access of a pass (shared with the register window's kind).
    CCoffFrame(CMainFrame& frame, platform::Profile& profile, platform::Clock& clock, RegisterPortFactory ports,
               std::function<void(const QString&)> openDocument = {}, QWidget* parent = nullptr);
    ~CCoffFrame() override;

    QTableWidget* Symbols() const { return m_symbols; }
    QTableWidget* Watch() const { return m_watch; }
    CAddressListView* Addresses() const { return m_addresses; }
    // The bar between the watch list and the address list.
    QSplitter* SplitBar() const { return m_split; }
    QCheckBox* GetData() const { return m_getData; }
    QPushButton* SaveStart() const { return m_saveStart; }
    vimbrel::monitor::WatchList& List() { return m_list; }
    int Period() const { return m_period; }

    // Refills the symbol list when a new file was loaded, and reconciles the watch list then.
    void RefreshSymbols();
    // What a draw of the symbol list does: the refill, then the watch list reconciled with
    // it (expanded array elements, which have no symbol of their own, go).
    void OnSymbolsDrawn();
    void AddSymbol(int symbolRow);
    void ToggleOrChange(int watchRow);
    // Change Data on the memory address list.
    void ChangeAddressData();
    void Poll();
    void LogTick();
    void OnSaveStart(bool pressed);
    void ApplyPeriodText();
    // One step of the period's up-down control.
    void StepPeriod(bool up);
    void SetPeriod(int period);
    // The symbol list's sorts (header click and the "Variables List" commands).
    void SortSymbols(int column);
    void SetDisplay(vimbrel::monitor::WatchDisplay display, const QString& typeText);
    void DeleteSelected();
    void DeleteAll();
    // Runs the memory data save of the board (the watch list's popup command).
    std::function<void()> memorySave;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchMenu(const QPoint& at);
    // The end of the watch list's and the address list's popups: the bar and the memory save.
    void AddBarAndSaveCommands(QMenu& menu);
    void ShowWatchRows();
    void ShowSymbolRows();
    void SymbolMenu(const QPoint& at);
    std::vector<std::size_t> SelectedWatchRows() const;
    // Asks for a value in the row's word and writes it as one board job (C240: in the given
    // memory space).
    void EnterValue(const QString& name, bool addressMode, std::uint32_t address,
                    vimbrel::monitor::WatchDisplay display, int space);
    void StopLog();

    CMainFrame& m_frame;
    platform::Profile& m_profile;
    platform::Clock& m_clock;
    RegisterPortFactory m_ports;
    std::function<void(const QString&)> m_openDocument;
    QWidget* m_bar = nullptr;
    vimbrel::CpuType m_cpu;
    vimbrel::monitor::WatchList m_list;
    std::vector<vimbrel::monitor::SymbolRow> m_symbolRows;
    vimbrel::monitor::MonitorLog m_log;
    // Open from Save Start until logging stops; each row is appended as it is made.
    platform::AppendFile m_logFile;
    QCheckBox* m_getData;
    QLineEdit* m_periodEdit;
    QSpinBox* m_periodStep;
    QLineEdit* m_lineLimit;
    QPushButton* m_saveStart;
    QLineEdit* m_fileName;
    QTableWidget* m_symbols;
    QTableWidget* m_watch;
    CAddressListView* m_addresses;
    QSplitter* m_split;
    QTimer* m_refresh;
    QTimer* m_logTimer;
    int m_period = 500;
    int m_loadsSeen = 0;
    bool m_passPending = false;
    bool m_drawQueued = false;
    bool m_firstShow = true;
    WindowPlacement m_placement;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
