#include "wistrel/widgets/CMonitorBar.h"

#include <QHeaderView>
#include <algorithm>

#include "wistrel/core/CFrameCapture.h"
#include "wistrel/widgets/CFrameList.h"

namespace wistrel {

CMonitorBar::CMonitorBar(QWidget* parent) : QDockWidget(QStringLiteral("Wistrel"), parent)
{
    setObjectName(QStringLiteral("c32771"));
    m_list = new CFrameList(this);
    m_list->setObjectName(QStringLiteral("c1004"));
    static const int widths[kColumnCount] = {50, 80, 50, 50, 220, 50, 50, 100, 100, 220, 145};
    // at least as wide as the heading and the time text in this font
    const QFontMetrics metrics(m_list->font());
    for (int i = 0; i < kColumnCount; ++i) {
        const int needed = metrics.horizontalAdvance(m_list->HeaderText(i)) + 16;
        m_list->Header()->resizeSection(
            i,
            std::max({widths[i], needed, i == 1 ? metrics.horizontalAdvance(QStringLiteral("00:00:00:000")) + 16 : 0}));
    }
    setWidget(m_list);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    connect(m_list, &CFrameList::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_selectedRow = row;
    });
    connect(m_list, &CFrameList::rowContextRequested, this, &CMonitorBar::RecallRow);
}

void CMonitorBar::RecallRow(int row)
{
    // Rows not shown yet go in above the one asked for, which moves down by as many.
    const int coming = static_cast<int>(std::min<std::size_t>(m_unshown.size(), kMaxRows));
    Flush();
    const bool clicked = row >= 0;
    if (clicked)
        row += coming;
    else
        row = m_list->CurrentRow();
    if (row >= 0 && row < RowCount()) {
        m_selectedRow = row;
        // the row clicked is taken where it stands: the list does not move under the pointer
        m_list->SetCurrentRow(row, !clicked);
    }
    // the history holds texts for the first 100 rows only
    if (m_selectedRow < kHistorySize && RowCount() > 0 && m_selectedRow < RowCount())
        emit frameRecalled(m_selectedRow, m_list->Text(m_selectedRow, 1));
}

void CMonitorBar::AddRow(const FrameColumns& columns)
{
    m_unshown.push_back(columns);
    // more than a list's worth waiting: the oldest would be dropped on showing anyway
    if (m_unshown.size() > 2 * static_cast<std::size_t>(kMaxRows))
        m_unshown.erase(m_unshown.begin(), m_unshown.end() - kMaxRows);
}

void CMonitorBar::Flush()
{
    if (m_unshown.empty())
        return;
    const std::size_t keep = std::min<std::size_t>(m_unshown.size(), kMaxRows);
    std::vector<FrameColumns> rows;
    rows.reserve(keep);
    for (auto it = m_unshown.rbegin(); it != m_unshown.rbegin() + static_cast<std::ptrdiff_t>(keep); ++it)
        rows.push_back(std::move(*it));
    m_unshown.clear();
    m_list->InsertAtTop(std::move(rows), kMaxRows);
}

int CMonitorBar::RowCount() const
{
    return std::min(kMaxRows, m_list->RowCount() + static_cast<int>(m_unshown.size()));
}

void CMonitorBar::Clear()
{
    m_unshown.clear();
    m_list->Clear();
    m_selectedRow = 0;
}

} // namespace wistrel
