/*
 * Shows one document in a plain-text pane and adds bookmarks, searching and an editing popup.
 * Bookmarks are stored in the text blocks of the shared document, not in the view, so panes on the
 * same document see the same marks and a mark moves with its line when text is inserted above. A
 * change to the plain marks goes out through the document's bookmarksChanged signal, and each view
 * answers by rebuilding its own highlights. Find and replace requests from the popup leave as
 * signals, and the search itself comes back in through Find, Replace and ReplaceAll.
 */
#include "vimbrel/editor/widgets/CEditerView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>

#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/EditorCommands.h"

namespace {

// Null when the block has no data yet or is not valid, so callers test the result. The cast holds
// only while BookmarkData is the sole kind of user data put on this document's blocks.
BookmarkData* Bookmark(const QTextBlock& block) { return static_cast<BookmarkData*>(block.userData()); }

} // namespace

CEditerView::CEditerView(CEditerDoc& doc, QWidget* parent) : QPlainTextEdit(parent), m_doc(doc)
{
    // The view does not take ownership of the document, and m_doc is a plain reference, so doc has
    // to outlive the view.
    setDocument(doc.Document());
    setFont(doc.Font());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMinimumSize(30, 30);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::black);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
    connect(&doc, &CEditerDoc::bookmarksChanged, this, &CEditerView::ShowBookmarks);
}

bool CEditerView::IsBookmarked(int line) const
{
    // A line outside the document gives an invalid block, which has no data, and so the answer is
    // false.
    const QTextBlock block = document()->findBlockByNumber(line);
    const BookmarkData* data = Bookmark(block);
    return data && data->bookmark;
}

void CEditerView::ToggleBookmark()
{
    QTextBlock block = textCursor().block();
    auto* data = Bookmark(block);
    // Data already there is kept, since it may carry a numbered bookmark; setUserData would delete
    // it. The block owns what it is given.
    if (!data) {
        data = new BookmarkData;
        block.setUserData(data);
    }
    data->bookmark = !data->bookmark;
    // Sent from the document rather than the view, so that the other panes redraw as well.
    emit m_doc.bookmarksChanged();
}

int CEditerView::NumberedBookmarkLine(int number) const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (const BookmarkData* data = Bookmark(block); data && data->number == number)
            return block.blockNumber();
    return -1;
}

void CEditerView::ToggleNumberedBookmark(int number)
{
    QTextBlock here = textCursor().block();
    auto* data = Bookmark(here);
    const bool wasHere = data && data->number == number;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (auto* other = Bookmark(block); other && other->number == number)
            other->number = -1;
    if (wasHere)
        return;
    if (!data) {
        data = new BookmarkData;
        here.setUserData(data);
    }
    // A line holds one number at a time, so this overwrites another number it had. No signal is
    // needed, as ShowBookmarks draws the plain marks only.
    data->number = number;
}

void CEditerView::GoNumberedBookmark(int number)
{
    const int line = NumberedBookmarkLine(number);
    // A number set nowhere comes back as -1, and the caret stays where it is.
    if (line >= 0)
        setTextCursor(QTextCursor(document()->findBlockByNumber(line)));
}

void CEditerView::ClearNumberedBookmarks()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (auto* data = Bookmark(block))
            data->number = -1;
}

// Clears the plain marks and leaves numbered ones, which share the same data objects.
void CEditerView::ClearAllBookmarks()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (auto* data = Bookmark(block))
            data->bookmark = false;
    emit m_doc.bookmarksChanged();
}

void CEditerView::JumpBookmark(bool forward)
{
    const QTextBlock here = textCursor().block();
    QTextBlock block = forward ? here.next() : here.previous();
    // Round the document once, back to the line we started from.
    for (int steps = 0; steps < document()->blockCount(); ++steps) {
        // Past either end the walk goes on from the opposite one.
        if (!block.isValid())
            block = forward ? document()->begin() : document()->lastBlock();
        if (const BookmarkData* data = Bookmark(block); data && data->bookmark) {
            QTextCursor cursor(block);
            setTextCursor(cursor);
            return;
        }
        block = forward ? block.next() : block.previous();
    }
}

void CEditerView::NextBookmark() { JumpBookmark(true); }
void CEditerView::PreviousBookmark() { JumpBookmark(false); }

