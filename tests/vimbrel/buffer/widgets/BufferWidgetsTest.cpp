/*
 * Drives the buffer windows of the running application as a user would and checks what lands in
 * the buffer, the main frame's state, the message pane and the files on disk. Most tests start the
 * application on a fresh profile, load or fill the buffer, act through widgets or menu actions,
 * and compare the results. Tests of a dialog register a handler first and then trigger the action
 * that opens it, so the handler works inside the dialog and the checks after the trigger see its
 * outcome. Slots ending in _data supply the rows for the slot of the same name. Two tests need no
 * application and use the path label directly.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "CoffBuilder.h"
#include "support/ModalDriver.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/buffer/widgets/CBufEditDoc.h"
#include "vimbrel/buffer/widgets/CBufEditFrame.h"
#include "vimbrel/buffer/widgets/CBufEditView.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ElidingPathLabel.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using vimbrel::test::CoffBuilder;

class BufferWidgetsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    // Buffer commands refuse while the board is busy: the status poll must not take it.
    CMainFrame* Start(int cpuType = 1)
    {
        // The processor type must be in the profile before the application starts, so it is
        // written first.
        WriteIni("Configuration/CPUType", cpuType);
        return StartApp({.quietStatusPoll = true, .install = InstallBufferWindows});
    }

    // Needs Start() to have run, as it goes through m_app.
    CBufEditFrame* Editor() { return BufferEditor(*m_app); }

    // The result is a copy, so the vector may be changed or dropped afterwards.
    static QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    // This is the live memory of the main frame, not a snapshot: a test that compares before and
    // after has to copy the bytes itself.
    std::uint8_t* Buffer() { return m_app->MainFrame()->GetBuffer(); }

    // Writes straight into the buffer without a load, so no file name, size or load count comes
    // with the bytes. There is no range check: the bytes must fit behind the given offset.
    void Fill(const QByteArray& bytes, int at = 0) { std::copy(bytes.begin(), bytes.end(), Buffer() + at); }

    // Finds a control at any depth by its object name, and gives null when there is none. The
    // dialog tests reach their fields and buttons this way.
    static QWidget* Child(QWidget* parent, const char* name)
    {
        return parent->findChild<QWidget*>(QString::fromLatin1(name));
    }

private slots:
    // Qt Test runs initTestCase() once, but init() and cleanup() around every test and every data
    // row, so each row starts with a reset profile and its own application.
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    void fileOpenReadsSRecordsAndAFailedFileChangesNothing()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The frame as a user sees it on an 800x600 screen.
        frame->resize(800, 600);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        ElidingPathLabel* pane = frame->LoadOutcomePane();
        // The S1 record has count 07: two address bytes, four data bytes and the check sum. Its
        // data goes to 0x10 to 0x13, so the file size is 0x14, one past the last byte and counted
        // from 0.
        const QString good = Write("good.s19", "S00600004844521B\nS1070010A1B2C3D4FE\nS9030000FC\n");
        m_app->LoadImage(good);
        QCOMPARE(pane->toolTip(), "Loaded OK. " + good);
        QCOMPARE(frame->State().FileSize(), 0x14U);
        QCOMPARE(Buffer()[0x10], std::uint8_t{0xA1});
        QCOMPARE(Buffer()[0x13], std::uint8_t{0xD4});
        QCOMPARE(frame->State().LoadCount(), 1);

        // A good record, then one whose check sum is wrong: nothing of the file is loaded.
        const QString sizePane = frame->Pane(59145)->text();
        const QString folder = QStringLiteral("firmware of the recloser control/release candidates/2024-05");
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString bad =
            Write(folder + "/s_badsum.s19", "S00600004844521B\nS1070020112233442E\nS107002411223344E0\nS9030000FC\n");
        m_app->LoadImage(bad);
        QCOMPARE(PromptTexts(), QStringList{"Check Sum Error at line 3 !!!"});
        QCOMPARE(Buffer()[0x20], std::uint8_t{0xFF});
        QCOMPARE(frame->State().FileSize(), 0x14U);
        QCOMPARE(frame->Pane(59145)->text(), sizePane);
        // Only the load that succeeded has been counted, and the loaded file is still the good
        // one.
        QCOMPARE(frame->State().LoadCount(), 1);
        QCOMPARE(QString::fromStdString(frame->State().LoadedFile().path), good);
        // The message pane names the file, the line and the reason: the path shortened in its
        // middle, the line and the reason whole, the whole text as the tool tip.
        const QString where = QStringLiteral(": Check Sum Error at line 3 !!!");
        // Lets pending layout events run, so that the pane has its final size before its text is
        // measured.
        QCoreApplication::processEvents();
        QCOMPARE(pane->toolTip(), bad + where);
        QVERIFY(pane->isVisible());
        QVERIFY2(pane->text().endsWith("/s_badsum.s19" + where), qPrintable(pane->text()));
        // U+2026 is the ellipsis that stands for the folders left out.
        QVERIFY2(pane->text().contains(QChar(0x2026)), qPrintable(pane->text()));
        QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->text()) <= pane->contentsRect().width(),
                 qPrintable(QString("%1 in %2 pixels").arg(pane->text()).arg(pane->contentsRect().width())));
        // The message pane must not cover its neighbours, however long its text has become.
        for (const int id : {59148, 59143, 59146, 59147, 59145})
            QVERIFY(!pane->geometry().intersects(frame->Pane(id)->geometry()));

        // A later load that succeeds replaces the error.
        m_app->LoadImage(good);
        QCOMPARE(pane->toolTip(), "Loaded OK. " + good);
        QVERIFY2(!pane->text().contains("Check Sum"), qPrintable(pane->text()));
        QVERIFY(pane->isVisible());
    }

    // At 800x600, whatever the file's name and whatever refused it, the message pane shows the
    // name, the place and the reason whole: the folders give way first, then the pane takes
    // the lines it needs. Nothing is cut, nothing is hidden, the tool tip has the whole text.
    void theMessagePaneShowsTheNameThePlaceAndTheReasonWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head"); // the text before the path
        QTest::addColumn<QString>("tail"); // and after it
        // The kind is the row's key: the test body picks the file content by this exact text, so a
        // name changed here must be changed there too.
        struct Kind {
            const char* kind;
            const char* extension;
            const char* head;
            const char* tail; // null: the system's reason, in the desktop's language
        };
        static const Kind kinds[] = {
            {"loaded", ".s19", "Loaded OK. ", ""},
            {"reloaded", ".s19", "Reloaded OK. ", ""},
            {"S-record check sum", ".s19", "", ": Check Sum Error at line 3 !!!"},
            {"Intel hex check sum", ".hex", "", ": Check Sum Error at line 1 !!!"},
            {"COFF cut short", ".out", "", ", offset 0x30: File Type is Not 'COFF'(size error) !!!"},
            {"COFF of another kind", ".out", "", ", offset 0x0: File Type is Not 'COFF' !!!"},
            {"COFF optional header", ".out", "",
             ", offset 0x14: Unexpected Code(Optional File Header Format's Magic Number is not 108h)!!!"},
            {"not a file", ".out", "", " is not a regular file."},
            {"file gone", ".out", "Cannot open ", nullptr},
        };
        // Four lengths times nine kinds give 36 rows.
        for (const int length : {10, 25, 40, 60})
            for (const Kind& kind : kinds) {
                const QString extension = QString::fromLatin1(kind.extension);
                // The length includes the extension: for 10 and ".s19" the stem is cut to 6
                // letters, which gives "motor_.s19". The repeated stem has 70 letters, enough for
                // the longest name, which needs 56.
                const QString name =
                    QStringLiteral("motor_ctrl_v2_").repeated(5).left(length - extension.size()) + extension;
                const QString tail =
                    kind.tail ? QString::fromLatin1(kind.tail) : ": " + QString::fromLocal8Bit(std::strerror(ENOENT));
                QTest::addRow("%s, %d characters", kind.kind, length) << kind.kind << name << kind.head << tail;
            }
    }

    void theMessagePaneShowsTheNameThePlaceAndTheReasonWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        frame->resize(800, 600);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // The folders are long on purpose: at 800 pixels the full path seldom fits beside a
        // reason, so shortening and line breaks come into play. The kind as last folder keeps the
        // rows' paths apart.
        const QString folder = QStringLiteral("firmware of the recloser control/release candidates/2024-05/") + kind;
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString path = m_dir.path() + "/" + folder + "/" + name;
        const QByteArray good("S00600004844521B\nS1070010A1B2C3D4FE\nS9030000FC\n");
        CoffBuilder coff;
        coff.sections = {{".text", 0x1000, 0x1000, std::vector<std::uint8_t>(64, 1), 0}};
        std::vector<std::uint8_t> cut = coff.Build();
        // The 40 bytes taken off are fewer than the section's 64 data bytes, so the headers stay
        // whole while the file ends too early for what they announce.
        cut.resize(cut.size() - 40);
        std::vector<std::uint8_t> other = coff.Build();
        other[16] = 20; // an optional header of no known size
        CoffBuilder unexpected = coff;
        // The optional header directly follows the 20-byte COFF file header, which is why this row
        // expects offset 0x14.
        unexpected.optionalMagic = 0x109;
        if (kind == "loaded" || kind == "reloaded")
            Write(folder + "/" + name, good);
        else if (kind == "S-record check sum")
            Write(folder + "/" + name, "S00600004844521B\nS1070020112233442E\nS107002411223344E0\nS9030000FC\n");
        else if (kind == "Intel hex check sum")
            Write(folder + "/" + name, ":0400100001020304E3\n:00000001FF\n");
        else if (kind == "COFF cut short")
            Write(folder + "/" + name, Bytes(cut));
        else if (kind == "COFF of another kind")
            Write(folder + "/" + name, Bytes(other));
        else if (kind == "COFF optional header")
            Write(folder + "/" + name, Bytes(unexpected.Build()));
        else if (kind == "not a file")
            QVERIFY(QDir(m_dir.path()).mkpath(folder + "/" + name));
        m_app->LoadImage(path);
        // The reload comes after a normal load of the same file, so its message has to replace
        // "Loaded OK.".
        if (kind == "reloaded")
            QVERIFY(m_app->Reload(path));
        QCoreApplication::processEvents();

        ElidingPathLabel* pane = frame->LoadOutcomePane();
        QCOMPARE(pane->toolTip(), head + path + tail);
        QVERIFY(pane->isVisible());
        const QString shown = pane->text();
        const QStringList lines = shown.split('\n');
        const QFontMetrics metrics = pane->fontMetrics();
        const int room = pane->contentsRect().width();
        // A line broken at a blank keeps that blank at its end, because the joined lines must give
        // back the text. Such a blank may reach past the edge without hiding anything, so it is
        // not measured.
        const auto width = [&metrics](const QString& line) {
            qsizetype end = line.size();
            while (end > 0 && line.at(end - 1).isSpace())
                --end;
            return metrics.horizontalAdvance(line.left(end));
        };
        const QString report = QStringLiteral("%1 in %2 pixels").arg(shown).arg(room);
        for (const QString& line : lines)
            QVERIFY2(width(line) <= room, qPrintable(report));
        // The lines put together are the text with only its folders shortened.
        const QString joined = QString(shown).remove('\n');
        QVERIFY2(joined.startsWith(head) && joined.endsWith("/" + name + tail), qPrintable(report));
        // What is left between head and name is the folder part, with its closing slash. It must
        // equal the path's own folders, or contain the ellipsis and be shorter than they are.
        const QString folders = joined.mid(head.size(), joined.size() - head.size() - name.size() - tail.size());
        const QString whole = path.left(path.size() - name.size());
        QVERIFY2(folders == whole || (folders.contains(QChar(0x2026)) && folders.size() < whole.size()),
                 qPrintable(report));
        // One line whenever the shortest folders let the rest fit.
        if (width(head + QChar(0x2026) + "/" + name + tail) <= room)
            QVERIFY2(lines.size() == 1, qPrintable(report));
        // Every line shows: the pane is as tall as its lines and lies whole inside the window,
        // beside the other panes.
        QTRY_VERIFY2(pane->height() >= lines.size() * metrics.height(),
                     qPrintable(QStringLiteral("%1 lines in %2 pixels").arg(lines.size()).arg(pane->height())));
        QStatusBar* bar = frame->statusBar();
        QVERIFY(bar->rect().contains(pane->geometry()));
        // The bar's rectangle is mapped into the frame's coordinates: a bar that grew for extra
        // lines must still lie inside the 800x600 window, or the lower lines would be lost.
        QVERIFY(frame->rect().contains(QRect(bar->mapTo(frame, QPoint(0, 0)), bar->size())));
        for (const int id : {59148, 59143, 59146, 59147, 59145})
            QVERIFY(!pane->geometry().intersects(frame->Pane(id)->geometry()));
    }

    // A name wider than the pane is broken inside, but the ':' or ',' written against it goes
    // with its last letters: never a line of its own between the name and the reason, at any
    // width of the pane.
    void theMarkBehindALongNameNeverStandsAlone_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::newRow("a line") << ": Check Sum Error at line 3 !!!";
        QTest::newRow("an offset") << ", offset 0x30: File Type is Not 'COFF'(size error) !!!";
        QTest::newRow("the system's reason") << ": No such file or directory";
    }

    void theMarkBehindALongNameNeverStandsAlone()
    {
        // The label is used alone here, so the reasons are plain texts and no file has to exist.
        QFETCH(QString, tail);
        // 56 letters and the extension make a name of 60 characters, which has to be broken in a
        // narrow pane.
        const QString name = QStringLiteral("motor_ctrl_v2_").repeated(5).left(56) + ".s19";
        const QString path = QStringLiteral("/home/engineer/firmware of the recloser control/") + name;
        ElidingPathLabel pane;
        // Faults are collected over all widths instead of stopping at the first, and the report
        // below shows up to three of them.
        QStringList faults;
        // Every width from 120 to 700 pixels is tried, since a break in the wrong place may show
        // up at a single width only.
        for (int width = 120; width <= 700; ++width) {
            pane.resize(width, 20);
            pane.SetTextWithPath(path + tail, path);
            const QStringList lines = pane.text().split('\n');
            // Starts at the second line, as only a line behind a break can begin with a mark cut
            // off from the name.
            for (qsizetype i = 1; i < lines.size(); ++i)
                if (lines[i].startsWith(':') || lines[i].startsWith(','))
                    faults << QStringLiteral("%1 pixels: %2").arg(width).arg(pane.text());
            // Breaks may only be added: without them the name and the reason must still be there,
            // letter for letter.
            QVERIFY(QString(pane.text()).remove('\n').endsWith(name + tail));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 3).join("\n\n")));
    }

    // However short the pane is kept, the first of its lines shows whole, as it would alone.
    void aPaneShorterThanItsLinesShowsTheFirstWhole()
    {
        const QString path =
            QStringLiteral("/home/engineer/firmware/") + QStringLiteral("motor_ctrl_v2_").repeated(5).left(56) + ".s19";
        QWidget window;
        auto* pane = new ElidingPathLabel(&window);
        // This second label is the reference: it gets the first line alone, at the same width and
        // height, and is drawn in the same window.
        auto* first = new ElidingPathLabel(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int lineHeight = pane->fontMetrics().height();
        pane->setGeometry(0, 0, 200, lineHeight + 2);
        pane->SetTextWithPath(path + ": Check Sum Error at line 3 !!!", path);
        const QStringList lines = pane->text().split('\n');
        // The text must need at least three lines. With a text that fits the pane, the comparison
        // would prove nothing.
        QVERIFY2(lines.size() >= 3, qPrintable(pane->text()));
        first->setGeometry(0, 100, 200, lineHeight + 2);
        first->SetTextWithPath(lines.first(), QString());
        // Makes sure the reference shows that line unchanged, neither shortened nor broken again,
        // before the pictures are compared.
        QCOMPARE(first->text(), lines.first());
        // the band of the first line (the next line's tops may show below it)
        const QRect band(0, 0, 200, lineHeight);
        // Comparing pixels catches what the text cannot show: lines centred in a pane that is too
        // short would push the first one up and cut it.
        QCOMPARE(pane->grab(band).toImage(), first->grab(band).toImage());
    }

    void fileOpenReadsCoffSectionsAndSymbolsOnlyWhenTheLoadSucceeds()
    {
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        CoffBuilder coff;
        std::vector<std::uint8_t> text;
        for (std::uint32_t i = 0; i < 8; ++i)
            CoffBuilder::Put32(text, 0x08000000 + i);
        coff.sections = {{".text", 0x1000, 0x1000, text, 0}};
        coff.symbols = {{"_counter", 0x809800, 1, 0x04, 2, {}}, {"_wave", 0x809801, 1, 0x06, 2, {}}};
        // This load gives the state that the failed load further down has to leave alone: one
        // section, two symbols and a load count of 1.
        m_app->LoadImage(Write("prog.out", Bytes(coff.Build())));
        QVERIFY(frame->State().BootImage());
        QCOMPARE(frame->State().Sections().front().name, std::string(".text"));
        QCOMPARE(frame->State().Symbols().symbols.size(), std::size_t{2});
        QCOMPARE(frame->State().Symbols().symbols.front().name, std::string("_counter"));

        // Cut inside the section data: a COFF file failing after its header was accepted.
        std::vector<std::uint8_t> cut = coff.Build();
        // The two symbol entries of 18 bytes each make up 36 of the 60 bytes, so the cut goes past
        // them and into the section data.
        cut.resize(cut.size() - 60);
        // Copies the first 256 bytes, because Buffer() itself would show any change on both sides
        // of the comparison.
        const QByteArray before(reinterpret_cast<const char*>(Buffer()), 256);
        m_app->LoadImage(Write("cut.out", Bytes(cut)));
        // Some message must appear. Its wording is left open here and checked in the message pane
        // test.
        QVERIFY(!PromptTexts().isEmpty());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(Buffer()), 256), before);
        QCOMPARE(frame->State().Symbols().symbols.size(), std::size_t{2});
        QCOMPARE(frame->State().Sections().front().name, std::string(".text"));
        QCOMPARE(frame->State().LoadCount(), 1);
    }

    void viewShowsCellsInEitherByteOrderAndTypingChangesTheRightByte()
    {
        QVERIFY(Start());
        CBufEditView* view = Editor()->View();
        Fill(QByteArray::fromHex("1234"));
        // View mode 1 puts two bytes in a cell. For the bytes 12 34, data type 1 shows the later
        // byte first, "3412", and data type 0 shows them in memory order, "1234".
        view->SetViewMode(1);
        view->SetDataType(1);
        QCOMPARE(view->CellTexts(0).front(), QStringLiteral("3412"));
        view->SetDataType(0);
        QCOMPARE(view->CellTexts(0).front(), QStringLiteral("1234"));

        view->SetDataType(1);
        view->SetTopOffset(0);
        view->SetCaret(0, 0);
        view->setFocus();
        // The caret is on the first digit of "3412", which is the high half of the byte at offset
        // 1. Typing A turns 0x34 into 0xA4, leaves offset 0 alone and moves the caret one digit
        // on.
        QTest::keyClicks(view, "A");
        QCOMPARE(Buffer()[1], std::uint8_t{0xA4});
        QCOMPARE(Buffer()[0], std::uint8_t{0x12});
        QCOMPARE(view->CaretColumn(), 1);

        // The ASCII column takes the characters themselves, Enter as 0x0D.
        QTest::keyClick(view, Qt::Key_Tab);
        // The caret column counts two places per byte, so column 4 stands for the byte at offset
        // 2.
        view->SetCaret(4, 0);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(Buffer()[2], std::uint8_t{0x0D});

        // The view's setters also reach the main frame's settings, which hold the last values set.
        QCOMPARE(m_app->MainFrame()->State().GetSettings().viewMode, 1);
        QCOMPARE(m_app->MainFrame()->State().GetSettings().dataType, 1);
    }

    void headerAndAddressesFollowTheAddressIncrement()
    {
        QVERIFY(Start());
        CBufEditView* view = Editor()->View();
        view->SetViewMode(0);
        // In address mode 1 two bytes share one address. The 16 columns are therefore numbered 00
        // to 07, with an empty label over every second byte.
        view->SetAddrMode(1);
        QStringList expected;
        for (int i = 0; i < 8; ++i)
            expected << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) << QString();
        QCOMPARE(view->HeaderLabels(), expected);
        view->SetTopOffset(0);
        // Row 1 begins at byte 16. Counted in units of two bytes that is address 8, and in units
        // of four, as address mode 2 does below, it is 4.
        QCOMPARE(view->AddressText(1), QStringLiteral("000008"));
        view->SetAddrMode(2);
        QCOMPARE(view->AddressText(1), QStringLiteral("000004"));

        // These bytes sit at the limits of what is shown as a character: 0x7F and 0x41 appear as
        // themselves, 0x80 and 0x1F as points.
        Fill(QByteArray::fromHex("7F801F41"));
        QCOMPARE(view->AsciiText(0).left(4), QStringLiteral("\x7F..A"));
    }

    void growingTheWindowAtTheBufferEndReadsNothingPastIt()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        CBufEditFrame* editor = Editor();
        QMdiSubWindow* window = m_app->BufferEditorFrame;
        window->resize(700, 300);
        QCoreApplication::processEvents();
        CBufEditView* view = editor->View();
        const std::int64_t size = frame->GetBufferSize();
        // Asks for a place past the last full page. The view must pull it back so that its last
        // line ends exactly at the end of the buffer.
        view->SetTopOffset(size);
        QCOMPARE(view->TopOffset() + 16 * view->Lines(), size);
        const int before = view->Lines();

        // The main frame grows first, so that the taller editor window has room inside it.
        frame->resize(1000, 900);
        window->resize(700, 800);
        QCoreApplication::processEvents();
        QVERIFY(view->Lines() > before);
        // With more lines the old top offset would reach past the end, so the view has to move its
        // top back while it is resized.
        QCOMPARE(view->TopOffset() + 16 * view->Lines(), size);
        // Forces a paint, so that the highest offset read covers the drawing of the new lines too.
        view->viewport()->grab();
        QVERIFY(view->HighestOffsetRead() <= size);
        // Rows count from 0, so this asks for the row just below the last one, which has no cells.
        QCOMPARE(view->CellTexts(view->Lines()).size(), 0);

        // Right on the last column of the last line scrolls one line down.
        view->SetTopOffset(0);
        // A line shows 16 bytes as 32 digits, so column 31 is the last. The caret goes to column 0
        // and stays in the bottom row, while the view moves on by one line of 16 bytes.
        view->SetCaret(31, view->Lines() - 1);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->TopOffset(), 16);
        QCOMPARE(view->CaretColumn(), 0);
        QCOMPARE(view->CaretRow(), view->Lines() - 1);

        // Shown again after hiding: the stored place is kept inside the buffer.
        editor->SaveViewState(size - 8, 3, 2);
        window->hide();
        window->show();
        QCoreApplication::processEvents();
        QVERIFY(view->TopOffset() + 16 * view->Lines() <= size);
    }

    void displayListsSetTheViewAndTheMainFrame()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        CBufEditFrame* editor = Editor();
        auto* viewMode = qobject_cast<QComboBox*>(Child(editor, "c1012"));
        auto* dataType = qobject_cast<QComboBox*>(Child(editor, "c1014"));
        QCOMPARE(viewMode->currentText(), QStringLiteral("32BIT"));
        QCOMPARE(qobject_cast<QComboBox*>(Child(editor, "c1013"))->currentText(), QStringLiteral("4 BYTE"));
        QCOMPARE(dataType->currentText(), QStringLiteral("3210 : Intel"));
        // The signal is emitted by hand, because choosing an entry with setCurrentIndex() does not
        // emit activated(); only a user's choice does.
        viewMode->activated(0);
        dataType->activated(0);
        QCOMPARE(editor->View()->ViewMode(), 0);
        QCOMPARE(frame->State().GetSettings().viewMode, 0);
        QCOMPARE(frame->State().GetSettings().dataType, 0);
    }

    void bufferSaveWritesTheImageRangeInclusive()
    {
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        QByteArray image;
        for (int i = 0; i < 0x1234; ++i)
            image.append(static_cast<char>(i * 7));
        const QString loaded = Write("image.bin", image);
        m_app->LoadImage(loaded); // a general binary of 0x1234 bytes
        QCOMPARE(frame->State().FileSize(), 0x1234U);
        // Drops whatever the load reported, so that the empty prompt list below speaks for the
        // save alone.
        m_prompts.Clear();

        const QString target = m_dir.path() + "/saved.bin";
        // The handler must be registered before the action is triggered: the dialog is modal, and
        // the lines after the trigger run only once it has closed.
        testsupport::WhenModal("d192", [&](QWidget* dialog) {
            QCOMPARE(qobject_cast<QLineEdit*>(Child(dialog, "c1171"))->text(), QStringLiteral("0X000000"));
            // The end address is the last byte to be saved: 0x1234 bytes from 0 end at 0x1233.
            QCOMPARE(qobject_cast<QLineEdit*>(Child(dialog, "c1172"))->text(), QStringLiteral("0X001233"));
            // The profile's default name ends in "txt": the dump form is chosen.
            QVERIFY(qobject_cast<QRadioButton*>(Child(dialog, "c1179"))->isChecked());
            // Choosing the binary form also changes the extension of the proposed name, so the
            // target is typed in only after this click.
            qobject_cast<QAbstractButton*>(Child(dialog, "c1178"))->click();
            QCOMPARE(qobject_cast<QLineEdit*>(Child(dialog, "c1177"))->text(), QStringLiteral("Noname.bin"));
            qobject_cast<QLineEdit*>(Child(dialog, "c1177"))->setText(target);
            qobject_cast<QAbstractButton*>(Child(dialog, "c1182"))->click();
        });
        frame->findChild<QAction*>("a32951")->trigger();
        QCOMPARE(PromptTexts(), QStringList());
        QCOMPARE(Read(target), image);
        // The chosen path is stored in the profile, where it is read back through a separate
        // settings object.
        QCOMPARE(QSettings(IniPath(), QSettings::IniFormat).value("Configuration/Buf_FileName").toString(), target);
    }

    // Every key typed into an address stays and shows (letters as capitals), however long the
    // text; Save takes the whole text as one address or refuses it with its message, and the
    // ways out that save nothing write nothing.
    void bufferSaveTakesTheWholeTypedAddressOrRefusesIt()
    {
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        QByteArray image;
        for (int i = 0; i < 0x2000; ++i)
            image.append(static_cast<char>(i * 13 + 5));
        // The buffer is filled without a load, so the end address of each round comes from the
        // keys typed, not from a file's size.
        Fill(image);
        struct Typed {
            const char* keys;
            int end; // the last byte saved; -1: refused
        };
        // clang-format off
        const Typed typed[] = {
            {"0X000001000", 0x1000}, {"0x00000000010", 0x10}, {"0x10", 0x10}, {" 0X10", 0x10}, {"10h", 0x10},
            {"1000", 0x1000},        {"0X10G", -1},           {"12-34", -1},  {"0X1000000000", -1},
            {"1 0", -1},             {"0X", -1},
        };
        // clang-format on
        enum Way { SaveButton, TabThenSave, EnterThenSave, Cancel, Escape };
        const std::pair<Way, const char*> ways[] = {{SaveButton, "Save"},
                                                    {TabThenSave, "Tab, then Save"},
                                                    {EnterThenSave, "Enter, then Save"},
                                                    {Cancel, "Cancel"},
                                                    {Escape, "Escape"}};
        // Numbers the target files, so that a file left by an earlier round cannot pass for the
        // result of a later one. The 11 texts and 5 ways make 55 rounds.
        int n = 0;
        for (const Typed& t : typed) {
            for (const auto& entry : ways) {
                // named apart: a lambda below takes the way, which a structured binding may not give it
                const Way way = entry.first;
                const char* const wayName = entry.second;
                const QString label =
                    QStringLiteral("'%1' by %2").arg(QString::fromLatin1(t.keys), QString::fromLatin1(wayName));
                const QString target = m_dir.path() + QStringLiteral("/typed%1.bin").arg(++n);
                m_prompts.Clear();
                QString shown;
                bool stayed = false;
                testsupport::WhenModal("d192", [&](QWidget* dialog) {
                    qobject_cast<QAbstractButton*>(Child(dialog, "c1178"))->click();
                    qobject_cast<QLineEdit*>(Child(dialog, "c1177"))->setText(target);
                    auto* end = qobject_cast<QLineEdit*>(Child(dialog, "c1172"));
                    end->setFocus();
                    end->selectAll();
                    QTest::keyClicks(end, QString::fromLatin1(t.keys));
                    // Taken before the field is left or the dialog closed, so it is the text as
                    // the keys alone made it.
                    shown = end->text();
                    auto* save = qobject_cast<QAbstractButton*>(Child(dialog, "c1182"));
                    switch (way) {
                    case SaveButton: QTest::mouseClick(save, Qt::LeftButton); break;
                    case TabThenSave:
                        QTest::keyClick(end, Qt::Key_Tab);
                        QTest::mouseClick(save, Qt::LeftButton);
                        break;
                    // Return in the field must neither save nor close by itself in a way that
                    // changes the outcome: the result has to match a plain click on Save.
                    case EnterThenSave:
                        QTest::keyClick(end, Qt::Key_Return);
                        QTest::mouseClick(save, Qt::LeftButton);
                        break;
                    case Cancel:
                        QTest::mouseClick(qobject_cast<QAbstractButton*>(Child(dialog, "c2")), Qt::LeftButton);
                        break;
                    case Escape: QTest::keyClick(end, Qt::Key_Escape); break;
                    }
                    // A refused save leaves the dialog open. The handler then has to close it, or
                    // trigger() would not return and the test would hang.
                    stayed = dialog->isVisible();
                    if (stayed)
                        qobject_cast<QDialog*>(dialog)->reject();
                });
                frame->findChild<QAction*>("a32951")->trigger();
                QVERIFY2(shown == QString::fromLatin1(t.keys).toUpper(), qPrintable(label + ": " + shown));
                // Looks for this one message among the prompts, because leaving the end field can
                // add notices of its own, as the next test shows.
                const bool refusedHere = PromptTexts().contains("Invalid Address!!!");
                // Leaving without saving must close the dialog without this message even when the
                // typed text is not a valid address.
                if (way == Cancel || way == Escape) {
                    QVERIFY2(!stayed && !refusedHere && !QFile::exists(target), qPrintable(label));
                } else if (t.end < 0) {
                    QVERIFY2(stayed && refusedHere && !QFile::exists(target), qPrintable(label));
                } else {
                    QVERIFY2(!stayed && !refusedHere, qPrintable(label + ": " + PromptTexts().join('|')));
                    // The end is inclusive: "10h" is 0x10 and saves 17 bytes, offsets 0 to 0x10.
                    QVERIFY2(Read(target) == image.left(t.end + 1), qPrintable(label));
                }
            }
        }
    }

    // Leaving the end field points at a start or end text that Save would refuse, and at no
    // other: a small "0x" and blanks around the text are read as the address they write.
    void bufferSaveWarnsOnlyOnWhatItsReaderRefuses_data()
    {
        QTest::addColumn<int>("cpuType");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("notices");
        const QString startNotice = QStringLiteral("Attach front of 0X, Attach behind of..");
        const QString endNotice = QStringLiteral("Attach 0X of front, Attach H of behind..");
        // An empty start tells the test to leave both fields as the dialog filled them, so this
        // row checks that the defaults raise no notice.
        QTest::newRow("C240 defaults") << 2 << QString() << QString() << QStringList();
        QTest::newRow("small 0x") << 0 << "0x1000"
                                  << "0x2000" << QStringList();
        QTest::newRow("blank in front") << 0 << " 0X10"
                                        << " 0X20 " << QStringList();
        QTest::newRow("H behind, digits alone") << 0 << "10H"
                                                << "1000" << QStringList();
        QTest::newRow("a start not one number") << 0 << "12-34"
                                                << "0X20" << QStringList{startNotice};
        QTest::newRow("an end not one number") << 0 << "0X10"
                                               << "0X10G" << QStringList{endNotice};
        // 0X100000000 is the first value that needs more than 32 bits. With both fields refused,
        // the notice for the start comes first.
        QTest::newRow("both past 32 bits") << 0 << "0X100000000"
                                           << "100000000H" << QStringList{startNotice, endNotice};
    }

    void bufferSaveWarnsOnlyOnWhatItsReaderRefuses()
    {
        QFETCH(int, cpuType);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, notices);
        CMainFrame* frame = Start(cpuType);
        QVERIFY(frame);
        m_prompts.Clear();
        QStringList shown;
        testsupport::WhenModal("d192", [&](QWidget* dialog) {
            auto* startEdit = qobject_cast<QLineEdit*>(Child(dialog, "c1171"));
            auto* endEdit = qobject_cast<QLineEdit*>(Child(dialog, "c1172"));
            if (!start.isEmpty()) {
                startEdit->setText(start);
                endEdit->setText(end);
            }
            endEdit->setFocus();
            // Tab moves the focus out of the end field, and that is what starts the check of both
            // texts.
            QTest::keyClick(endEdit, Qt::Key_Tab);
            // Recorded while the dialog is still open, so that only prompts raised by leaving the
            // field are counted.
            shown = PromptTexts();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        frame->findChild<QAction*>("a32951")->trigger();
        QCOMPARE(shown, notices);
    }

    void bufferSaveWritesTheDumpAndRefusesABadRange()
    {
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        // The fifth byte is a zero, which lets the dump show how bytes without a character are
        // written.
        Fill(QByteArray::fromHex("4142434400"));
        const QString target = m_dir.path() + "/dump.txt";
        testsupport::WhenModal("d192", [&](QWidget* dialog) {
            auto* end = qobject_cast<QLineEdit*>(Child(dialog, "c1172"));
            qobject_cast<QLineEdit*>(Child(dialog, "c1177"))->setText(target);
            // Past the buffer, and texts that are not one address (the front of "0X10G" would do).
            for (const char* refused : {"0X200000", "0X10G", "16-1", "0X100000010"}) {
                // Cleared on each pass, because the check expects exactly one message. The dialog
                // stays open after every refusal, and the same one takes the next text. The last
                // text would be a valid 0x10 if only its low 32 bits were kept.
                m_prompts.Clear();
                end->setText(refused);
                qobject_cast<QAbstractButton*>(Child(dialog, "c1182"))->click();
                QCOMPARE(PromptTexts(), QStringList{"Invalid Address!!!"});
                QVERIFY(!QFile::exists(target));
            }
            // The end 0x10 is inclusive, so 17 bytes are dumped: one full line of 16 and a second
            // line with a single byte.
            end->setText("0X10");
            qobject_cast<QAbstractButton*>(Child(dialog, "c1182"))->click();
        });
        CBufEditFrame* editor = Editor();
        // The dump follows the editor's view mode, so two-byte cells must be chosen before the
        // dialog opens.
        editor->View()->SetViewMode(1);
        frame->findChild<QAction*>("a32951")->trigger();
        const QByteArray dump = Read(target);
        const QList<QByteArray> lines = dump.split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest
        // The two bytes of a cell are swapped in the digits and in the text alike: 41 42 becomes
        // 4241 and "BA". The carriage return remains because the lines were split at the line feed
        // only.
        QCOMPARE(lines.at(0), QByteArray("000000  4241 4443 FF00 FFFF FFFF FFFF FFFF FFFF BADC............\r"));
    }

    void romBootFilesSplitTheLoadedTableIntoAFolderWithAPoint()
    {
        CMainFrame* frame = Start(0);
        QVERIFY(frame);
        CoffBuilder coff;
        std::vector<std::uint8_t> text;
        for (std::uint32_t i = 0; i < 4; ++i)
            CoffBuilder::Put32(text, 0x11223344U + i);
        coff.sections = {{".text", 0x1000, 0x1000, text, 0}};
        const QString coffPath = Write("rom.out", Bytes(coff.Build()));
        // The point in the folder name checks that the chip number goes in front of the file's
        // extension and not at the first point of the path.
        QDir(m_dir.path()).mkpath("v1.2");
        const QString output = m_dir.path() + "/v1.2/rom.bin";

        testsupport::WhenModal("d196", [&](QWidget* dialog) {
            // Loading before a boot type is chosen is refused with a message that asks for the
            // type.
            qobject_cast<QAbstractButton*>(Child(dialog, "c1221"))->click();
            QCOMPARE(PromptTexts(), QStringList{"원하는 ROM Boot Type을 설정하십시요."});
            qobject_cast<QRadioButton*>(Child(dialog, "c1208"))->setChecked(true);
            qobject_cast<QLineEdit*>(Child(dialog, "c1000"))->setText(coffPath);
            qobject_cast<QLineEdit*>(Child(dialog, "c1001"))->setText(output);
            // With type and file names set but nothing loaded yet, the dialog asks for the COFF
            // file to be loaded into the buffer first. It stays open, so the two clicks below can
            // do the steps in the right order.
            qobject_cast<QAbstractButton*>(Child(dialog, "c1"))->click(); // before Load
            QCOMPARE(PromptTexts().last(), QStringLiteral("선택한 Coff File를 Buffer에\r\nLoad하십시요."));
            qobject_cast<QAbstractButton*>(Child(dialog, "c1221"))->click();
            qobject_cast<QAbstractButton*>(Child(dialog, "c1"))->click();
        });
        frame->findChild<QAction*>("a32961")->trigger();
        const std::uint32_t n = frame->State().FileSize();
        QVERIFY(n > 0);
        QCOMPARE(n % 4, 0U);
        // The table is dealt out byte by byte to four files: rom1.bin gets offsets 0, 4, 8 and so
        // on, rom2.bin gets 1, 5, 9, up to rom4.bin.
        for (int chip = 0; chip < 4; ++chip) {
            QByteArray expected;
            for (std::uint32_t i = 0; i < n; i += 4)
                expected.append(static_cast<char>(Buffer()[i + static_cast<std::uint32_t>(chip)]));
            QCOMPARE(Read(m_dir.path() + QStringLiteral("/v1.2/rom%1.bin").arg(chip + 1)), expected);
        }
        // The loop compares the files with the same buffer they were written from. These fixed
        // bytes, from offsets 0 and 4, also tie down the content of the table.
        QCOMPARE(Read(m_dir.path() + "/v1.2/rom1.bin").left(2), QByteArray::fromHex("0878"));
        // This is the name that would come out if the path were split at its first point: "v1",
        // the number 1 and ".bin".
        QVERIFY(!QFile::exists(m_dir.path() + "/v11.bin"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BufferWidgetsTest)
#include "BufferWidgetsTest.moc"
