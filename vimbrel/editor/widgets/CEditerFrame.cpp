/*
 * Builds the editor window around one document: a tool bar, four panes in nested splitters, and
 * the commands for editing, searching, bookmarks, saving and printing. A command is a QAction
 * named after its number, and its handler asks ActiveView for the pane to work on when it fires.
 * Search settings live in m_search and margins in the printer, and both are read from and written
 * to the profile when the frame has one. Printing lays out a copy of the text for the paper, and
 * closing asks about unsaved edits first.
 */
#include "vimbrel/editor/widgets/CEditerFrame.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "qt/ReportPrinter.h"
#include "vimbrel/editor/core/PageMargins.h"
#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/EditorCommands.h"

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// Makes a command and hangs it on the owner, which is what brings its shortcut to life even when
// no tool bar shows it. The shortcut works while the owner or a child of it has the focus, so two
// open frames do not compete for the same key. The object name, such as a57603, is what
// CommandAction searches for.
QAction* Command(QWidget* owner, int id, const QString& text, const QKeySequence& key, const QIcon& icon = {})
{
    auto* action = new QAction(icon, text, owner);
    action->setObjectName(QStringLiteral("a%1").arg(id));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    SetCommandPrompt(action, id);
    owner->addAction(action);
    return action;
}

} // namespace

CEditerFrame* CEditerFrame::Create(const QString& path, QWidget* parent, platform::Profile* profile)
{
    return CreateForFile(QFile::encodeName(path).toStdString(), parent, profile);
}

// An empty name gives a new, empty document. When loading fails the message is shown here and the
// result is null, so callers have to test it but need not report anything.
CEditerFrame* CEditerFrame::CreateForFile(const std::string& file, QWidget* parent, platform::Profile* profile)
{
    auto* doc = new CEditerDoc;
    if (!file.empty()) {
        QString error;
        if (!doc->Load(file, error)) {
            // The document has no parent until the frame's constructor adopts it, so it has to be
            // deleted by hand on this path.
            delete doc;
            platform::Prompts().Show(error.toStdString(), PromptIcon::Error);
            return nullptr;
        }
    }
    auto* frame = new CEditerFrame(doc, parent);
    frame->m_profile = profile;
    return frame;
}

// Find and Replace keep their settings in separate sections. The present m_search values go in as
// defaults, so a setting that was not stored keeps its value, and without a profile the settings
// simply last as long as the frame.
void CEditerFrame::LoadSearch(bool replace)
{
    if (!m_profile)
        return;
    const QString section = replace ? QStringLiteral("CrystalEdit\\Replace") : QStringLiteral("CrystalEdit\\Find");
    m_search.matchCase = m_profile->GetInt(section, QStringLiteral("MatchCase"), m_search.matchCase) != 0;
    m_search.wholeWord = m_profile->GetInt(section, QStringLiteral("WholeWord"), m_search.wholeWord) != 0;
    m_search.findWhat = m_profile->GetString(section, QStringLiteral("FindWhat"), m_search.findWhat);
    if (replace)
        m_search.replaceWith = m_profile->GetString(section, QStringLiteral("ReplaceWith"), m_search.replaceWith);
}

// Writes to the section LoadSearch reads for the same flag. The replacement text is written for
// Replace alone, so a plain Find leaves the stored one as it was.
void CEditerFrame::StoreSearch(bool replace)
{
    if (!m_profile)
        return;
    const QString section = replace ? QStringLiteral("CrystalEdit\\Replace") : QStringLiteral("CrystalEdit\\Find");
    m_profile->WriteInt(section, QStringLiteral("MatchCase"), m_search.matchCase ? 1 : 0);
    m_profile->WriteInt(section, QStringLiteral("WholeWord"), m_search.wholeWord ? 1 : 0);
    m_profile->WriteString(section, QStringLiteral("FindWhat"), m_search.findWhat);
    if (replace)
        m_profile->WriteString(section, QStringLiteral("ReplaceWith"), m_search.replaceWith);
}