void CEditerView::ShowBookmarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (const BookmarkData* data = Bookmark(block); data && data->bookmark) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setBackground(QColor(200, 220, 255));
            // Paints the whole line although the cursor selects nothing.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks << mark;
        }
    // Replaces the former list as a whole, which is how the highlight of a removed bookmark
    // disappears.
    setExtraSelections(marks);
}

QTextDocument::FindFlags CEditerView::Flags(const EditorSearch& search, bool backward) const
{
    QTextDocument::FindFlags flags;
    if (search.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (search.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (backward)
        flags |= QTextDocument::FindBackward;
    return flags;
}

bool CEditerView::Find(const EditorSearch& search, bool backward)
{
    if (search.findWhat.isEmpty())
        return false;
    // The search runs from the caret to the end of the text, or to its start when backward, and
    // does not wrap round.
    return find(search.findWhat, Flags(search, backward));
}

bool CEditerView::Replace(const EditorSearch& search)
{
    QTextCursor cursor = textCursor();
    const Qt::CaseSensitivity cs = search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The selection is compared again because the user may have moved it since the last find;
    // anything else selected is left untouched and only the search goes on.
    if (cursor.hasSelection() && QString::compare(cursor.selectedText(), search.findWhat, cs) == 0) {
        cursor.insertText(search.replaceWith);
        setTextCursor(cursor);
    }
    // The result tells whether a further match was found, not whether something was replaced.
    return Find(search, false);
}

int CEditerView::ReplaceAll(const EditorSearch& search)
{
    if (search.findWhat.isEmpty())
        return 0;
    QTextCursor edit(document());
    // The edit block turns all the replacements into one undo step, even though they are made
    // through other cursors of the same document.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = document()->find(search.findWhat, 0, Flags(search, false));
    while (!found.isNull()) {
        found.insertText(search.replaceWith);
        ++count;
        // Going on behind the inserted text keeps a replacement from being searched again.
        // Replacing "a" by "aa" in "aaa" continues at 2, 4 and 6 and ends with a count of 3; from
        // the start of the match it would never end.
        found = document()->find(search.findWhat, found.position(), Flags(search, false));
    }
    edit.endEditBlock();
    return count;
}

// Undo and redo are enabled by the document's state at this moment, so the menu has to be built
// anew for each showing.
QMenu* CEditerView::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("editPopup"));
    const auto item = [this, menu](int id, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromUtf8(text), this, handler);
        action->setObjectName(QStringLiteral("a%1").arg(id));
        SetCommandPrompt(action, id);
        return action;
    };
    item(57643, "취소(&U)\tCtrl+Z", &QPlainTextEdit::undo)->setEnabled(document()->isUndoAvailable());
    item(57644, "다시 실행(&R)\tCtrl+Y", &QPlainTextEdit::redo)->setEnabled(document()->isRedoAvailable());
    menu->addSeparator();
    item(57635, "잘라내기(&T)\tCtrl+X", &QPlainTextEdit::cut);
    item(57634, "복사(&C)\tCtrl+C", &QPlainTextEdit::copy);
    item(57637, "붙여넣기(&P)\tCtrl+V", &QPlainTextEdit::paste);
    // Like the Del key: without a selection it removes the character after the caret.
    item(37000, "삭제(&D)\tDel", [this] {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deleteChar();
    });
    item(57642, "전체 선택(&L)\tCtrl+A", &QPlainTextEdit::selectAll);
    menu->addSeparator();
    item(57636, "찾기(&F)...\tCtrl+F", [this] { emit findRequested(); });
    item(57640, "다음 찾기(&I)\tF3", [this] { emit findNextRequested(false); });
    item(37126, "전것 찾기\tShift+F3", [this] { emit findNextRequested(true); });
    item(57641, "바꾸기(&E)\tCtrl+H", [this] { emit replaceRequested(); });
    menu->addSeparator();
    item(37223, "Toggle Bookmark", &CEditerView::ToggleBookmark);
    item(37224, "Next Bookmark", &CEditerView::NextBookmark);
    item(37225, "Previous Bookmark", &CEditerView::PreviousBookmark);
    item(37226, "Clear All Bookmarks", &CEditerView::ClearAllBookmarks);
    return menu;
}

void CEditerView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildContextMenu();
    // popup returns while the menu is still open, so the menu deletes itself on closing; otherwise
    // each one would stay as a child until the view goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
