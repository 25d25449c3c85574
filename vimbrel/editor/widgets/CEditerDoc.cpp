/*
 * Holds the text being edited and moves it between a file and a QTextDocument. Load splits the
 * bytes into lines, decodes them and remembers line end, encoding and name; Bytes uses these to
 * build the file form again, and Save writes that out. The highlighter hangs on the same document
 * and colours it block by block, passing the scanner's line state along in Qt's block state.
 */
#include "vimbrel/editor/widgets/CEditerDoc.h"

#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QStringDecoder>
#include <QTextDocument>

#include "core/FileIo.h"

namespace {

constexpr std::size_t kMaxSourceBytes = 64 * 1024 * 1024;

} // namespace

CEditerHighlighter::CEditerHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Gives an invalid colour for kColourNormal and unknown indices, which highlightBlock takes as a
// sign to leave the text in its default colour.
QColor CEditerHighlighter::Colour(int index)
{
    switch (index) {
    case vimbrel::kColourKeyword: return QColor(0, 0, 255);
    case vimbrel::kColourComment: return QColor(0, 128, 0);
    case vimbrel::kColourNumber: return QColor(255, 0, 0);
    case vimbrel::kColourString: return QColor(128, 0, 0);
    case vimbrel::kColourPreprocessor: return QColor(0, 128, 192);
    default: return {};
    }
}

void CEditerHighlighter::highlightBlock(const QString& text)
{
    const int previous = previousBlockState();
    // Qt reports -1 when there is no previous block or it has no state yet; the scan then starts
    // outside any construct.
    const vimbrel::LineState in = previous < 0 ? 0 : static_cast<vimbrel::LineState>(previous);
    std::vector<vimbrel::ColourBlock> blocks;
    // One character adds at most two blocks, so this room spares the vector from growing during
    // the scan.
    blocks.reserve(static_cast<std::size_t>(text.size()) * 3 + 1);
    const std::span<const char16_t> line(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size()));
    const vimbrel::LineState out = vimbrel::ColourSourceLine(in, line, &blocks);
    // A block lasts until the column of the next one, the last until the end of the text. Blocks
    // that share a column with their successor have no width and are skipped.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int from = blocks[i].column;
        const int to = i + 1 < blocks.size() ? blocks[i + 1].column : static_cast<int>(text.size());
        const QColor colour = Colour(blocks[i].colour);
        if (colour.isValid() && to > from)
            setFormat(from, to - from, colour);
    }
    setCurrentBlockState(static_cast<int>(out));
}

CEditerDoc::CEditerDoc(QObject* parent) : QObject(parent), m_document(new QTextDocument(this))
{
    // QPlainTextEdit accepts a document only with this kind of layout, so it has to be in place
    // before a view takes the document.
    m_document->setDocumentLayout(new QPlainTextDocumentLayout(m_document));
    m_font = QFont(QStringLiteral("Courier"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setPixelSize(14);
    m_font.setWeight(QFont::Normal);
    m_document->setDefaultFont(m_font);
    m_highlighter = new CEditerHighlighter(m_document);
}

bool CEditerDoc::IsModified() const { return m_document->isModified(); }

bool CEditerDoc::Load(const QString& path, QString& error)
{
    return Load(QFile::encodeName(path).toStdString(), error);
}

// Reads and decodes into locals first; the document and the members change only after nothing can
// fail with an error any more.
bool CEditerDoc::Load(const std::string& file, QString& error)
{
    std::vector<std::uint8_t> bytes;
    if (const platform::FileError failed = platform::ReadFile(file, kMaxSourceBytes, bytes)) {
        error = QString::fromStdString(failed.Text());
        return false;
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const vimbrel::SourceText source = vimbrel::SourceText::Parse(raw);
    // UTF-8 when the bytes are, else Latin-1 (and saved back so).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringList lines;
    bool latin1 = false;
    for (const std::string& line : source.lines) {
        QString text = utf8.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        // One line that is not valid UTF-8 decides for the whole file: the lines decoded so far
        // are dropped and everything is read as Latin-1, where each byte stands for one character.
        if (utf8.hasError()) {
            latin1 = true;
            break;
        }
        lines << text;
    }
    if (latin1) {
        lines.clear();
        for (const std::string& line : source.lines)
            lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    }
    m_document->setPlainText(lines.join(QLatin1Char('\n')));
    // Follows setPlainText so that freshly loaded text counts as unmodified.
    m_document->setModified(false);
    m_lineEnd = source.lineEnd;
    m_latin1 = latin1;
    m_path = QFile::decodeName(QByteArray::fromStdString(file));
    m_file = file;
    return true;
}

QByteArray CEditerDoc::Bytes() const
{
    vimbrel::SourceText source;
    source.lineEnd = m_lineEnd;
    // Drops the empty line a new SourceText starts with; the saved file would otherwise begin with
    // an extra line end.
    source.lines.clear();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Latin-1 is considered only for a document loaded that way, and a character above 0xFF
        // rules it out for its line. For other documents fits starts false and the line goes out
        // as UTF-8.
        bool fits = m_latin1;
        for (const QChar c : text)
            fits = fits && c.unicode() <= 0xFF;
        const QByteArray encoded = fits ? text.toLatin1() : text.toUtf8();
        source.lines.emplace_back(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    }
    const std::string joined = source.Join();
    return QByteArray(joined.data(), static_cast<qsizetype>(joined.size()));
}

bool CEditerDoc::Save(const QString& path, QString& error)
{
    const QByteArray bytes = Bytes();
    // the file's own name when it is saved where it is: its shown name may not encode back to it
    const std::string file = !m_file.empty() && path == m_path ? m_file : QFile::encodeName(path).toStdString();
    const platform::FileError failed =
        platform::WriteFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                      static_cast<std::size_t>(bytes.size())));
    if (failed) {
        error = QString::fromStdString(failed.Text());
        return false;
    }
    // Name first, flag second: clearing the modified flag emits a signal on which the frame reads
    // the path for its title. After a failed write neither is touched, so a failed save under a
    // new name leaves the old one in place.
    m_path = path;
    m_file = file;
    m_document->setModified(false);
    return true;
}