CEditerFrame::CEditerFrame(CEditerDoc* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    // Hands the document to the frame, which from here on deletes it with its other children.
    m_doc->setParent(this);
    setObjectName(QStringLiteral("CEditerFrame"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("t199"));
    m_toolBar->setIconSize(QSize(16, 15));

    m_rows = new QSplitter(Qt::Vertical, this);
    m_rows->setObjectName(QStringLiteral("splitter"));
    for (int row = 0; row < 2; ++row) {
        auto* columns = new QSplitter(Qt::Horizontal, m_rows);
        columns->setObjectName(QStringLiteral("row%1").arg(row));
        for (int column = 0; column < 2; ++column) {
            auto* view = new CEditerView(*m_doc, columns);
            view->setObjectName(QStringLiteral("pane%1%2").arg(row).arg(column));
            // Panes are stored row by row: row 1, column 0 is m_views[2] and is named pane10. They
            // all show the same document, so an edit in one appears in the others.
            m_views[static_cast<std::size_t>(row * 2 + column)] = view;
            Connect(view);
        }
        columns->setChildrenCollapsible(true);
        // Gives the whole width to the first column; the second starts collapsed to nothing until
        // the user drags the splitter. The rows below are set up the same way, so a new frame
        // shows a single pane.
        columns->setSizes({1, 0});
    }
    m_rows->setChildrenCollapsible(true);
    m_rows->setSizes({1, 0});
    // Set before the commands are made, so ActiveView has a pane to return even when none has had
    // the focus yet.
    m_lastActive = m_views[0];

    // Finds the pane when a command fires, not when it is connected. The handlers copy this small
    // function object, since the local one is gone once the constructor returns.
    const auto view = [this] { return ActiveView(); };
    QAction* cut = Command(this, 57635, QStringLiteral("잘라내기"), QKeySequence::Cut);
    connect(cut, &QAction::triggered, this, [view] { view()->cut(); });
    QAction* copy = Command(this, 57634, QStringLiteral("복사"), QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [view] { view()->copy(); });
    QAction* paste = Command(this, 57637, QStringLiteral("붙여넣기"), QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [view] { view()->paste(); });
    QAction* undo = Command(this, 57643, QStringLiteral("실행 취소"), QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [view] { view()->undo(); });
    QAction* redo = Command(this, 57644, QStringLiteral("다시 실행"), QKeySequence(QStringLiteral("Ctrl+Y")));
    connect(redo, &QAction::triggered, this, [view] { view()->redo(); });
    QAction* find = Command(this, 57636, QStringLiteral("찾기"), QKeySequence(QStringLiteral("Ctrl+F")));
    connect(find, &QAction::triggered, this, &CEditerFrame::OnFind);
    QAction* next = Command(this, 57640, QStringLiteral("반복"), QKeySequence(QStringLiteral("F3")));
    connect(next, &QAction::triggered, this, [this] { OnFindNext(false); });
    QAction* previous = Command(this, 37126, QStringLiteral("전것 찾기"), QKeySequence(QStringLiteral("Shift+F3")));
    connect(previous, &QAction::triggered, this, [this] { OnFindNext(true); });
    QAction* replace = Command(this, 57641, QStringLiteral("바꾸기"), QKeySequence(QStringLiteral("Ctrl+H")));
    connect(replace, &QAction::triggered, this, &CEditerFrame::OnReplace);
    QAction* toggle = Command(this, 37223, QStringLiteral("Toggle Bookmark"), QKeySequence(QStringLiteral("Ctrl+F2")));
    connect(toggle, &QAction::triggered, this, [view] { view()->ToggleBookmark(); });
    QAction* nextMark = Command(this, 37224, QStringLiteral("Next Bookmark"), QKeySequence(QStringLiteral("F2")));
    connect(nextMark, &QAction::triggered, this, [view] { view()->NextBookmark(); });
    QAction* previousMark =
        Command(this, 37225, QStringLiteral("Previous Bookmark"), QKeySequence(QStringLiteral("Shift+F2")));
    connect(previousMark, &QAction::triggered, this, [view] { view()->PreviousBookmark(); });
    QAction* clear =
        Command(this, 37226, QStringLiteral("Clear All Bookmarks"), QKeySequence(QStringLiteral("Ctrl+Shift+F2")));
    connect(clear, &QAction::triggered, this, [view] { view()->ClearAllBookmarks(); });
    // Without a selection this removes the character behind the cursor, as the Delete key does.
    // The cursor is a copy, but its edits go to the shared document.
    connect(Command(this, 37000, QStringLiteral("삭제"), {}), &QAction::triggered, this, [view] {
        QTextCursor cursor = view()->textCursor();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deleteChar();
    });
    connect(Command(this, 57642, QStringLiteral("전체 선택"), {}), &QAction::triggered, this,
            [view] { view()->selectAll(); });
    connect(Command(this, 37220, QStringLiteral("Clear Bookmarks"), {}), &QAction::triggered, this,
            [view] { view()->ClearNumberedBookmarks(); });
    // Ten numbered bookmarks take two runs of command numbers: bookmark 3 is set or cleared by
    // 37203 on Ctrl+3 and visited by 37213 on Alt+3. The runs end at 37209 and 37219, just below
    // 37220, which clears the numbered ones.
    for (int number = 0; number < 10; ++number) {
        connect(Command(this, 37200 + number, QStringLiteral("Bookmark %1").arg(number),
                        QKeySequence(QStringLiteral("Ctrl+%1").arg(number))),
                &QAction::triggered, this, [view, number] { view()->ToggleNumberedBookmark(number); });
        connect(Command(this, 37210 + number, QStringLiteral("Go to bookmark %1").arg(number),
                        QKeySequence(QStringLiteral("Alt+%1").arg(number))),
                &QAction::triggered, this, [view, number] { view()->GoNumberedBookmark(number); });
    }
    // The tool bar shows the same QAction objects that carry the shortcuts, so button and key
    // share one handler.
    for (QAction* action : {cut, copy, paste})
        m_toolBar->addAction(action);
    m_toolBar->addSeparator();
    m_toolBar->addAction(undo);
    m_toolBar->addAction(redo);
    m_toolBar->addSeparator();
    for (QAction* action : {find, next, previous, replace})
        m_toolBar->addAction(action);
    m_toolBar->addSeparator();
    for (QAction* action : {toggle, nextMark, previousMark, clear})
        m_toolBar->addAction(action);
    // Save and print of the main menu's File popup, on their usual keys.
    connect(Command(this, 57603, QStringLiteral("저장"), QKeySequence::Save), &QAction::triggered, this,
            &CEditerFrame::OnFileSave);
    connect(Command(this, 57607, QStringLiteral("인쇄"), QKeySequence::Print), &QAction::triggered, this,
            &CEditerFrame::OnFilePrint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_rows, 1);
    // Giving the focus to the frame puts it into the first pane, ready for typing.
    setFocusProxy(m_views[0]);
    // The document reports a change of its modified flag, not each edit. The title then goes
    // through titleChanged, so the parent window and outside listeners hear of it by the same
    // signal.
    connect(m_doc->Document(), &QTextDocument::modificationChanged, this, [this] { emit titleChanged(Title()); });
    connect(this, &CEditerFrame::titleChanged, this, [this](const QString& title) {
        if (parentWidget())
            parentWidget()->setWindowTitle(title);
    });

    // The file dialog sits behind a function member, so a caller can put another way of asking in
    // its place. An empty result means that the user cancelled, and OnFileSaveAs relies on that.
    askSavePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(
            this, QString(), suggested,
            QStringLiteral("C++/C/Header Files (*.Cpp *.C *.H *.cpp *.c *.h);;All  Files (*)"));
    };
}

