#pragma once
#include <QFont>
#include <QObject>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextBlockUserData>
#include <string>

#include "vimbrel/editor/core/SourceColouring.h"
#include "vimbrel/editor/core/SourceText.h"

class QTextDocument;

// C/C++ colouring of the editor: a block's state is its line state.
class CEditerHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit CEditerHighlighter(QTextDocument* document);
    static QColor Colour(int index);

protected:
    void highlightBlock(const QString& text) override;
};

// Marks a bookmarked line; kept on the block, so every pane sees it.
class BookmarkData : public QTextBlockUserData {
public:
    bool bookmark = false;
    int number = -1; // numbered bookmark 0-9 on this line, -1 for none
};

// The source document: one text shared by every pane of its frame, its file and
// the line-end convention it was loaded with.
class CEditerDoc : public QObject {
    Q_OBJECT
public:
    explicit CEditerDoc(QObject* parent = nullptr);

    QTextDocument* Document() const { return m_document; }
    const QFont& Font() const { return m_font; }
    const QString& Path() const { return m_path; }
    // The path as the system names it (bytes, not necessarily UTF-8); empty for a new document.
    const std::string& File() const { return m_file; }
    vimbrel::LineEnd LineEndConvention() const { return m_lineEnd; }
    bool IsModified() const;

    // False with a message for the user; the document is then unchanged. A std::string
    // path is the system's bytes: a name that is not UTF-8 is kept so, and saved back so.
    bool Load(const std::string& file, QString& error);
    bool Load(const QString& path, QString& error);
    // Writes the whole file or nothing; the document stays modified on failure.
    bool Save(const QString& path, QString& error);

    // The text in the file's form (lines joined by its line end).
    QByteArray Bytes() const;

signals:
    void bookmarksChanged();

private:
    QTextDocument* m_document;
    CEditerHighlighter* m_highlighter;
    QFont m_font;
    QString m_path;
    std::string m_file; // m_path as the system names it
    vimbrel::LineEnd m_lineEnd = vimbrel::LineEnd::CrLf;
    bool m_latin1 = false;
};
