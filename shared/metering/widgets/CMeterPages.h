#pragma once
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "shared/metering/core/ActualValueBlock.h"
#include "shared/metering/core/ControlPanel.h"
#include "shared/metering/core/MeterFields.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace metering {

class CLampWidget;
class CSwitchWidget;

// A page that shows the record its host points it at; no record (nullptr) shows "-".
// The host owns the record and keeps it alive while the page points at it.
// A page given less room than its controls need scrolls them inside itself, so the sheet's tabs
// and the host's side column stay in sight.
class CMeterPage : public QWidget {
    Q_OBJECT
public:
    explicit CMeterPage(QWidget* parent = nullptr);

    void SetRecord(const ActualValueBlock* record) { m_record = record; }
    const ActualValueBlock* Record() const { return m_record; }
    // Shows the record the page points at.
    void Refresh() { ShowRecord(m_record); }
    virtual void ShowRecord(const ActualValueBlock* block) = 0;

protected:
    // A page becoming visible shows the current record.
    void showEvent(QShowEvent* event) override;
    // What holds the page's controls, inside its scroll area.
    QWidget* Content() const { return m_content; }

private:
    const ActualValueBlock* m_record = nullptr;
    QWidget* m_content = nullptr;
};

// One of the five text pages: each value control is a label named "c<id>".
class CMeterTablePage : public CMeterPage {
    Q_OBJECT
public:
    void ShowRecord(const ActualValueBlock* block) override;
    MeterPageId PageId() const { return m_page; }
    // The value control with this id, or nullptr.
    QLabel* ValueLabel(int controlId) const;

protected:
    // One cell of a row: a value control (id > 0) or a fixed text.
    struct Cell {
        int id = 0;
        const char* text = "";
    };
    struct Row {
        const char* label;
        std::initializer_list<Cell> cells;
    };
    CMeterTablePage(MeterPageId page, QWidget* parent);
    void AddGroup(const char* title, std::initializer_list<const char*> headers, std::initializer_list<Row> rows,
                  int groupId = 0, int column = 0);

private:
    MeterPageId m_page;
    std::map<int, QLabel*> m_values;
    QGroupBox* m_energyGroup = nullptr;
};

class CMeterNDemandPage1 final : public CMeterTablePage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage1(QWidget* parent = nullptr); // Current
};
class CMeterNDemandPage2 final : public CMeterTablePage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage2(QWidget* parent = nullptr); // Voltage
};
class CMeterNDemandPage3 final : public CMeterTablePage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage3(QWidget* parent = nullptr); // Frequency / Synchro
};
class CMeterNDemandPage4 final : public CMeterTablePage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage4(QWidget* parent = nullptr); // Power / Energy
};
class CMeterNDemandPage6 final : public CMeterTablePage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage6(QWidget* parent = nullptr); // Demand
};

// What the Control Panel page needs of its host to run a command. All calls on the GUI thread.
class ControlPanelActions {
public:
    virtual ~ControlPanelActions() = default;
    // Unchecks Auto Reload the way the operator does, waiting for the worker's end.
    virtual void StopAutoReload() = 0;
    // One command header (count 0); true when it was written, else the page says so.
    virtual bool SendCommand(ControlCommandCode code) = 0;
    // Waits 1000 ms plus `extraWait`, requests the actual values and loads them into the host
    // (which points the page at the new record); reports its own failures.
    virtual void ReloadActualValues(std::chrono::milliseconds extraWait) = 0;
};

// The Control Panel page: 28 lamps, 12 switches, FI RESET and BAT. CHECK.
// Without actions (Meridot) nothing is sent: only the switches' invert events work, and the
// command event of REMOTE ENABLED.
class CMeterNDemandPage5 final : public CMeterPage {
    Q_OBJECT
public:
    explicit CMeterNDemandPage5(QWidget* parent = nullptr);

    void SetActions(ControlPanelActions* actions) { m_actions = actions; }
    // The title reads "RECLOSER CONTROL MOLT4K ( <the control's specification text> )".
    void SetSpecText(const std::string& spec);
    // Every lamp off but CONTROL RUN, every switch off.
    void ResetIndicators();
    void ShowRecord(const ActualValueBlock* block) override;

    CLampWidget* Lamp(int controlId) const;
    CSwitchWidget* Switch(int controlId) const;

    void OnSwitchCommand(int controlId);
    void OnSwitchInvert(int controlId);
    void OnFiReset();
    void OnBatCheck();
    void ReloadAfterCommand(std::chrono::milliseconds extraWait = std::chrono::milliseconds(0));

private:
    bool IsRecordLocked() const;
    void OnButton(const ButtonDef& def);
    void SendAndReload(ControlCommandCode code, int reloads);

    ControlPanelActions* m_actions = nullptr;
    QLabel* m_title = nullptr;
    std::map<int, CLampWidget*> m_lamps;
    std::map<int, CSwitchWidget*> m_switches;
};

} // namespace metering
