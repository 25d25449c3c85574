#pragma once
#include <QDockWidget>
#include <vector>

#include "wistrel/core/DnpFrame.h"

namespace wistrel {

class CFrameList;

// The docking bar with the frame list: newest frame at the top, at most 1000 rows.
class CMonitorBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 1000;

    explicit CMonitorBar(QWidget* parent = nullptr);

    // The list shows added rows at the next Flush; RowCount counts them at once.
    void AddRow(const FrameColumns& columns);
    void Flush();
    int RowCount() const;
    void Clear();
    CFrameList* List() const { return m_list; }
    int SelectedRow() const { return m_selectedRow; }
    // What a right click on `row` (a row as shown, -1 for the highlighted one) does: select it
    // and, for a row the history holds, ask for its frame.
    void RecallRow(int row);

signals:
    void frameRecalled(int row, const QString& time);

private:
    CFrameList* m_list;
    int m_selectedRow = 0;
    std::vector<FrameColumns> m_unshown; // oldest first
};

} // namespace wistrel
