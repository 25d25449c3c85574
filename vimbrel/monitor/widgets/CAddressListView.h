#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "vimbrel/monitor/core/AddressList.h"

class QMenu;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;
namespace platform {
class Profile;
}

// The data monitor's memory address list: typed-in addresses (discrete mode, kept in
// the profile) or a run of consecutive words (continuous mode) with its scroll bar.
// The frame reads the rows in its refresh pass and hands the values back.
class CAddressListView : public QWidget {
    Q_OBJECT
public:
    CAddressListView(vimbrel::CpuType cpu, platform::Profile& profile, QWidget* parent = nullptr);
    ~CAddressListView() override;

    QTableWidget* List() const { return m_list; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    vimbrel::monitor::AddressList& Model() { return m_model; }

    // The rows of the next pass (the list is laid out for them first).
    std::vector<vimbrel::monitor::AddressList::RowRead> PrepareReads();
    int Space() const { return m_model.Space(); }
    // Values of a pass: low and high word of each read, -1 for a failed read.
    void Apply(const std::vector<vimbrel::monitor::AddressList::RowRead>& reads,
               const std::vector<std::pair<std::int64_t, std::int64_t>>& values, int space);

    void SetAddressText(int row, const QString& text);
    void DeleteSelected();
    void ToggleMode();
    void ToggleDisassemble();
    void GoToAddress();
    void ChangeAddress();
    void SetDisplay(vimbrel::monitor::WatchDisplay display);
    void SetSpace(int space);
    void OnScroll(int action);
    // The address and display type Change Data writes to: the first selected saved row,
    // else the continuous start.
    bool ChangeTarget(std::uint32_t& address, vimbrel::monitor::WatchDisplay& display) const;
    int RowsPerPage() const;
    // The popup's commands, added to menu, then the frame's (extendMenu).
    void FillMenu(QMenu& menu);

    std::function<void()> changeData;       // Change Data on this list (32780 and double click)
    std::function<void(QMenu&)> extendMenu; // the frame's commands at the end of the popup

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetColumns();
    void LayOutRows(int rows);
    QTableWidgetItem* Cell(int row, int column);

    vimbrel::CpuType m_cpu;
    platform::Profile& m_profile;
    vimbrel::monitor::AddressList m_model;
    QTableWidget* m_list;
    QScrollBar* m_scroll;
    bool m_filling = false;
};
