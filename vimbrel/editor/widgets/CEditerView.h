#pragma once
#include <QPlainTextEdit>
#include <QTextDocument>

class CEditerDoc;

// What a find or replace looks for; kept per frame so F3 repeats it.
struct EditorSearch {
    QString findWhat;
    QString replaceWith;
    bool matchCase = false;
    bool wholeWord = false;
};

// One pane of a source document: a plain-text editor over the shared text with
// bookmarks and the editing popup.
class CEditerView : public QPlainTextEdit {
    Q_OBJECT
public:
    CEditerView(CEditerDoc& doc, QWidget* parent = nullptr);

    CEditerDoc& Doc() const { return m_doc; }

    void ToggleBookmark();
    void NextBookmark();
    void PreviousBookmark();
    void ClearAllBookmarks();
    bool IsBookmarked(int line) const;
    // Numbered bookmarks 0-9: one line each, toggled at the caret line.
    void ToggleNumberedBookmark(int number);
    void GoNumberedBookmark(int number);
    void ClearNumberedBookmarks();
    int NumberedBookmarkLine(int number) const;

    // Finds from the caret; false when the text is not there (the caret stays).
    bool Find(const EditorSearch& search, bool backward);
    // Replaces the selection when it is the text looked for, then finds the next one.
    bool Replace(const EditorSearch& search);
    int ReplaceAll(const EditorSearch& search);

    QMenu* BuildContextMenu();

signals:
    void findRequested();
    void findNextRequested(bool backward);
    void replaceRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowBookmarks();
    void JumpBookmark(bool forward);
    QTextDocument::FindFlags Flags(const EditorSearch& search, bool backward) const;

    CEditerDoc& m_doc;
};
