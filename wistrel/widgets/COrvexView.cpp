#include "wistrel/widgets/COrvexView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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
}

void COrvexView::AppendText(const std::string& text)
{
    const AppendOutcome outcome = m_text.Append(text, m_settings, m_clock.WallNow());
    if (outcome.cleared)
        QPlainTextEdit::clear();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ForWidget(text));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    if (outcome.saveError)
        platform::Prompts().Show(FileErrorText(outcome.saveError), platform::PromptIcon::Error);
}

void COrvexView::ClearText()
{
    m_text.Clear();
    QPlainTextEdit::clear();
}

void COrvexView::SetWholeText(const std::string& text)
{
    m_text.Set(text);
    setPlainText(ForWidget(text));
}

bool COrvexView::FindText(const QString& what, bool matchCase, bool down)
{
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
