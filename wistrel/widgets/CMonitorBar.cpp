#include "wistrel/widgets/CMonitorBar.h"

#include <QHeaderView>
#include <algorithm>
#include <QTimer>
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
    // at least as wide as the heading and the time text in this font
    const QFontMetrics metrics(m_list->font());
    for (int i = 0; i < kColumnCount; ++i) {
        const int needed = metrics.horizontalAdvance(headings[i]) + 16;
        m_list->setColumnWidth(i, std::max({widths[i], needed, i == 1 ? metrics.horizontalAdvance(QStringLiteral("00:00:00:000")) + 16 : 0}));
    }
    m_list->header()->setStretchLastSection(false);
    setWidget(m_list);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(50);
    connect(m_flushTimer, &QTimer::timeout, this, &CMonitorBar::Flush);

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

CMonitorBar::~CMonitorBar() { qDeleteAll(m_unshown); }

void CMonitorBar::RecallRow(int row)
{
    Flush();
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
    QStringList texts;
    for (const std::string& column : columns)
        texts << QString::fromStdString(column);
    m_unshown.prepend(new QTreeWidgetItem(texts));
    if (m_unshown.size() > kMaxRows)
        delete m_unshown.takeLast();
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void CMonitorBar::Flush()
{
    m_flushTimer->stop();
    if (m_unshown.isEmpty())
        return;
    // the oldest rows go first, so the list never holds more than 1000
    const int keep = std::max(0, kMaxRows - static_cast<int>(m_unshown.size()));
    m_list->setUpdatesEnabled(false);
    while (m_list->topLevelItemCount() > keep)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    m_list->insertTopLevelItems(0, m_unshown);
    m_unshown.clear();
    m_list->setUpdatesEnabled(true);
}

int CMonitorBar::RowCount() const
{
    return std::min(kMaxRows, m_list->topLevelItemCount() + static_cast<int>(m_unshown.size()));
}

void CMonitorBar::Clear()
{
    qDeleteAll(m_unshown);
    m_unshown.clear();
    m_list->clear();
    m_selectedRow = 0;
}

} // namespace wistrel
