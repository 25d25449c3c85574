// The menu bar as the windows come and go, and the source editor's commands in the
// main menu, with every window of the program installed as the program does.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "support/PdfInfo.h"
#include "support/ToolbarSight.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/editor/core/PageMargins.h"
#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/CEditerFrame.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMainToolBar.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using platform::PromptAnswer;

namespace {

// The menu bar's two ids. kMain shows with a source editor, with a minimised active window or with
// no active window; kChild shows with one of the other windows open at normal or full size.
constexpr int kMain = 120;
constexpr int kChild = 121;

using testsupport::PdfInfo;

} // namespace

// Every test starts its own application through Start and has it taken down in cleanup. The
// fixture supplies m_app, m_dir and m_prompts, and the helpers here open windows and find the
// active one.
class MainMenuTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    CMainFrame* Start()
    {
        // The windows are installed while the application starts, so m_app->BufferEditorFrame can
        // be used as soon as this returns.
        CMainFrame* frame = StartApp({.quietStatusPoll = true, .install = [](CVimbrelApp& app) {
                                          InstallBufferWindows(app);
                                          InstallMonitorWindows(app);
                                      }});
        if (frame)
            frame->resize(760, 560);
        return frame;
    }

    // Null when no window is active, as after the last visible one is hidden.
    QMdiSubWindow* Active() const { return m_app->MainFrame()->MdiArea()->activeSubWindow(); }

    // The window of a kind, opened by its command when it is not open yet.
    QMdiSubWindow* Open(int kind)
    {
        CMainFrame* frame = m_app->MainFrame();
        // The buffer editor and the message window exist from the start and are only made active.
        // The others are opened by their menu command. A kind not listed here gives null.
        switch (kind) {
        case CVimbrelApp::Disassembly: frame->Action(32771)->trigger(); return m_app->DisassemblyFrame;
        case CVimbrelApp::BufferEditor:
            frame->MdiArea()->setActiveSubWindow(m_app->BufferEditorFrame);
            return m_app->BufferEditorFrame;
        case CVimbrelApp::DataMonitor: frame->Action(32772)->trigger(); return m_app->DataMonitorFrame;
        case CVimbrelApp::Registers: frame->Action(32822)->trigger(); return m_app->RegisterFrame;
        // The application keeps no single frame for source editors as it does for the others, so
        // the new one is found as the active window.
        case CVimbrelApp::SourceEditor: frame->Action(57600)->trigger(); return Active();
        case CVimbrelApp::Messages:
            frame->MdiArea()->setActiveSubWindow(m_app->MessageFrame);
            return m_app->MessageFrame;
        }
        return nullptr;
    }

    // Writes the file into the test's folder first. The editor returned is whichever is active
    // afterwards, so callers check it for null before use.
    CEditerFrame* OpenEditor(const QString& name, const QByteArray& text)
    {
        const QString path = Write(name, text);
        m_app->OpenSourceFile(path);
        return m_app->MainFrame()->ActiveEditor();
    }

    // Where a part of a window's title bar is drawn, as the window's style lays it out.
    static QRect TitleBarPart(QMdiSubWindow& window, QStyle::SubControl part)
    {
        QStyleOptionTitleBar option;
        option.initFrom(&window);
        // The state decides which buttons the style lays out: a restore button has a place only
        // while the window is minimised or maximised.
        option.titleBarState = window.windowState();
        option.titleBarFlags = window.windowFlags();
        option.subControls = QStyle::SC_All;
        QStyle* style = window.style();
        // A style that draws a frame around the title bar pushes it in by the border on both
        // sides. The rectangle has to match that, or a click meant for a button lands beside it.
        const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &option, &window) ? 0 : 4;
        option.rect = QRect(border, border, window.width() - 2 * border,
                            style->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window));
        return style->subControlRect(QStyle::CC_TitleBar, &option, part, &window);
    }

    static QStringList Items(QMenu* menu)
    {
        // Gives the object names in menu order, with "-" for a separator.
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return items;
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    // Tests write margins, CPU types and recent documents into the profile, and none of that may
    // reach the next test.
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    void theMenuFollowsTheActiveWindow_data()
    {
        QTest::addColumn<int>("cpu");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("menu"); // while the window is shown and active
        const std::pair<const char*, int> kinds[] = {{"disassembly", CVimbrelApp::Disassembly},
                                                     {"buffer editor", CVimbrelApp::BufferEditor},
                                                     {"data monitor", CVimbrelApp::DataMonitor},
                                                     {"registers", CVimbrelApp::Registers},
                                                     {"source editor", CVimbrelApp::SourceEditor}};
        // Two CPU types by five kinds give ten rows. The source editor is the only kind that
        // expects menu 120.
        for (const int cpu : {1, 2})
            for (const auto& [name, kind] : kinds)
                QTest::addRow("%s, CPU type %d", name, cpu)
                    << cpu << kind << (kind == CVimbrelApp::SourceEditor ? kMain : kChild);
    }

    void theMenuFollowsTheActiveWindow()
    {
        QFETCH(int, cpu);
        QFETCH(int, kind);
        QFETCH(int, menu);
        WriteIni("Configuration/CPUType", cpu);
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // at start the buffer editor is the active window
        QCOMPARE(Active(), m_app->BufferEditorFrame.data());
        QCOMPARE(frame->MenuId(), kChild);

        QMdiSubWindow* window = Open(kind);
        QVERIFY(window);
        QCOMPARE(Active(), window);
        QCOMPARE(frame->MenuId(), menu);
        // A minimised window stays the active one, yet the menu treats it as if no window were
        // open.
        window->showMinimized();
        QCOMPARE(frame->MenuId(), kMain);
        window->showNormal();
        QCOMPARE(frame->MenuId(), menu);
        window->showMaximized();
        QCOMPARE(frame->MenuId(), menu);
        window->showNormal();

        // order: another window and back
        QMdiSubWindow* other =
            Open(kind == CVimbrelApp::SourceEditor ? CVimbrelApp::Disassembly : CVimbrelApp::SourceEditor);
        // The other window is chosen to need the opposite menu, so the menu has to change here and
        // change back below. Two windows of the same menu would prove nothing.
        QCOMPARE(frame->MenuId(), menu == kMain ? kChild : kMain);
        frame->MdiArea()->setActiveSubWindow(window);
        QCOMPARE(frame->MenuId(), menu);
        other->close();
        // A closed window leaves the area only after the event loop has run, so the check is
        // repeated until it has. Only the pointer value is compared; the window itself is not
        // touched any more.
        QTRY_COMPARE(frame->MdiArea()->subWindowList().contains(other), false);
        frame->MdiArea()->setActiveSubWindow(window);
        QCOMPARE(frame->MenuId(), menu);

        // closing: the buffer editor only goes down to an icon and stays active
        window->close();
        if (kind == CVimbrelApp::BufferEditor) {
            QVERIFY(window->isMinimized());
            QCOMPARE(Active(), window);
            QCOMPARE(frame->MenuId(), kMain);
        } else {
            QTRY_COMPARE(frame->MdiArea()->subWindowList().contains(window), false);
            // With the window gone, the buffer editor is brought down to an icon here. Both
            // branches then go on from the same state, with menu 120 showing.
            m_app->BufferEditorFrame->showMinimized();
            QCOMPARE(frame->MenuId(), kMain);
        }
        // everything of menu 120 is reachable again: the buffer editor comes back from it
        QVERIFY(frame->menuBar()->actions().size() > 3);
        // The command both restores the icon and makes it the active window.
        frame->Action(32773)->trigger();
        QVERIFY(!m_app->BufferEditorFrame->isMinimized());
        QCOMPARE(Active(), m_app->BufferEditorFrame.data());
        QCOMPARE(frame->MenuId(), kChild);
    }

    // The message window opens last at start and is hidden; a hidden window is never the active one.
    void aHiddenWindowLeavesTheActivePlaceToTheOneUsedBefore()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The window exists but is hidden, so the check that follows is about a window that could
        // wrongly have been active.
        QVERIFY(m_app->MessageFrame && !m_app->MessageFrame->isVisible());
        QCOMPARE(Active(), m_app->BufferEditorFrame.data());
        QMdiSubWindow* editor = Open(CVimbrelApp::SourceEditor);
        QMdiSubWindow* disassembly = Open(CVimbrelApp::Disassembly);
        QCOMPARE(frame->MenuId(), kChild);
        // The windows were used in the order buffer editor, source editor, disassembly. Hiding
        // them from the last one back must return to the one before at each step, and the menu
        // goes 121, 120, 121, 120.
        disassembly->hide();
        QCOMPARE(Active(), editor);
        QCOMPARE(frame->MenuId(), kMain);
        editor->hide();
        QCOMPARE(Active(), m_app->BufferEditorFrame.data());
        QCOMPARE(frame->MenuId(), kChild);
        m_app->BufferEditorFrame->hide();
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(Active(), static_cast<QMdiSubWindow*>(nullptr));
        QCOMPARE(frame->MenuId(), kMain);
    }

    void theEditorsDocumentCommandsActOnTheActiveEditor()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        CEditerFrame* editor = OpenEditor("named.c", "int a;\n");
        QVERIFY(editor);
        QCOMPARE(frame->MenuId(), kMain);
        frame->UpdateCommandStates();
        // The first six need an active editor and the last three do not. The end of the test shows
        // the difference once the editor is closed.
        for (const int id : {57602, 57603, 57604, 57607, 57609, 57605, 57606, 57649, 32904})
            QVERIFY2(frame->Action(id)->isEnabled(), qPrintable(QString::number(id)));

        // A new cursor on a document stands at its start, so the inserted line comes before the
        // text already there.
        QTextCursor(editor->Doc().Document()).insertText("// saved\n");
        frame->Action(57603)->trigger();
        QCOMPARE(Read(m_dir.path() + "/named.c"), QByteArray("// saved\nint a;\n"));
        // Save As of a file that has a name already
        const QString moved = m_dir.path() + "/moved.c";
        // Answers in place of the file dialog. The path is captured by value, as the frame keeps
        // the function.
        editor->askSavePath = [moved](const QString&) { return moved; };
        QTextCursor(editor->Doc().Document()).insertText("// moved\n");
        frame->Action(57604)->trigger();
        QCOMPARE(Read(moved), QByteArray("// moved\n// saved\nint a;\n"));
        // Save As leaves the first file as it was last saved.
        QCOMPARE(Read(m_dir.path() + "/named.c"), QByteArray("// saved\nint a;\n"));
        QCOMPARE(Active()->windowTitle(), QStringLiteral("moved.c"));
        // The document now counts as open under its new path, so opening that path finds this
        // window and makes no second one.
        QCOMPARE(m_app->OpenSourceFile(moved), static_cast<QWidget*>(Active()));

        // Close asks for the changes first
        QMdiSubWindow* window = Active();
        // Makes the document differ from its file, without which Close would have nothing to ask.
        // The answer No lets the window go without saving.
        QTextCursor(editor->Doc().Document()).insertText("x");
        m_prompts.QueueAnswer(PromptAnswer::No);
        frame->Action(57602)->trigger();
        QTRY_VERIFY(!frame->MdiArea()->subWindowList().contains(window));
        QCOMPARE(PromptTexts(), QStringList{"Save changes to moved.c?"});

        // with no editor active the document commands rest, the others do not
        m_app->BufferEditorFrame->showMinimized();
        QCOMPARE(frame->MenuId(), kMain);
        frame->UpdateCommandStates();
        for (const int id : {57602, 57603, 57604, 57607, 57609, 57605})
            QVERIFY2(!frame->Action(id)->isEnabled(), qPrintable(QString::number(id)));
        for (const int id : {57606, 57649, 32904})
            QVERIFY2(frame->Action(id)->isEnabled(), qPrintable(QString::number(id)));
    }

    void printSetupAndPageSetupCarryOverToPrintAndPreview()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // 150 lines do not fit on one page, so a change of orientation or margins can change the
        // number of pages.
        CEditerFrame* editor = OpenEditor("long.c", QByteArray("int line;\n").repeated(150));
        QVERIFY(editor);
        const QString pdf = m_dir.path() + "/long.pdf";
        // Sends printed reports to this file, where the page count and page size can be read back.
        platform::ReportPrinter::SetPdfTarget(pdf);
        frame->Action(57607)->trigger();
        const int before = PdfInfo(pdf, "Pages:").toInt();
        QVERIFY(before > 0);

        // Takes the place of the print setup dialog. The orientation it sets has to be kept by the
        // application for the later print and preview.
        m_app->runPrintSetup = [](QPrinter& printer) { return printer.setPageOrientation(QPageLayout::Landscape); };
        frame->Action(57606)->trigger();
        testsupport::WhenModal(QStringLiteral("pageSetup"), [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("topMargin")->setText("50");
            dialog->findChild<QLineEdit*>("bottomMargin")->setText("50");
            dialog->findChild<QLineEdit*>("leftMargin")->setText("30");
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame->Action(57605)->trigger();
        // The dialog takes millimetres and the profile holds hundredths of a millimetre: 50
        // becomes 5000 and 30 becomes 3000.
        QCOMPARE(m_app->Profile().GetInt("CrystalEdit\\PageSetup", "TopMargin", 0), 5000);
        QCOMPARE(m_app->Profile().GetInt("CrystalEdit\\PageSetup", "LeftMargin", 0), 3000);

        frame->Action(57607)->trigger();
        // Takes the target back as soon as the second print is done, ahead of the checks, so that
        // a failing one cannot leave it set for later tests.
        platform::ReportPrinter::SetPdfTarget({});
        const QStringList size = PdfInfo(pdf, "Page size:").split(' ');
        // Split at the blanks, the text has the width in field 0 and the height in field 2. A
        // width above the height means landscape.
        QVERIFY2(size.size() > 2 && size[0].toDouble() > size[2].toDouble(), qPrintable(size.join(' ')));
        const int after = PdfInfo(pdf, "Pages:").toInt();
        // a landscape page with wide margins holds fewer lines
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));

        int previewed = 0;
        QPageLayout layout;
        QStringList hidden;
        QRect placed;
        // The handler copies out what is to be checked and closes the preview. The checks come
        // after the trigger, where a failing one ends the test itself and not just the lambda.
        testsupport::WhenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            previewed = pages->pageCount();
            layout = preview->printer()->pageLayout();
            hidden = testsupport::ToolbarCommandsOutOfSight(*preview);
            placed = preview->frameGeometry();
            preview->reject();
        });
        frame->Action(57609)->trigger();
        // The preview must break the text into the same number of pages as the print did.
        QCOMPARE(previewed, after);
        // the preview opens wide enough for its whole toolbar, on the screen
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(placed));
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        // Rounded because the margin is held as a floating-point number and may come back a little
        // off 30.
        QCOMPARE(qRound(layout.margins(QPageLayout::Millimeter).left()), 30);
    }

    // The margins show and take a decimal point, also where the desktop's numbers have a comma.
    void pageSetupMarginsHaveAPointOnEveryDesktop()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(OpenEditor("margins.c", "int a;\n"));
        // The values are hundredths of a millimetre, so the top margin of 750 should show as 7.5.
        m_app->Profile().WriteInt("CrystalEdit\\PageSetup", "LeftMargin", 1000);
        m_app->Profile().WriteInt("CrystalEdit\\PageSetup", "TopMargin", 750);
        m_app->Profile().WriteInt("CrystalEdit\\PageSetup", "RightMargin", 1000);
        m_app->Profile().WriteInt("CrystalEdit\\PageSetup", "BottomMargin", 1000);
        // A default-made QLocale takes the current default, which is kept here to be put back
        // later.
        const QLocale desktop;
        // German numbers have a decimal comma, so a field that followed the desktop would show 7,5
        // and refuse or misread the typed point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QString shown;
        testsupport::WhenModal(QStringLiteral("pageSetup"), [&shown](QWidget* dialog) {
            auto* top = dialog->findChild<QLineEdit*>("topMargin");
            shown = top->text();
            top->selectAll();
            QTest::keyClicks(top, QStringLiteral("12.5"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        frame->Action(57605)->trigger();
        // Put back before the comparisons, since a failing one returns at once and would leave
        // later tests with the German default.
        QLocale::setDefault(desktop);
        QCOMPARE(shown, QStringLiteral("7.5"));
        QCOMPARE(m_app->Profile().GetInt("CrystalEdit\\PageSetup", "TopMargin", 0), 1250);
    }

    // Every key typed into a margin stays and shows; each way out of the dialog takes the whole
    // text or refuses it with the field's message, the dialog open on the text as typed. Nothing
    // is kept but what was typed whole.
    void pageSetupTakesTheWholeTypedMarginOrRefusesIt()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(OpenEditor("typed.c", "int a;\n"));
        const QString section = QStringLiteral("CrystalEdit\\PageSetup");
        struct Typed {
            const char* keys;
            int kept; // hundredths of a millimetre; -1: refused
        };
        // Blanks around a number and a leading plus are accepted, but not a blank inside it. Two
        // decimals are the limit, so 7.25 is kept as 725 and 7.255 is refused. 100 is still taken
        // and 100.5 is not.
        const Typed typed[] = {
            {"12,5", -1},   {"4-11", -1},  {"1 5", -1},          {"1e2", -1},    {"+3", 300},
            {"12.5", 1250}, {"7.25", 725}, {"7.255", -1},        {"100", 10000}, {"100.5", -1},
            {"-2", -1},     {"0x10", -1},  {"123456789012", -1}, {" 8 ", 800},
        };
        // The first three ways accept the dialog and the last two leave it. Combined with the
        // fourteen texts they make seventy runs of the dialog.
        enum Way { OkButton, Enter, TabThenOk, Cancel, Escape };
        const std::pair<Way, const char*> ways[] = {
            {OkButton, "OK"}, {Enter, "Enter"}, {TabThenOk, "Tab, then OK"}, {Cancel, "Cancel"}, {Escape, "Escape"}};
        const QString rule = QString::fromLatin1(vimbrel::kMarginRule);
        for (const Typed& t : typed) {
            for (const auto& entry : ways) {
                // named apart: a lambda below takes the way, which a structured binding may not give it
                const Way way = entry.first;
                const char* const wayName = entry.second;
                const QString label =
                    QStringLiteral("'%1' by %2").arg(QString::fromLatin1(t.keys), QString::fromLatin1(wayName));
                // Written anew for each run. None of the texts leads to 2000, so finding it
                // afterwards means that nothing was stored.
                m_app->Profile().WriteInt(section, "TopMargin", 2000);
                for (const char* key : {"LeftMargin", "RightMargin", "BottomMargin"})
                    m_app->Profile().WriteInt(section, key, 1000);
                // The prompts are compared as a whole list below, so those of the run before have
                // to go.
                m_prompts.Clear();
                QString shownWhileTyped;
                QString shownAfter;
                bool stayed = false;
                testsupport::WhenModal(QStringLiteral("pageSetup"), [&](QWidget* dialog) {
                    // the field, or the edit a field of another kind types into
                    auto* field = dialog->findChild<QWidget*>("topMargin");
                    auto* top = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field)
                                                                : field->findChild<QLineEdit*>();
                    top->setFocus();
                    top->selectAll();
                    QTest::keyClicks(top, QString::fromLatin1(t.keys));
                    // Read before the dialog is left, to show that the field dropped or changed
                    // none of the keys while typing.
                    shownWhileTyped = top->text();
                    QAbstractButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                    switch (way) {
                    case OkButton: QTest::mouseClick(ok, Qt::LeftButton); break;
                    case Enter: QTest::keyClick(top, Qt::Key_Return); break;
                    case TabThenOk:
                        // Tab takes the focus out of the field before OK is pressed. A field that
                        // corrects its text on losing focus would change it here, and the
                        // comparison of shownAfter would catch that.
                        QTest::keyClick(top, Qt::Key_Tab);
                        QTest::mouseClick(ok, Qt::LeftButton);
                        break;
                    case Cancel:
                        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                          Qt::LeftButton);
                        break;
                    case Escape: QTest::keyClick(top, Qt::Key_Escape); break;
                    }
                    // Still visible means that the dialog refused the text.
                    stayed = dialog->isVisible();
                    shownAfter = top->text();
                    // A refused dialog has to be closed by hand, or the trigger that opened it
                    // would not return.
                    if (stayed)
                        qobject_cast<QDialog*>(dialog)->reject();
                });
                frame->Action(57605)->trigger();
                QVERIFY2(shownWhileTyped == QString::fromLatin1(t.keys), qPrintable(label + ": " + shownWhileTyped));
                const int stored = m_app->Profile().GetInt(section, "TopMargin", 0);
                const bool takes = way == OkButton || way == Enter || way == TabThenOk;
                if (!takes) {
                    // Leaving without accepting closes the dialog whatever was typed, with no
                    // message and with the old margin kept.
                    QVERIFY2(!stayed && stored == 2000 && PromptTexts().isEmpty(), qPrintable(label));
                } else if (t.kept < 0) {
                    QVERIFY2(stayed && stored == 2000, qPrintable(label));
                    // Exactly one message is expected, also for Tab and then OK: leaving the field
                    // must not bring up one of its own.
                    QVERIFY2(PromptTexts() == QStringList{rule}, qPrintable(label + ": " + PromptTexts().join('|')));
                    QVERIFY2(shownAfter == QString::fromLatin1(t.keys), qPrintable(label + ": " + shownAfter));
                } else {
                    // The kept value is the typed one times 100, so "12.5" is stored as 1250.
                    QVERIFY2(!stayed && stored == t.kept, qPrintable(label + ": " + QString::number(stored)));
                    QVERIFY2(PromptTexts().isEmpty(), qPrintable(label));
                }
            }
        }
    }

    void theEditPopupActsOnTheActiveEditor()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        CEditerFrame* editor = OpenEditor("edit.c", "one\ntwo\nthree\n");
        QVERIFY(editor);
        auto* edit = frame->findChild<QMenu*>("editMenu120");
        QVERIFY(edit);
        // An action's object name is "a" followed by its command number, which lets the popup be
        // checked without its texts.
        const QStringList items = Items(edit);
        for (const char* id : {"a57643", "a57642", "a37000", "a37223", "a37220", "a32966", "a32967", "a32968"})
            QVERIFY2(items.contains(id), id);
        frame->UpdateCommandStates();
        // These three are listed in the popup but stay disabled even while an editor is active.
        for (const int id : {32966, 32967, 32968})
            QVERIFY(!frame->Action(id)->isEnabled());
        QVERIFY(!frame->Action(57643)->isEnabled()); // nothing to undo yet

        // numbered bookmarks from the menu, and 37220 clears them
        CEditerView* view = editor->View(0);
        // Blocks are counted from 0, so block 1 is the line "two".
        view->setTextCursor(QTextCursor(editor->Doc().Document()->findBlockByNumber(1)));
        frame->Action(37203)->trigger();
        QCOMPARE(view->NumberedBookmarkLine(3), 1);
        view->setTextCursor(QTextCursor(editor->Doc().Document()->findBlockByNumber(2)));
        frame->Action(37206)->trigger();
        // The cursor stands on block 2 after bookmark 6 is set, so coming back to block 1 shows
        // that this command jumps to bookmark 3.
        frame->Action(37213)->trigger();
        QCOMPARE(view->textCursor().blockNumber(), 1);
        frame->Action(37220)->trigger();
        // A bookmark that is not set reports line -1.
        QCOMPARE(view->NumberedBookmarkLine(3), -1);
        QCOMPARE(view->NumberedBookmarkLine(6), -1);

        frame->Action(57642)->trigger();
        // The command before selected the whole text, so this empties the document. One undo then
        // has to bring back all three lines.
        frame->Action(37000)->trigger();
        QCOMPARE(editor->Doc().Document()->toPlainText(), QString());
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(57643)->isEnabled());
        frame->Action(57643)->trigger();
        QCOMPARE(editor->Doc().Document()->toPlainText(), QStringLiteral("one\ntwo\nthree\n"));

        // the popup rests while no editor is active
        frame->MdiArea()->setActiveSubWindow(m_app->BufferEditorFrame);
        m_app->BufferEditorFrame->showMinimized();
        QCOMPARE(frame->MenuId(), kMain);
        frame->UpdateCommandStates();
        for (const int id : {57643, 57642, 37000, 37220})
            QVERIFY(!frame->Action(id)->isEnabled());
    }

    void promptsReachTheStatusBar()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        CEditerFrame* editor = OpenEditor("prompt.c", "x\n");
        QVERIFY(editor);
        struct Case {
            QAction* action;
            // The widget the status text is sent from. For the editor's toolbar the text has to
            // travel up from the child window to the main window's status bar.
            QWidget* shownFrom;
            QString status, tip;
        };
        QAction* cut = nullptr;
        // Taken from the editor's own toolbar and not from the frame, because it is this toolbar's
        // action whose prompt is checked.
        for (QAction* action : editor->ToolBar()->actions())
            if (action->objectName() == "a57635")
                cut = action;
        QVERIFY(cut);
        const Case cases[] = {
            {frame->Action(57643), frame, "마지막으로 한 동작을 취소합니다", "실행 취소"},
            {frame->Action(37126), frame, "전에 선택한 문자열을 찾읍니다.", "전것 찾기"},
            {frame->Action(37226), frame, "선택한 Bookmark를 지웁니다.", "Clear All Bookmarks"},
            {cut, editor->ToolBar(), "선택 부분을 잘라내어 클립보드에 넣습니다", "잘라내기"},
        };
        for (const Case& c : cases) {
            QCOMPARE(c.action->statusTip(), c.status);
            QCOMPARE(c.action->toolTip(), c.tip);
            c.action->showStatusText(c.shownFrom);
            QCOMPARE(frame->statusBar()->currentMessage(), c.status);
        }

        // the data monitor's toggle of its dialog bar
        m_app->OnViewDataMonitor();
        auto* monitor = qobject_cast<CCoffFrame*>(m_app->DataMonitorFrame->widget());
        QVERIFY(monitor);
        QString status;
        QString tip;
        // Set before the signal is emitted, because the context menu runs its own event loop and
        // the emit returns only once the menu has closed. The timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            for (QAction* action : popup->actions())
                if (action->objectName() == "a32849") {
                    status = action->statusTip();
                    tip = action->toolTip();
                    // as a highlighted item of a context menu tells its prompt
                    action->showStatusText();
                }
            // Ends the menu's loop, so that the emit below can return.
            popup->close();
        });
        // Opens the context menu as a right click on the symbols would. If the item is not found,
        // status and tip stay empty and the comparisons fail.
        emit monitor->Symbols()->customContextMenuRequested(QPoint(4, 4));
        QCOMPARE(status, QStringLiteral("Show or hide CoffDialogBar"));
        QCOMPARE(tip, QStringLiteral("Toggle CoffDialogBar"));
        QCOMPARE(frame->statusBar()->currentMessage(), status);
    }

    // Nothing looks at the commands on a clock (the POD's status is the one thing polled, by the
    // application): a menu's items are right as it opens, after changes no command made.
    void commandStatesAreRightWhenTheirMenuOpensWithoutAClock()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // Single-shot timers are allowed, since they do not repeat. Only timers below the main
        // frame are looked at.
        for (const QTimer* timer : frame->findChildren<QTimer*>())
            QVERIFY2(!timer->isActive() || timer->isSingleShot(), qPrintable(timer->objectName()));
        CEditerFrame* editor = OpenEditor("states.c", "one\n");
        QVERIFY(editor);
        auto* edit = frame->findChild<QMenu*>("editMenu120");
        QVERIFY(edit);
        // Opens the menu without blocking and hides it again. UpdateCommandStates is not called
        // anywhere in this test, so the states checked after it come from the opening alone.
        const auto opened = [](QMenu* menu) {
            menu->popup(QPoint(10, 10));
            QTRY_VERIFY(menu->isVisible());
            menu->hide();
        };
        opened(edit);
        QVERIFY(!frame->Action(57643)->isEnabled());
        editor->View(0)->setFocus();
        // Typed straight into the view, so no command has run that could have refreshed the undo
        // item.
        QTest::keyClicks(editor->View(0), "two");
        opened(edit);
        QVERIFY(frame->Action(57643)->isEnabled());

        m_app->BufferEditorFrame->showMinimized();
        QMenu* view = nullptr;
        // The menu is found through one of the actions it holds, not by an object name.
        for (QMenu* menu : frame->findChildren<QMenu*>())
            if (menu->actions().contains(frame->Action(59392)))
                view = menu;
        QVERIFY(view);
        // Hides the toolbar through Qt's own toggle action and not through command 59392, whose
        // tick is therefore out of date until the menu opens.
        frame->MainToolBar()->toggleViewAction()->trigger();
        QVERIFY(!frame->MainToolBar()->isVisible());
        opened(view);
        QVERIFY(!frame->Action(59392)->isChecked());
    }

    void userToolsToggleAndArrangeIcons()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        m_app->BufferEditorFrame->showMinimized();
        frame->UpdateCommandStates();
        QToolBar* tools = frame->UserToolBar();
        QVERIFY(tools->isVisible());
        QVERIFY(frame->Action(32904)->isChecked());
        frame->Action(32904)->trigger();
        QVERIFY(!tools->isVisible());
        // The tick is brought up to date by this call, so it has to come before the tick is
        // checked.
        frame->UpdateCommandStates();
        QVERIFY(!frame->Action(32904)->isChecked());
        frame->Action(32904)->trigger();
        QVERIFY(tools->isVisible());

        QMdiSubWindow* disassembly = Open(CVimbrelApp::Disassembly);
        QMdiSubWindow* editor = Open(CVimbrelApp::SourceEditor);
        QMdiSubWindow* buffer = m_app->BufferEditorFrame;
        disassembly->showMinimized();
        editor->showMinimized();
        // The icons are scattered, with the disassembly furthest left. The row expected below
        // still begins with the buffer editor, so the order does not come from where the icons
        // stood.
        buffer->move(150, 40);
        disassembly->move(20, 100);
        editor->move(300, 10);
        frame->Action(57649)->trigger();
        // QRect::bottom() is the last row inside the rectangle, so one is added here and again for
        // the icons to compare true edges.
        const int bottom = frame->MdiArea()->viewport()->rect().bottom() + 1;
        QList<QMdiSubWindow*> icons{buffer, disassembly, editor};
        // The icons stand side by side from the left edge without gaps: each begins where the
        // widths before it add up to.
        int x = 0;
        for (QMdiSubWindow* icon : icons) {
            QCOMPARE(icon->geometry().bottom() + 1, bottom);
            QCOMPARE(icon->x(), x);
            x += icon->width();
        }
    }

    // A minimised window made active by a click on its icon restores at the first click on
    // its restore button, as it does when it was active already.
    void aMinimisedWindowRestoresAtTheFirstClick_data()
    {
        QTest::addColumn<int>("cpu");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("other"); // the window active before
        // Each CPU type is tried with the two windows in both roles, which makes four rows.
        for (const int cpu : {1, 2}) {
            QTest::addRow("buffer editor, CPU type %d", cpu)
                << cpu << int(CVimbrelApp::BufferEditor) << int(CVimbrelApp::DataMonitor);
            QTest::addRow("data monitor, CPU type %d", cpu)
                << cpu << int(CVimbrelApp::DataMonitor) << int(CVimbrelApp::BufferEditor);
        }
    }

    void aMinimisedWindowRestoresAtTheFirstClick()
    {
        QFETCH(int, cpu);
        QFETCH(int, kind);
        QFETCH(int, other);
        WriteIni("Configuration/CPUType", cpu);
        CMainFrame* frame = Start();
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QMdiSubWindow* window = Open(kind);
        QVERIFY(window);
        // Minimised before the other window is opened, so that the icon is not the active window
        // when it is clicked.
        window->showMinimized();
        QMdiSubWindow* before = Open(other);
        QVERIFY(before && before != window);
        before->showNormal();
        frame->MdiArea()->setActiveSubWindow(before);
        // Lets the change of active window settle before the clicks begin.
        QCoreApplication::processEvents();
        QVERIFY(Active() != window);

        // As a quick hand does it: onto the icon's title and click, then straight onto the
        // restore button (the pointer's first stop there) and click.
        const auto click = [window](QStyle::SubControl control) {
            // Worked out anew for each click, because the first one may change how the title bar
            // is laid out.
            const QPoint at = TitleBarPart(*window, control).center();
            // The pointer is moved there first, as a real one would be, so the window has seen it
            // over the button before the press.
            QTest::mouseMove(window, at);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
        };
        // The first click only makes the icon active; it must not restore the window as well.
        click(QStyle::SC_TitleBarLabel);
        QCOMPARE(Active(), window);
        QVERIFY(window->isMinimized());
        click(QStyle::SC_TitleBarNormalButton);
        QVERIFY2(!window->isMinimized(), "the restore button did not take the first click");
        QCOMPARE(Active(), window);
    }

    void theRecentDocumentsOpenFromTheFileMenu()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // Rebuilds the menu's list at every call, so it is called again after a change to see the
        // new entries. The fixed item 57616 counts only while it is visible.
        const auto items = [frame] {
            frame->RebuildRecentDocuments();
            QList<QAction*> found;
            for (QAction* action : frame->DocumentMenu()->actions())
                if (action->property("recentDocument").isValid() ||
                    (action == frame->Action(57616) && action->isVisible()))
                    found << action;
            return found;
        };
        // With no recent documents, the one item found is the disabled placeholder.
        QCOMPARE(items().size(), 1);
        QCOMPARE(items()[0], frame->Action(57616));
        QVERIFY(!frame->Action(57616)->isEnabled());

        QVERIFY(OpenEditor("first.c", "1\n"));
        CEditerFrame* second = OpenEditor("second.c", "2\n");
        QVERIFY(second);
        const QString third = m_dir.path() + "/third.c";
        second->askSavePath = [third](const QString&) { return third; };
        // Save As puts the new path at the head of the list and keeps the old one, so two opened
        // files give three entries.
        frame->Action(57604)->trigger();
        QList<QAction*> recent = items();
        QCOMPARE(recent.size(), 3);
        // The text begins with the entry's number as its mnemonic. Only its start and end are
        // compared here; the full path is checked through the property.
        QVERIFY2(recent[0]->text().startsWith("&1 /") && recent[0]->text().endsWith("/third.c"),
                 qPrintable(recent[0]->text()));
        QCOMPARE(recent[0]->property("recentDocument").toString(), third);
        QCOMPARE(recent[1]->property("recentDocument").toString(), m_dir.path() + "/second.c");
        QCOMPARE(recent[2]->property("recentDocument").toString(), m_dir.path() + "/first.c");
        QVERIFY(recent[2]->isEnabled());

        // an item opens its document; one that no longer opens leaves the list
        QMdiSubWindow* window = Active();
        // Closed first, so that the title found after the trigger shows a document opened by the
        // item and not one already in front.
        window->close();
        QTRY_VERIFY(!frame->MdiArea()->subWindowList().contains(window));
        recent[0]->trigger();
        QCOMPARE(Active()->windowTitle(), QStringLiteral("third.c"));
        // third.c is back at the head of the list, which leaves second.c as entry 1. Its file is
        // now gone, so opening it must fail.
        QFile::remove(m_dir.path() + "/second.c");
        m_prompts.Clear();
        items()[1]->trigger();
        // One message tells of the failure, and the entry is dropped, which moves first.c up to
        // index 1.
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
        recent = items();
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent[1]->property("recentDocument").toString(), m_dir.path() + "/first.c");
    }
};

QTEST_MAIN(MainMenuTest)
#include "MainMenuTest.moc"
