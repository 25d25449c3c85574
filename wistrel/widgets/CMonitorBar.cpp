#include "wistrel/widgets/CMonitorBar.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "wistrel/core/CFrameCapture.h"

namespace wistrel {

CMonitorBar::CMonitorBar(QWidget* parent) : QDockWidget(QStringLiteral("Wistrel"), parent)
{
    setObjectName(QStringLiteral("c32771"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("c1004"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(kColumnCount);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList headings;
    for (const char* heading : ColumnHeadings())
        headings << QString::fromUtf8(heading);
    m_list->setHeaderLabels(headings);
    static const int widths[kColumnCount] = {50, 80, 50, 50, 220, 50, 50, 100, 100, 220, 145};
    for (int i = 0; i < kColumnCount; ++i)
        m_list->setColumnWidth(i, widths[i]);
    m_list->header()->setStretchLastSection(false);
    setWidget(m_list);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_selectedRow = m_list->indexOfTopLevelItem(item);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = m_list->itemAt(at))
            RecallRow(m_list->indexOfTopLevelItem(item));
        else
            RecallRow(-1);
    });
}

void CMonitorBar::RecallRow(int row)
{
    if (row >= 0) {
        m_selectedRow = row;
        m_list->setCurrentItem(m_list->topLevelItem(row));
    }
    // the history holds texts for the first 100 rows only
    if (m_selectedRow < kHistorySize && RowCount() > 0 && m_selectedRow < RowCount())
        emit frameRecalled(m_selectedRow, m_list->topLevelItem(m_selectedRow)->text(1));
}

void CMonitorBar::AddRow(const FrameColumns& columns)
{
    if (m_list->topLevelItemCount() >= kMaxRows)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    QStringList texts;
    for (const std::string& column : columns)
        texts << QString::fromStdString(column);
    m_list->insertTopLevelItem(0, new QTreeWidgetItem(texts));
}

int CMonitorBar::RowCount() const { return m_list->topLevelItemCount(); }

void CMonitorBar::Clear()
{
    m_list->clear();
    m_selectedRow = 0;
}

} // namespace wistrel
