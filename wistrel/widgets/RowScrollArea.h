#pragma once
#include <QAbstractScrollArea>

class QTimer;

namespace wistrel {

// A scroll area of rows of one height whose vertical bar counts rows. It draws only the rows in
// sight; rows that keep coming move what is on screen by pixels at once, and the vertical bar
// catches up a little later (redrawing it costs more than the rows) but is brought up to date
// before anyone uses it. The monitor view and the frame list are both such areas.
class RowScrollArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowScrollArea(QWidget* parent = nullptr);

    // How long the vertical bar may lag behind rows that keep coming (ms).
    static constexpr int kBarLag = 1000;
    // Brings the scroll bars up to date at once.
    void SyncScrollBars();

protected:
    // How many rows there are to scroll through.
    virtual int RowTotal() const = 0;
    // The horizontal bar's range, set whenever the bars are brought up to date.
    virtual void UpdateHorizontalRange() {}

    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height);
    // The first row on screen; the vertical bar catches up with it.
    int FirstRow() const { return m_first; }
    // Moves the first row without drawing: the caller repaints what changed.
    void SetFirstRow(int first) { m_first = first; }
    int VisibleRowCount() const;
    // Shows `first` at the top, moving the pixels already drawn where it can.
    void ScrollRowsTo(int first);
    // The horizontal bar's range from 0, repainting the bar only if it then looks different.
    void SetHorizontalRange(int maximum);
    // Rows came or went: the vertical bar follows within kBarLag.
    void BarFollowsLater();

    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_rowHeight = 1;
    int m_first = 0;
    QTimer* m_barTimer = nullptr;
    bool m_syncing = false;
};

} // namespace wistrel
