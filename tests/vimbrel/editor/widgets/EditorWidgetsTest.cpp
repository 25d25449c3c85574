/*
 * Drives the source editor window as a user would and checks the text, the saved files and the
 * prompts that result. The tests create CEditerFrame windows, use the frame's CEditerDoc for the
 * text and its four CEditerView panes for cursor, bookmarks and search. Prompts go to a scripted
 * service that hands out queued answers and records what was shown, while modal dialogs are
 * operated by a callback registered before the call that opens them. init clears the prompt
 * service before each test, so counts start from zero.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/FileIo.h"
#include "qt/Profile.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/CEditerFrame.h"
#include "vimbrel/support/TempFiles.h"

using platform::PromptAnswer;

class EditorWidgetsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    platform::ScriptedPromptService m_prompts;
    // Declared after m_prompts so that it is destroyed first, while the service it was given still
    // exists.
    std::unique_ptr<platform::ScopedPrompts> m_scope;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        return vimbrel_testing::WriteFile(m_dir, name, bytes);
    }
    static QByteArray Read(const QString& path) { return vimbrel_testing::ReadFile(path); }

    // The colour the highlighter gave the character at a column of a line.
    static QColor ColourAt(CEditerDoc& doc, int line, int column)
    {
        // Highlighter colours live in the block layout's formats, not in the document's character
        // formats. A column that no range covers gives an invalid QColor, which the tests take as
        // plain text.
        const QTextBlock block = doc.Document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color();
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }

    void init() { m_prompts.Clear(); }

    void colouringReachesTheText()
    {
        std::unique_ptr<CEditerFrame> frame(
            CEditerFrame::Create(Write("colours.c", "#include <x.h>\nint n = 0x1F; /* note\nstill */ \"s\" // end\n")));
        QVERIFY(frame);
        CEditerDoc& doc = frame->Doc();
        struct Case {
            int line, column;
            QColor colour;
        };
        for (const Case c :
             {Case{0, 3, QColor(0, 128, 192)}, Case{1, 0, QColor(0, 0, 255)}, Case{1, 9, QColor(255, 0, 0)},
              Case{1, 15, QColor(0, 128, 0)}, Case{2, 2, QColor(0, 128, 0)}, Case{2, 10, QColor(128, 0, 0)},
              Case{2, 15, QColor(0, 128, 0)}}) {
            QCOMPARE(ColourAt(doc, c.line, c.column), c.colour);
        }
        QVERIFY(!ColourAt(doc, 1, 4).isValid()); // "n" stays normal text
        QCOMPARE(doc.Document()->findBlockByNumber(1).userState(), int(vimbrel::kBlockComment));
    }

    void lineEndsAreKeptAndANewDocumentUsesCrLf()
    {
        const QString path = Write("lf.c", "int a;\nint b;\n");
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create(path));
        QVERIFY(frame);
        QCOMPARE(frame->Doc().LineEndConvention(), vimbrel::LineEnd::Lf);
        QTextCursor cursor(frame->Doc().Document());
        cursor.insertText("// top\n");
        QVERIFY(frame->Doc().IsModified());
        QVERIFY(frame->OnFileSave());
        QCOMPARE(Read(path), QByteArray("// top\nint a;\nint b;\n"));
        QVERIFY(!frame->Doc().IsModified());

        std::unique_ptr<CEditerFrame> fresh(CEditerFrame::Create({}));
        QTextCursor(fresh->Doc().Document()).insertText("a\nb");
        const QString target = m_dir.path() + "/new.c";
        fresh->askSavePath = [target](const QString&) { return target; };
        QVERIFY(fresh->OnFileSave());
        // The single newline in the document becomes CR LF on disk, and no line end is added after
        // the last line.
        QCOMPARE(Read(target), QByteArray("a\r\nb"));
    }

    void aFailedSaveKeepsTheWindowAndTheEdits()
    {
        QTemporaryDir locked;
        const QString path = locked.path() + "/keep.c";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\n");
        file.close();
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create(path));
        QTextCursor(frame->Doc().Document()).insertText("new ");
        // A read-only folder; root writes anyway, so the write is refused as the system would.
        ::chmod(locked.path().toLocal8Bit().constData(), 0555);
        platform::SetWriteFaultHook([](const std::string&, std::size_t, std::size_t&) { return EACCES; });
        // The one answer is for the save question; the failed write then adds an error prompt,
        // hence two entries in Shown.
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        const bool closed = frame->close();
        // The hook and the folder mode are put back before the first check on the result, since a
        // failing QVERIFY returns from the function at once and would leave them set for later
        // tests and for the folder's removal.
        platform::SetWriteFaultHook({});
        ::chmod(locked.path().toLocal8Bit().constData(), 0755);
        QVERIFY(!closed);
        QVERIFY(frame->Doc().IsModified());
        QCOMPARE(m_prompts.Shown().size(), size_t(2));
        QCOMPARE(m_prompts.Shown()[0].text, std::string("Save changes to keep.c?"));
        QCOMPARE(m_prompts.Shown()[1].icon, platform::PromptIcon::Error);
        QCOMPARE(Read(path), QByteArray("old\n"));
        // No discards the edits and closes.
        m_prompts.QueueAnswer(PromptAnswer::No);
        QVERIFY(frame->close());
    }

    void aSaveIntoAFolderThatIsGoneFailsEvenForRoot()
    {
        const QString path = Write("gone.c", "x\n");
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create(path));
        QTextCursor(frame->Doc().Document()).insertText("y");
        frame->askSavePath = [this](const QString&) { return m_dir.path() + "/no/such/folder/x.c"; };
        QVERIFY(!frame->OnFileSaveAs());
        QVERIFY(frame->Doc().IsModified());
        // A failed save under a new name must not take that name over: the document still belongs
        // to the old file, and its edits stay marked as unsaved.
        QCOMPARE(frame->Doc().Path(), path);
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
    }

    void anUnreadableFileOpensNoWindow()
    {
        QVERIFY(!CEditerFrame::Create(m_dir.path() + "/missing.c"));
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
    }

    void thePanesShareOneDocument()
    {
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create(Write("split.c", "one\ntwo\n")));
        for (int pane = 0; pane < 4; ++pane)
            QCOMPARE(frame->View(pane)->document(), frame->Doc().Document());
        // Two rows of two panes: the outer splitter holds the rows, and its first child is itself
        // a splitter with two views.
        QCOMPARE(frame->Rows()->count(), 2);
        QCOMPARE(qobject_cast<QSplitter*>(frame->Rows()->widget(0))->count(), 2);
        QTextCursor cursor(frame->View(3)->document());
        cursor.insertText("zero\n");
        QCOMPARE(frame->View(0)->document()->firstBlock().text(), QStringLiteral("zero"));
    }

    void bookmarksFindAndReplace()
    {
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create(Write("find.c", "alpha\nbeta\nalpha beta\nAlpha\n")));
        CEditerView* view = frame->View(0);
        view->setTextCursor(QTextCursor(frame->Doc().Document()->findBlockByNumber(1)));
        view->ToggleBookmark();
        view->setTextCursor(QTextCursor(frame->Doc().Document()->findBlockByNumber(3)));
        view->ToggleBookmark();
        QVERIFY(frame->View(2)->IsBookmarked(1));
        view->NextBookmark();
        QCOMPARE(view->textCursor().blockNumber(), 1);
        view->PreviousBookmark();
        QCOMPARE(view->textCursor().blockNumber(), 3);
        view->ClearAllBookmarks();
        QVERIFY(!view->IsBookmarked(1));
        // Numbered bookmarks: one line each, reached from any pane.
        view->setTextCursor(QTextCursor(frame->Doc().Document()->findBlockByNumber(2)));
        // Action a37203 puts bookmark 3 on the current line, and a37213 jumps to it.
        frame->findChild<QAction*>("a37203")->trigger();
        view->setTextCursor(QTextCursor(frame->Doc().Document()->findBlockByNumber(0)));
        QCOMPARE(frame->View(1)->NumberedBookmarkLine(3), 2);
        frame->findChild<QAction*>("a37213")->trigger();
        QCOMPARE(view->textCursor().blockNumber(), 2);
        view->setTextCursor(QTextCursor(frame->Doc().Document()->findBlockByNumber(1)));
        // On another line the toggle moves number 3 there; on the line that already holds it, the
        // toggle removes the mark and the lookup gives -1.
        view->ToggleNumberedBookmark(3);
        QCOMPARE(view->NumberedBookmarkLine(3), 1);
        view->ToggleNumberedBookmark(3);
        QCOMPARE(view->NumberedBookmarkLine(3), -1);

        view->setTextCursor(QTextCursor(frame->Doc().Document()));
        EditorSearch search;
        search.findWhat = "alpha";
        search.matchCase = true;
        search.replaceWith = "gamma";
        QVERIFY(view->Find(search, false));
        QCOMPARE(view->textCursor().blockNumber(), 0);
        QVERIFY(view->Find(search, false));
        QCOMPARE(view->textCursor().blockNumber(), 2);
        QCOMPARE(view->ReplaceAll(search), 2);
        QCOMPARE(frame->Doc().Document()->toPlainText(), QStringLiteral("gamma\nbeta\ngamma beta\nAlpha\n"));

        // Registered before OnReplace, which does not return until the dialog closes; the callback
        // therefore ends by pressing close.
        testsupport::WhenModal(QStringLiteral("replaceDlg"), [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("findWhat")->setText("beta");
            dialog->findChild<QLineEdit*>("replaceWith")->setText("delta");
            dialog->findChild<QCheckBox*>("wholeWord")->setChecked(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>("replaceAll"), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
        });
        frame->OnReplace();
        QCOMPARE(frame->Doc().Document()->toPlainText(), QStringLiteral("gamma\ndelta\ngamma delta\nAlpha\n"));
        QCOMPARE(frame->Search().findWhat, QStringLiteral("beta"));
    }

    void theLastSearchIsKeptInTheProfile()
    {
        platform::Profile profile(m_dir.path() + "/editor.ini");
        std::unique_ptr<CEditerFrame> first(CEditerFrame::Create(Write("one.c", "x\n"), nullptr, &profile));
        // Nothing is searched for here: closing the dialog is enough to store its fields in the
        // profile.
        testsupport::WhenModal(QStringLiteral("findDlg"), [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("findWhat")->setText("needle");
            dialog->findChild<QCheckBox*>("matchCase")->setChecked(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
        });
        first->OnFind();
        QCOMPARE(profile.GetString("CrystalEdit\\Find", "FindWhat"), QStringLiteral("needle"));
        QCOMPARE(profile.GetInt("CrystalEdit\\Find", "MatchCase", 0), 1);
        std::unique_ptr<CEditerFrame> second(CEditerFrame::Create(Write("two.c", "y\n"), nullptr, &profile));
        QString shown;
        testsupport::WhenModal(QStringLiteral("findDlg"), [&shown](QWidget* dialog) {
            // Copied out and compared after OnFind, because a QCOMPARE that fails inside the
            // callback would return only from the callback.
            shown = dialog->findChild<QLineEdit*>("findWhat")->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
        });
        second->OnFind();
        QCOMPARE(shown, QStringLiteral("needle"));
    }

    void thePopupHoldsTheEditingCommands()
    {
        std::unique_ptr<CEditerFrame> frame(CEditerFrame::Create({}));
        std::unique_ptr<QMenu> menu(frame->View(0)->BuildContextMenu());
        QStringList ids;
        for (QAction* action : menu->actions())
            ids << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(ids,
                 (QStringList{"a57643", "a57644", "-", "a57635", "a57634", "a57637", "a37000", "a57642", "-", "a57636",
                              "a57640", "a37126", "a57641", "-", "a37223", "a37224", "a37225", "a37226"}));
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("취소(&U)\tCtrl+Z"));
        QCOMPARE(menu->actions()[0]->statusTip(), QStringLiteral("마지막으로 한 동작을 취소합니다"));
        QCOMPARE(menu->actions().last()->statusTip(), QStringLiteral("선택한 Bookmark를 지웁니다."));
    }

    void printingGoesToThePdfTarget()
    {
        // The 200 source lines are more than one page should hold, and each has int main once, so
        // counting those words counts printed lines.
        std::unique_ptr<CEditerFrame> frame(
            CEditerFrame::Create(Write("print.c", QByteArray("int main() {}\n").repeated(200))));
        const QString pdf = m_dir.path() + "/print.pdf";
        platform::ReportPrinter::SetPdfTarget(pdf);
        QVERIFY(frame->OnFilePrint());
        platform::ReportPrinter::SetPdfTarget({});
        const QByteArray bytes = Read(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type/Page") >= 1);
        // the screen's 14 pixels as 10.5 points on paper: some 60 lines a page, not all 200 on one
        QProcess text;
        // Takes the text of page 1 only and sends it to standard output. pdftotext must be
        // installed: if it cannot start, waitForFinished returns false and the test fails.
        text.start("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const int lines = QString::fromUtf8(text.readAllStandardOutput()).count(QStringLiteral("int main"));
        QVERIFY2(lines >= 40 && lines <= 90, qPrintable(QString::number(lines)));
    }
};

// Makes a main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EditorWidgetsTest)
#include "EditorWidgetsTest.moc"
