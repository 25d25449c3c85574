#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/Clock.h"
#include "wistrel/core/LogKeeper.h"
#include "wistrel/widgets/AsciiGlyphs.h"
#include "wistrel/widgets/RowScrollArea.h"

class QMenu;
class QPainter;
class QPrinter;

namespace wistrel {

// The read-only monitor view. Its text is kept in the core's buffer (with "\r\n" line ends, as
// the log files store it) and shown line by line without the "\r": the widget draws only the
// lines in sight, all of one height, so a busy line costs the few lines that come into view.
class COrvexView : public RowScrollArea {
    Q_OBJECT
public:
    COrvexView(LogSettings& settings, platform::Clock& clock, QWidget* parent = nullptr);

    // Adds text at the end; a buffer found longer than its size is saved (auto-save) and cleared
    // first. A save that fails turns auto-save off and keeps the text (MonitorText). The widget
    // shows appended text at the next Flush.
    void AppendText(const std::string& text);
    // Shows what was appended since the last Flush, scrolled to the end.
    void Flush();
    void ClearText();
    // The framework's document commands: replace the whole text.
    void SetWholeText(const std::string& text);
    const std::string& Text() const { return m_text.Text(); }
    LogKeeper& Keeper() { return m_text.Keeper(); }

    // The text on screen (lines joined with "\n"), as of the last Flush.
    QString ShownText() const;
    QString SelectedText() const;
    void SelectAll();
    // Puts the caret (and the view) at the start of the text.
    void MoveToStart();
    // Searches from the caret; false (and a beep) when the text is not there.
    bool FindText(const QString& what, bool matchCase, bool down);
    // The first line on screen and how many fit.
    int FirstVisibleLine() const;
    int VisibleLines() const;

    // Draws the text on pages with half-inch margins.
    void PrintOn(QPainter& painter, QPrinter& printer) const;

signals:
    // A log save failed: its "FILE ERROR: ..." text. Auto-save is off now; the text stays.
    void logSaveFailed(const QString& text);
    // The text a failed save left grew too long to keep and was cleared.
    void unsavedTextDropped();

protected:
    int RowTotal() const override { return m_shownLines; }
    SlotLook LookOf(int slot) const override;
    void UpdateHorizontalRange() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A place in the shown text: a line and a column of that line's shown characters.
    struct Place {
        int line = 0;
        int column = 0;
        auto operator<=>(const Place&) const = default;
    };

    QString LineText(int line) const;
    // The bytes of the line shown in slot `slot` (without its "\r"), none below the last line.
    std::optional<std::string_view> SlotBytes(int slot) const;
    bool IsSelected(int line) const;
    // A line of plain ASCII, unselected, from the line images: the width it covers, background
    // included; -1 for other text.
    int DrawPlainLine(QPainter& painter, QPoint topLeft, std::string_view bytes);
    int LineWidth(int line) const;
    Place PlaceAt(QPoint point) const;
    void SetSelection(Place anchor, Place caret);
    void ShowPlace(Place place);
    void UpdateMetrics();
    void Copy() const;

    LogSettings& m_settings;
    platform::Clock& m_clock;
    MonitorText m_text;
    // What is on screen: the text's generation, its line count and the length of its last line.
    unsigned m_shownGeneration = 0;
    int m_shownLines = 1;
    int m_visibleBefore = 1; // lines in sight at the last resize (or font change)
    std::size_t m_shownLastLength = 0;
    int m_widestLine = 0;
    int m_measuredLines = 0;
    int m_ascent = 0;
    int m_charWidth = 1;
    AsciiGlyphs m_glyphs;
    TextImages m_lineImages{4 << 20};
    Place m_anchor, m_caret;
    bool m_selecting = false;
    QMenu* m_menu = nullptr;
};

} // namespace wistrel
