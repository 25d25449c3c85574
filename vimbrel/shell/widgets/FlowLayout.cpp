/*
 * Breaks its items into rows in Arrange, which serves both as the measuring pass behind
 * heightForWidth and as the placing pass behind setGeometry, so the height promised for a width
 * matches what is later laid out. Items reporting isEmpty, such as hidden widgets, take neither
 * room nor a gap. The layout owns the items in m_items until takeAt hands one out.
 */
#include "vimbrel/shell/widgets/FlowLayout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) { setSpacing(6); }

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int FlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

// The zero height is harmless because Arrange reads only the width, the top and the margins.
int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // The widest single item: any narrower and a text would be cut.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return {width + std::max(0, shown - 1) * spacing() + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // spacing() can be negative when it is left to the style; the clamp keeps items from
    // overlapping.
    const int gap = std::max(0, spacing());
    int y = area.top();
    int index = 0;
    const int total = static_cast<int>(m_items.size());
    while (index < total) {
        // One row: as many items as fit, at least one.
        QList<QLayoutItem*> row;
        int used = 0;
        int rowHeight = 0;
        while (index < total) {
            QLayoutItem* item = m_items.at(index);
            if (item->isEmpty()) {
                ++index;
                continue;
            }
            const int width = item->sizeHint().width();
            // With a gap of 6 and an area 200 wide, widths 90 and 80 use 176; a further 40 would
            // need 222 and starts the next row. The first item of a row is accepted whatever its
            // width, so the outer loop always advances.
            const int needed = row.isEmpty() ? width : used + gap + width;
            if (!row.isEmpty() && needed > area.width())
                break;
            used = needed;
            rowHeight = std::max(rowHeight, item->sizeHint().height());
            row.append(item);
            ++index;
        }
        if (place) {
            int x = area.left();
            for (QLayoutItem* item : row) {
                int width = item->sizeHint().width();
                // The stretching widget gains the unused width: 80 wide in a 300 area with 220
                // used, it becomes 160. In an overfull row the remainder is negative and the size
                // hint wins.
                if (item->widget() && item->widget() == m_stretching)
                    width = std::max(width, width + area.right() + 1 - (area.left() + used));
                const int height = item->sizeHint().height();
                item->setGeometry(QRect(x, y + (rowHeight - height) / 2, width, height));
                x += width + gap;
            }
        }
        y += rowHeight + gap;
    }
    const QMargins margins = contentsMargins();
    // Takes off the gap added after the last row; with no items the difference is negative and
    // counts as zero.
    return std::max(0, y - gap - area.top()) + margins.top() + margins.bottom();
}
