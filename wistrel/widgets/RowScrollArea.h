#pragma once
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QTimer;

namespace wistrel {

// A scroll area of rows of one height whose vertical bar counts rows. It draws only the rows in
// sight; rows that keep coming move what is on screen by pixels at once, and the vertical bar
// catches up a little later (redrawing it costs more than the rows) but is brought up to date
// before anyone uses it. It also keeps what each row slot of the viewport shows and how far it
// was drawn, so that a row drawn again over its own earlier drawing is left alone where it
// stands as it is, and otherwise covers only what was drawn, not the whole width: a busy line
// costs what changes, whatever the window's size. The monitor view and the frame list are both
// such areas.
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
    // Moves what is on screen by `rows` (> 0 down) and repaints the rows that come into sight.
    void MoveRows(int rows);
    // Repaints a part of the viewport over what this area drew there itself.
    void RepaintOwn(const QRect& rect);

    // A paint event begins with BeginRowPaint. StaleRight(slot) is then the x up to which row
    // slot `slot` may hold pixels other than the base colour (the viewport's width where that is
    // not known); ShowsAlready tells that the slot shows `content` as it stands; SetDrawn tells
    // how far what was drawn in the slot reaches, and what it was, where the area can name it.
    void BeginRowPaint(const QRegion& region);
    int StaleRight(int slot) const;
    bool ShowsAlready(int slot, std::string_view content) const;
    void SetDrawn(int slot, int right, std::optional<std::string_view> content = std::nullopt);
    // Slots `from` to `to` hold no row: what was drawn there before goes.
    void ClearSlots(QPainter& painter, int from, int to);
    // The horizontal bar's range from 0, repainting the bar only if it then looks different.
    void SetHorizontalRange(int maximum);
    // Rows came or went: the vertical bar follows within kBarLag.
    void BarFollowsLater();

    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a row slot of the viewport holds.
    struct Drawn {
        int right = std::numeric_limits<int>::max(); // nothing but the base colour beyond it
        std::optional<std::string> content;          // what was drawn, where the area named it
    };

    // Nothing is known of what the viewport holds.
    void ForgetDrawn();
    int SlotCount() const;
    // The slot as it stands, in a paint over this area's own drawing; nullptr otherwise.
    const Drawn* OwnSlot(int slot) const;

    int m_rowHeight = 1;
    int m_first = 0;
    QTimer* m_barTimer = nullptr;
    bool m_syncing = false;
    std::vector<Drawn> m_drawn;    // per row slot of the viewport
    QRegion m_ownRepaint;          // parts asked to be repainted that hold this area's own drawing
    QRegion m_paintRegion;         // of the paint event under way
    bool m_overOwn = false;        // the paint event under way covers only such parts
    QPointer<QWidget> m_window;    // whose resizing is watched
};

} // namespace wistrel
