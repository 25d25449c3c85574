#pragma once
#include <QDialog>
#include <QRect>

#include "vimbrel/shell/widgets/WindowPlacement.h"
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Clock.h"
#include "vimbrel/monitor/core/BoardValue.h"
#include "vimbrel/monitor/core/RegisterTables.h"

class CMainFrame;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QTimer;
class QToolBar;
namespace platform {
class Profile;
}

// What a register pass uses of the board, made on the board thread for each pass.
struct RegisterPort {
    std::function<std::int64_t(std::uint32_t address)> read;               // the word, or -1 for a failed read
    std::function<bool(std::uint32_t address, std::uint32_t value)> write; // false: the board refused
    std::function<bool()> test;                                            // the link test
    // C240 only: a word in a given memory space (0 program, 1 data, 2 I/O).
    std::function<std::int64_t(int space, std::uint32_t address)> readIn;
    std::function<bool(int space, std::uint32_t address, std::uint32_t value)> writeIn;
};
using RegisterPortFactory = std::function<RegisterPort(platform::Clock&)>;

// "Data Input": the new value of one register, in the register's word and of the kind of number
// its row shows. OK reads the text still in the edit and ends the dialog only with a value that
// fits.
class CDataInputDlg : public QDialog {
    Q_OBJECT
public:
    CDataInputDlg(vimbrel::monitor::ValueField field, const QString& name, QWidget* parent = nullptr);
    std::uint32_t Value() const { return m_value; }
    void OnOk();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ParseValue();
    vimbrel::monitor::ValueField m_field;
    QLineEdit* m_edit;
    std::uint32_t m_value = 0;
};

// "Peripherals Register": the CPU type's peripheral registers, the visible rows read
// on a timer as one board-thread pass each, shown by display type, written through
// "Data Input".
class CRegisterView : public QWidget {
    Q_OBJECT
public:
    CRegisterView(CMainFrame& frame, platform::Profile& profile, platform::Clock& clock, RegisterPortFactory ports,
                  QWidget* parent = nullptr);
    ~CRegisterView() override;

    QTableWidget* List() const { return m_list; }
    QCheckBox* GetData() const { return m_getData; }
    // The period bar ("Get Data", "Period(msec)"), docked at the top or the bottom of the list.
    QToolBar* PeriodBar() const { return m_dockBar; }
    QTimer* PollTimer() const { return m_timer; }
    int Period() const { return m_period; }
    // One refresh pass over the visible rows (the timer's work).
    void Poll();
    void SetDisplayType(vimbrel::monitor::RegisterDisplay type);
    void OnChangeData();
    void OnGetData(bool checked);
    void ApplyPeriodText();
    void StepPeriod(bool up);
    // Rows the last pass asked for (list order).
    const std::vector<int>& LastPolledRows() const { return m_lastRows; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildList();
    void RunTest(bool silent);
    void Restart();

    CMainFrame& m_frame;
    platform::Profile& m_profile;
    platform::Clock& m_clock;
    RegisterPortFactory m_ports;
    vimbrel::CpuType m_cpu;
    std::vector<vimbrel::monitor::RegisterDisplay> m_types;
    QWidget* m_bar;
    QToolBar* m_dockBar;
    QCheckBox* m_getData;
    QLineEdit* m_periodEdit;
    QSpinBox* m_periodStep;
    QTableWidget* m_list;
    QTimer* m_timer;
    int m_period = 500;
    bool m_polling = true;
    bool m_firstShow = true;
    bool m_passPending = false;
    WindowPlacement m_placement;
    std::vector<int> m_lastRows;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
