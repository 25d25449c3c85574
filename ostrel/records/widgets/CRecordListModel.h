#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <vector>

#include "ostrel/records/core/RecordRows.h"

// The rows of a viewer's list. Even rows are striped; a row whose waveform has been received
// (the fault-cycle summary) is coloured, also on even rows.
class CRecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static QColor StripeColour() { return QColor(247, 247, 247); }
    static QColor ReceivedColour() { return QColor(250, 200, 200); }

    CRecordListModel(std::vector<ostrel::records::ListColumn> columns, QObject* parent = nullptr);

    void SetRows(std::vector<ostrel::records::ListRow> rows);
    void Clear() { SetRows({}); }
    const std::vector<ostrel::records::ListRow>& Rows() const { return m_rows; }
    // Asked at paint time for each row.
    void SetReceivedTest(std::function<bool(int row)> received) { m_received = std::move(received); }
    // Repaints every row, so a received row shows its colour.
    void RefreshColours();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ostrel::records::ListColumn> m_columns;
    std::vector<ostrel::records::ListRow> m_rows;
    std::function<bool(int)> m_received;
};