void CEditerFrame::Connect(CEditerView* view)
{
    connect(view, &CEditerView::findRequested, this, &CEditerFrame::OnFind);
    connect(view, &CEditerView::replaceRequested, this, &CEditerFrame::OnReplace);
    connect(view, &CEditerView::findNextRequested, this, &CEditerFrame::OnFindNext);
    view->installEventFilter(this);
    // Remembers the pane whose cursor moved last, for the time when the focus is elsewhere.
    connect(view, &QPlainTextEdit::cursorPositionChanged, this, [this, view] { m_lastActive = view; });
}

// The focused pane comes first. While the search dialog is open no pane has the focus, so its
// buttons work on the pane used last.
CEditerView* CEditerFrame::ActiveView() const
{
    for (CEditerView* view : m_views)
        if (view->hasFocus())
            return view;
    return m_lastActive;
}

QString CEditerFrame::Title() const
{
    if (!m_doc->Path().isEmpty())
        return QFileInfo(m_doc->Path()).fileName();
    // A new document takes the name its window was given.
    return parentWidget() ? parentWidget()->windowTitle() : windowTitle();
}

// True means that the text is on disk. A document without a path goes through Save As, where
// cancelling gives false too; closeEvent uses the result to decide whether the window may go.
bool CEditerFrame::OnFileSave()
{
    if (m_doc->Path().isEmpty())
        return OnFileSaveAs();
    QString error;
    if (!m_doc->Save(m_doc->Path(), error)) {
        platform::Prompts().Show(error.toStdString(), PromptIcon::Error);
        return false;
    }
    return true;
}

