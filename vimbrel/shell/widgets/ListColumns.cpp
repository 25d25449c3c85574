/*
 * Sets widths from the first column on, ignoring surplus entries; 40 under a heading needing 55
 * becomes 55.
 */
#include "vimbrel/shell/widgets/ListColumns.h"

#include <QHeaderView>
#include <QTableWidget>

void SetColumnWidths(QTableWidget& list, const QList<int>& widths)
{
    QHeaderView* header = list.horizontalHeader();
    for (int c = 0; c < widths.size() && c < list.columnCount(); ++c)
        list.setColumnWidth(c, qMax(widths.at(c), header->sectionSizeHint(c)));
}
