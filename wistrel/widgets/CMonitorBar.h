#pragma once
#include <QDockWidget>

#include "wistrel/core/DnpFrame.h"

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace wistrel {

// The docking bar with the frame list: newest frame at the top, at most 1000 rows.
class CMonitorBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 1000;

    explicit CMonitorBar(QWidget* parent = nullptr);
    ~CMonitorBar() override;

    // The list shows added rows at most every 50 ms (or at Flush); RowCount counts them at once.
    void AddRow(const FrameColumns& columns);
    void Flush();
    int RowCount() const;
    void Clear();
    QTreeWidget* List() const { return m_list; }
    int SelectedRow() const { return m_selectedRow; }
    // What a right click on `row` does: select it and, for a row the history holds, ask for its frame.
    void RecallRow(int row);

signals:
    void frameRecalled(int row, const QString& time);

private:
    QTreeWidget* m_list;
    int m_selectedRow = 0;
    QList<QTreeWidgetItem*> m_unshown; // newest first
    QTimer* m_flushTimer;
};

} // namespace wistrel
