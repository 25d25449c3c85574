/*
 * Serves a viewer's text rows to a Qt table view. SetRows replaces the rows as a whole, and the
 * view then pulls counts, cell text and colours through the overrides. Columns are fixed at
 * construction, while rows and the received test can change later. Colours are worked out on every
 * query, so a changed received state needs a repaint signal but no new rows.
 */
#include "ostrel/records/widgets/CRecordListModel.h"

using namespace ostrel::records;

CRecordListModel::CRecordListModel(std::vector<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void CRecordListModel::SetRows(std::vector<ListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CRecordListModel::RefreshColours()
{
    // An empty list has no last row: rowCount() - 1 would be -1 and give an invalid index.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int CRecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CRecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CRecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ListRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        const auto column = static_cast<std::size_t>(index.column());
        // A row with fewer cells than columns shows blanks at its end.
        return column < row.size() ? QString::fromStdString(row[column]) : QString();
    }
    case Qt::BackgroundRole:
        // The received test must come before the stripe test, or received rows 0, 2 and 4 would
        // show only their stripe.
        if (m_received && m_received(index.row()))
            return ReceivedColour();
        if (index.row() % 2 == 0)
            return StripeColour();
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant CRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    const auto heading = m_columns[static_cast<std::size_t>(section)].heading;
    return QString::fromUtf8(heading.data(), static_cast<qsizetype>(heading.size()));
}
