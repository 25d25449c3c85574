/*
 * Shows one frame's text, unwrapped and read-only, in a dialog that does not block its owner.
 * SetFrame only stores the new text and title; they appear when Refresh is called.
 */
#include "wistrel/widgets/CSelectedFrameDlg.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wistrel {

CSelectedFrameDlg::CSelectedFrameDlg(const QString& frameText, const QString& title, QWidget* owner)
    : QDialog(owner), m_frameText(frameText), m_title(title)
{
    setObjectName(QStringLiteral("d133"));
    setModal(false);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("c1006"));
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    resize(640, 420);
    Refresh();
}

void CSelectedFrameDlg::SetFrame(const QString& frameText, const QString& title)
{
    m_frameText = frameText;
    m_title = title;
}

void CSelectedFrameDlg::Refresh()
{
    QString shown = m_frameText;
    shown.remove(QLatin1Char('\r'));
    m_edit->setPlainText(shown);
    // Setting the text puts the cursor at the start, so it is moved to bring the end into view.
    m_edit->moveCursor(QTextCursor::End);
    setWindowTitle(m_title);
}

void CSelectedFrameDlg::SetTextFont(const QFont& font) { m_edit->setFont(font); }

// The deletion waits for the event loop; pointers to the dialog must not be used after that.
void CSelectedFrameDlg::reject()
{
    QDialog::reject();
    // the next recall makes a new dialog
    deleteLater();
}

} // namespace wistrel
