#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "wistrel/core/DnpFrame.h"
#include "wistrel/widgets/AsciiGlyphs.h"
#include "wistrel/widgets/RowScrollArea.h"

class QHeaderView;
class QStandardItemModel;

namespace wistrel {

// The report-style frame list: eleven columns under a header, newest row at the top. Rows put in
// at the top move the rows on screen down by pixels, so a busy line costs the new rows alone;
// the list keeps its place by row number.
class CFrameList : public RowScrollArea {
    Q_OBJECT
public:
    explicit CFrameList(QWidget* parent = nullptr);

    // Puts `rows` (newest first) above the others and drops the oldest beyond `limit`.
    void InsertAtTop(std::vector<FrameColumns> rows, int limit);
    void Clear();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return kColumnCount; }
    QString Text(int row, int column) const;
    QString HeaderText(int column) const;
    QHeaderView* Header() const { return m_header; }

    // The row under a viewport point, -1 for none; the viewport rectangle of a row.
    int RowAt(QPoint point) const;
    QRect RowRect(int row) const;
    // The first row on screen; brings a row into sight.
    int FirstVisibleRow() const;
    void ScrollToRow(int row);
    // The highlighted row (it moves down with its frame as rows come in), -1 for none.
    int CurrentRow() const;
    // Highlights `row`; the keys bring it into sight whole, a click takes it where it stands.
    void SetCurrentRow(int row, bool bringIntoSight = true);

signals:
    // The user chose a row (click or keys).
    void currentRowChanged(int row);
    // A right click: the row under it, or -1; the context menu key: the highlighted row, or -1.
    void rowContextRequested(int row);

protected:
    int RowTotal() const override { return RowCount(); }
    SlotLook LookOf(int slot) const override;
    void UpdateHorizontalRange() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateMetrics();
    void UpdateGeometry();

    QHeaderView* m_header;
    QStandardItemModel* m_headings;
    std::deque<FrameColumns> m_rows;  // newest first
    std::uint64_t m_newestSerial = 0; // row i holds frame m_newestSerial - i
    std::uint64_t m_currentSerial = 0;
    bool m_hasCurrent = false;
    int m_textTop = 0; // from a row's top to the base line of its text
    AsciiGlyphs m_glyphs;
    TextImages m_cellImages{1 << 20};
};

} // namespace wistrel
