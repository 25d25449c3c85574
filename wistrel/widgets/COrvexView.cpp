#include "wistrel/widgets/COrvexView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "core/PromptService.h"

namespace wistrel {
namespace {

QString ForWidget(const std::string& text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

COrvexView::COrvexView(const LogSettings& settings, platform::Clock& clock, QWidget* parent)
    : QPlainTextEdit(parent), m_settings(settings), m_clock(clock)
{
    setObjectName(QStringLiteral("view"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("굴림체"), 9);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontDatabase::families().contains(font.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    setFont(font);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(50);
    connect(m_flushTimer, &QTimer::timeout, this, &COrvexView::Flush);
}

void COrvexView::AppendText(const std::string& text)
{
    const AppendOutcome outcome = m_text.Append(text, m_settings, m_clock.WallNow());
    if (outcome.cleared) {
        m_clearPending = true;
        m_unshown.clear();
    }
    m_unshown += ForWidget(text);
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
    if (outcome.saveError)
        platform::Prompts().Show(FileErrorText(outcome.saveError), platform::PromptIcon::Error);
}

void COrvexView::Flush()
{
    m_flushTimer->stop();
    if (m_clearPending)
        QPlainTextEdit::clear();
    m_clearPending = false;
    if (m_unshown.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_unshown);
    m_unshown.clear();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void COrvexView::ClearText()
{
    m_text.Clear();
    m_unshown.clear();
    m_clearPending = false;
    QPlainTextEdit::clear();
}

void COrvexView::SetWholeText(const std::string& text)
{
    m_text.Set(text);
    m_unshown.clear();
    m_clearPending = false;
    setPlainText(ForWidget(text));
}

bool COrvexView::FindText(const QString& what, bool matchCase, bool down)
{
    Flush();
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (!down)
        flags |= QTextDocument::FindBackward;
    if (what.isEmpty() || !find(what, flags)) {
        QApplication::beep();
        return false;
    }
    return true;
}

void COrvexView::PrintOn(QPainter& painter, QPrinter& printer) const
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const qreal margin = printer.resolution() / 2.0; // 720 twips
    const QRectF area(paper.left() + margin, paper.top() + margin, paper.width() - 2 * margin,
                      paper.height() - 2 * margin);
    QFont font = this->font();
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal lineHeight = metrics.lineSpacing();
    qreal y = area.top();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (y + lineHeight > area.bottom()) {
            printer.newPage();
            y = area.top();
        }
        painter.drawText(QPointF(area.left(), y + metrics.ascent()), block.text());
        y += lineHeight;
    }
}

} // namespace wistrel
