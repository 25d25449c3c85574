#pragma once
#include <QPlainTextEdit>
#include <functional>

#include "core/Clock.h"
#include "wistrel/core/LogKeeper.h"

class QPainter;
class QTimer;
class QPrinter;

namespace wistrel {

// The read-only monitor view. Its text is kept in the core's buffer (with "\r\n" line ends, as
// the log files store it); the widget shows the same text.
class COrvexView : public QPlainTextEdit {
    Q_OBJECT
public:
    COrvexView(const LogSettings& settings, platform::Clock& clock, QWidget* parent = nullptr);

    // Adds text at the end; a buffer found longer than its size is saved (auto-save) and cleared
    // first. The widget shows appended text at most every 50 ms (or at Flush).
    void AppendText(const std::string& text);
    void Flush();
    void ClearText();
    // The framework's document commands: replace the whole text.
    void SetWholeText(const std::string& text);
    const std::string& Text() const { return m_text.Text(); }
    LogKeeper& Keeper() { return m_text.Keeper(); }

    // Searches from the cursor; false (and a beep) when the text is not there.
    bool FindText(const QString& what, bool matchCase, bool down);

    // Draws the text on pages with half-inch margins.
    void PrintOn(QPainter& painter, QPrinter& printer) const;

private:
    const LogSettings& m_settings;
    platform::Clock& m_clock;
    MonitorText m_text;
    QString m_unshown;
    bool m_clearPending = false;
    QTimer* m_flushTimer;
};

} // namespace wistrel