bool CEditerFrame::OnFileSaveAs()
{
    // Suggests the present path, or the window's title for a document that has none yet.
    const QString path = askSavePath(m_doc->Path().isEmpty() ? Title() : m_doc->Path());
    if (path.isEmpty())
        return false;
    QString error;
    if (!m_doc->Save(path, error)) {
        platform::Prompts().Show(error.toStdString(), PromptIcon::Error);
        return false;
    }
    // Emitted here as well because saving an unmodified document under a new name does not change
    // the modified flag, so the document's own signal would not refresh the title.
    emit titleChanged(Title());
    emit pathChanged(m_doc->Path());
    return true;
}

namespace {

// The four keys below run left, top, right, bottom, the order of QMarginsF's constructor.
// ApplyMargins and OnFilePageSetup go through them by index, so a change of order has to be made
// in both as well.
const QString kPageSetup = QStringLiteral("CrystalEdit\\PageSetup");
// The margins are kept in hundredths of a millimetre.
const char* const kMarginKeys[4] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};

} // namespace

// Defined here because destroying m_ownPrinter needs the full QPrinter type, which this file
// includes.
CEditerFrame::~CEditerFrame() = default;

// Finds a command by the name Command gave it; null when the frame has no such number.
QAction* CEditerFrame::CommandAction(int id) const
{
    for (QAction* action : actions())
        if (action->objectName() == QStringLiteral("a%1").arg(id))
            return action;
    return nullptr;
}

// A printer set from outside takes precedence. Otherwise one is made on first use and kept, so
// settings made in one call are still there for the next print or preview.
QPrinter& CEditerFrame::Printer()
{
    if (m_printer)
        return *m_printer;
    if (!m_ownPrinter)
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_ownPrinter;
}

// Takes the four stored margins together or not at all: a missing one reads as -1 and leaves the
// printer's own margins untouched. A stored 1250 becomes 12.5 mm.
void CEditerFrame::ApplyMargins(QPrinter& printer) const
{
    if (!m_profile)
        return;
    qreal values[4];
    for (int i = 0; i < 4; ++i) {
        const int value = m_profile->GetInt(kPageSetup, QString::fromLatin1(kMarginKeys[i]), -1);
        if (value < 0)
            return;
        values[i] = value / 100.0;
    }
    printer.setPageMargins(QMarginsF(values[0], values[1], values[2], values[3]), QPageLayout::Millimeter);
}

void CEditerFrame::DrawPages(QPainter& painter, QPrinter& printer) const
{
    // Works on a copy, since the font, paint device and page size set below would otherwise upset
    // the layout the panes show. The copy also gets Qt's standard rich text layout, which can
    // break text into pages, unlike the plain text layout of the original.
    std::unique_ptr<QTextDocument> copy(m_doc->Document()->clone());
    // the screen font's size on paper: pixels of a 96 dpi screen as points
    QFont font = m_doc->Font();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    copy->setDefaultFont(font);
    // Measures the text with the printer's metrics, so that lines and pages break where they will
    // be printed. It has to come before the page count is asked for.
    copy->documentLayout()->setPaintDevice(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    copy->setPageSize(QSizeF(page.width(), page.height()));
    const int pages = copy->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        // The copy is one tall strip of pages. Page i begins at i * height, so the strip is moved
        // up by that much and just that slice is drawn: with a height of 1000, the third page
        // shows 2000 to 3000. Save and restore keep the shifts from adding up.
        painter.translate(0, -i * page.height());
        copy->drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
    }
}

