#pragma once
#include <QAbstractScrollArea>
#include <QPointer>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace wistrel {

// A scroll area of rows of one height whose vertical bar counts rows. It draws only the rows in
// sight; the vertical bar catches up with rows that keep coming a little later (redrawing it
// costs more than the rows) but is brought up to date before anyone uses it. It keeps what each
// row slot of the viewport shows and asks to repaint only what differs from that: a slot that
// shows its row as it stands is left alone, and one that changes is repainted only as far as
// text reaches in it, now or before. When rows move by less than a screenful, what is on screen
// moves along by pixels where that costs less than drawing the slots again in place. A paint
// draws every pixel of the area it is given (a window system may keep nothing of it). The
// monitor view and the frame list are both such areas.
class RowScrollArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowScrollArea(QWidget* parent = nullptr);

    // How long the vertical bar may lag behind rows that keep coming (ms).
    static constexpr int kBarLag = 1000;
    // Brings the scroll bars up to date at once.
    void SyncScrollBars();

protected:
    // What a row slot shows: nothing but the base colour right of `right`, and `content` where
    // the area can name it (the same content draws the same pixels). When the first `freshBytes`
    // of the content name what lies left of `fresh` (texts that differ from row to row), the
    // rest may stand while that part alone is drawn again.
    struct SlotLook {
        int right = 0;
        std::optional<std::string> content;
        int fresh = 0;
        std::size_t freshBytes = 0;
    };

    // How many rows there are to scroll through.
    virtual int RowTotal() const = 0;
    // What slot `slot` is to show as things stand.
    virtual SlotLook LookOf(int slot) const = 0;
    // The horizontal bar's range, set whenever the bars are brought up to date.
    virtual void UpdateHorizontalRange() {}

    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height);
    // The first row on screen; the vertical bar catches up with it.
    int FirstRow() const { return m_first; }
    // Moves the first row without drawing: the caller refreshes the slots.
    void SetFirstRow(int first) { m_first = first; }
    int VisibleRowCount() const;
    // Shows `first` at the top and repaints what then differs.
    void ScrollRowsTo(int first);
    // The rows on screen moved by `rows` slots (> 0 down): repaints what then differs.
    void MoveRows(int rows);
    // Repaints what differs in each slot between what it shows and what it is to show.
    void RefreshSlots();
    // Nothing is known of what the viewport shows: the next refresh repaints every slot.
    void ForgetDrawn();
    // A paint drew in slot `slot`, as far as its area reached, what reaches to `right` and is
    // named `content`.
    void NoteDrawn(int slot, int right, std::optional<std::string_view> content);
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
    int SlotCount() const;
    std::vector<SlotLook> Looks() const;
    // What slot `slot` must repaint to show `look` where it shows `shown` (empty: nothing).
    QRect Difference(int slot, const SlotLook& shown, const SlotLook& look) const;
    // Asks for the paints that make the slots show their looks, and takes those as shown.
    void Show(const std::vector<SlotLook>& looks);

    int m_rowHeight = 1;
    int m_first = 0;
    QTimer* m_barTimer = nullptr;
    bool m_syncing = false;
    // What each row slot of the viewport shows once the paints asked for are done.
    std::vector<SlotLook> m_drawn;
    QPointer<QWidget> m_window; // whose resizing is watched
};

} // namespace wistrel
