#pragma once
#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>

namespace vimbrel {
class MainFrameState;
}

// The buffer editor's view: the memory buffer as lines of 16 bytes with an address
// column, cells of 1, 2 or 4 bytes in hexadecimal and an ASCII column; typing at
// the caret overwrites bytes. Only the lines on screen are read and painted.
class CBufEditView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kBytesPerLine = 16;

    explicit CBufEditView(vimbrel::MainFrameState& state, QWidget* parent = nullptr);

    // Each stores the value in the main frame's setting of the same name and repaints.
    void SetViewMode(int mode);
    void SetAddrMode(int mode);
    void SetDataType(int type);
    int ViewMode() const { return m_viewMode; }
    int AddrMode() const { return m_addrMode; }
    int DataType() const { return m_dataType; }

    // The first displayed byte offset, kept so that a full page fits in the buffer.
    void SetTopOffset(std::int64_t offset);
    std::int64_t TopOffset() const { return m_top; }
    int Lines() const { return m_lines; }
    void SetCaret(int column, int row);
    int CaretColumn() const { return m_column; }
    int CaretRow() const { return m_row; }
    int CaretArea() const { return m_area; }

    // The texts the view paints, row 0 being the first displayed line.
    QString AddressText(int row) const;
    QStringList CellTexts(int row) const;
    QString AsciiText(int row) const;
    QStringList HeaderLabels() const;
    // One past the highest buffer offset painting has read (0 before the first paint).
    std::int64_t HighestOffsetRead() const { return m_highestRead; }
    // The byte the caret stands on.
    std::int64_t CaretOffset() const;

    // Called after a click and after every vertical scroll (top, caret column, caret row).
    std::function<void(std::int64_t, int, int)> onViewState;
    // The context menu's dialog-bar toggle: asks whether the bar is shown, toggles it.
    std::function<bool()> isBarVisible;
    std::function<void()> toggleBar;

signals:
    // Typing overwrote bytes of the buffer.
    void bytesTyped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::span<std::uint8_t> Buffer() const;
    int CellBytes() const { return 1 << m_viewMode; }
    int HexX() const { return 7 * m_charWidth + 20; }
    int AsciiX() const { return HexX() + 48 * m_charWidth + 10; }
    void UpdateMetrics();
    void UpdateScrollBars();
    void ComputeLines(int height);
    void TypeCharacter(QChar c);
    void MoveCaret(int key);
    void ScrollLines(int lines);
    void SaveViewState();
    QRect CaretRect() const;

    vimbrel::MainFrameState& m_state;
    QFont m_font;
    int m_charWidth = 9;
    int m_lineHeight = 14;
    int m_ascent = 11;
    int m_lines = 25;
    int m_viewMode = 2;
    int m_addrMode = 2;
    int m_dataType = 1;
    std::int64_t m_top = 0;
    int m_area = 0;   // 0 hexadecimal digits, 1 ASCII column
    int m_column = 0; // hexadecimal digit of the line, 0 to 31, in both areas
    int m_row = 0;
    int m_columnStep = 1;
    mutable std::int64_t m_highestRead = 0;
    bool m_settingScroll = false;
};