// The stored margins are applied again before each print, so they win over what the printer object
// held. The pages themselves are drawn by the callback, on the painter and printer it is handed.
bool CEditerFrame::OnFilePrint()
{
    QPrinter& printer = Printer();
    ApplyMargins(printer);
    printer.setDocName(Title());
    const auto outcome = platform::ReportPrinter::Print(
        this, printer, Title(), [this](QPainter& painter, QPrinter& target) { DrawPages(painter, target); });
    return outcome == platform::ReportPrinter::Outcome::Printed;
}

// Shares DrawPages with printing, so both break pages by the same rules. The result is true
// however the preview was left.
bool CEditerFrame::OnFilePrintPreview()
{
    QPrinter& printer = Printer();
    ApplyMargins(printer);
    printer.setDocName(Title());
    platform::ReportPrinter::Preview(this, printer,
                                     [this](QPainter& painter, QPrinter& target) { DrawPages(painter, target); });
    return true;
}

// The margins come in as the starting values and are replaced only when the dialog is accepted; on
// Cancel they stay as they were.
bool CEditerFrame::AskMargins(QMarginsF& margins)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("pageSetup"));
    dialog.setWindowTitle(QStringLiteral("쪽 설정"));
    auto* grid = new QGridLayout(&dialog);
    const std::pair<const char*, const char*> fields[4] = {{"leftMargin", "Left (mm):"},
                                                           {"topMargin", "Top (mm):"},
                                                           {"rightMargin", "Right (mm):"},
                                                           {"bottomMargin", "Bottom (mm):"}};
    const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    // Plain fields: every character typed stays and shows; OK takes each whole text or refuses it.
    QLineEdit* edits[4];
    for (int i = 0; i < 4; ++i) {
        edits[i] = new QLineEdit(QString::fromStdString(vimbrel::MarginText(qRound(values[i] * 100))), &dialog);
        edits[i]->setObjectName(QString::fromLatin1(fields[i].first));
        grid->addWidget(new QLabel(QString::fromLatin1(fields[i].second), &dialog), i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Filled by the OK handler and read after the dialog was accepted, by which time all four
    // fields have passed. Values left from a refused attempt are simply overwritten by the next.
    int taken[4] = {};
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        for (int i = 0; i < 4; ++i) {
            const std::optional<int> hundredths = vimbrel::ReadMarginHundredths(edits[i]->text().toStdString());
            if (!hundredths) {
                // the text stays as typed, selected, for the user to mend
                platform::Prompts().Show(vimbrel::kMarginRule);
                edits[i]->setFocus();
                edits[i]->selectAll();
                // Leaves before accept, so the dialog stays open at the first field that does not
                // pass.
                return;
            }
            taken[i] = *hundredths;
        }
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    margins = QMarginsF(taken[0] / 100.0, taken[1] / 100.0, taken[2] / 100.0, taken[3] / 100.0);
    return true;
}

// The stored margins go to the printer first, so the dialog opens with them. Without a profile the
// new ones last as long as the printer object.
bool CEditerFrame::OnFilePageSetup()
{
    QPrinter& printer = Printer();
    ApplyMargins(printer);
    QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    // A function set in askMargins stands in for the dialog; like AskMargins, it changes the
    // margins it is given and returns false to leave everything as it was.
    if (!(askMargins ? askMargins(margins) : AskMargins(margins)))
        return false;
    if (m_profile) {
        const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
        // Back to whole hundredths for the profile, rounded since 12.7 has no exact double;
        // ApplyMargins divides by 100 again.
        for (int i = 0; i < 4; ++i)
            m_profile->WriteInt(kPageSetup, QString::fromLatin1(kMarginKeys[i]), qRound(values[i] * 100));
    }
    printer.setPageMargins(margins, QPageLayout::Millimeter);
    return true;
}

// One dialog serves both Find and Replace. It runs modally on this stack frame, which is why the
// handlers below may hold references to its locals. True means that it was left by its Close
// button.
bool CEditerFrame::SearchDialog(bool replace)
{
    LoadSearch(replace);
    QDialog dialog(this);
    dialog.setObjectName(replace ? QStringLiteral("replaceDlg") : QStringLiteral("findDlg"));
    dialog.setWindowTitle(replace ? QStringLiteral("바꾸기") : QStringLiteral("찾기"));
    auto* findWhat = new QLineEdit(m_search.findWhat, &dialog);
    findWhat->setObjectName(QStringLiteral("findWhat"));
    // Selected text in the active pane takes the place of the stored search text.
    if (CEditerView* view = ActiveView(); view && view->textCursor().hasSelection())
        findWhat->setText(view->textCursor().selectedText());
    auto* replaceWith = new QLineEdit(m_search.replaceWith, &dialog);
    replaceWith->setObjectName(QStringLiteral("replaceWith"));
    auto* matchCase = new QCheckBox(QStringLiteral("Match case"), &dialog);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    matchCase->setChecked(m_search.matchCase);
    auto* wholeWord = new QCheckBox(QStringLiteral("Match whole word only"), &dialog);
    wholeWord->setObjectName(QStringLiteral("wholeWord"));
    wholeWord->setChecked(m_search.wholeWord);
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLabel(QStringLiteral("Find what:"), &dialog), 0, 0);
    grid->addWidget(findWhat, 0, 1);
    if (replace) {
        grid->addWidget(new QLabel(QStringLiteral("Replace with:"), &dialog), 1, 0);
        grid->addWidget(replaceWith, 1, 1);
    } else {
        // The field exists but stays out of sight for Find, since take reads it either way; its
        // text then goes back into m_search unchanged.
        replaceWith->hide();
    }
    grid->addWidget(matchCase, 2, 0, 1, 2);
    grid->addWidget(wholeWord, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Copies the fields into m_search and the profile. It runs before a button's action because
    // the searches read m_search, not the fields.
    const auto take = [&] {
        m_search.findWhat = findWhat->text();
        m_search.replaceWith = replaceWith->text();
        m_search.matchCase = matchCase->isChecked();
        m_search.wholeWord = wholeWord->isChecked();
        StoreSearch(replace);
    };
    const auto button = [&](const QString& name, const QString& text, auto action) {
        auto* push = new QPushButton(text, &dialog);
        push->setObjectName(name);
        push->setAutoDefault(false);
        // Takes action by value, as the parameter ends when button returns while the click comes
        // later. The other captures refer to locals of SearchDialog, which last until the dialog
        // has closed.
        connect(push, &QPushButton::clicked, &dialog, [&, action] {
            take();
            action();
        });
        buttons->addWidget(push);
        return push;
    };
    // The other buttons have auto default switched off, so Enter keeps meaning Find Next whichever
    // of them was clicked last. The dialog stays open after a search.
    button(QStringLiteral("findNext"), QStringLiteral("Find Next"), [this] { OnFindNext(false); })->setDefault(true);
    if (replace) {
        button(QStringLiteral("replace"), QStringLiteral("Replace"), [this] { ActiveView()->Replace(m_search); });
        button(QStringLiteral("replaceAll"), QStringLiteral("Replace All"),
               [this] { ActiveView()->ReplaceAll(m_search); });
    }
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    // Close keeps what was typed. Leaving by Escape goes through reject instead, so changes made
    // since the last button press are not taken.
    connect(close, &QPushButton::clicked, &dialog, [&] {
        take();
        dialog.accept();
    });
    buttons->addWidget(close);
    grid->addLayout(buttons, 4, 0, 1, 2);
    return dialog.exec() == QDialog::Accepted;
}

void CEditerFrame::OnFind() { SearchDialog(false); }
void CEditerFrame::OnReplace() { SearchDialog(true); }

// Repeats the search with m_search as it stands, so F3 and Shift+F3 work after the dialog has
// closed.
void CEditerFrame::OnFindNext(bool backward)
{
    if (CEditerView* view = ActiveView())
        view->Find(m_search, backward);
}

// Unmodified text closes without a question. On Yes the window goes only after a successful save;
// a new document asks for a name then, and cancelling that keeps the window open too.
void CEditerFrame::closeEvent(QCloseEvent* event)
{
    if (!m_doc->IsModified()) {
        event->accept();
        return;
    }
    const std::string name = Title().toStdString();
    switch (
        platform::Prompts().Show("Save changes to " + name + "?", PromptIcon::Warning, PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        // A save that failed keeps the window and its edits.
        if (OnFileSave())
            event->accept();
        else
            event->ignore();
        return;
    case PromptAnswer::No: event->accept(); return;
    // Cancel, like an answer other than Yes or No, keeps the window open.
    default: event->ignore(); return;
    }
}
