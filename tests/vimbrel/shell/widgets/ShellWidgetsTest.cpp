/*
 * Runs the main window against a simulated board and checks what a user or a later start would
 * find: status panes, toolbar and menu items, prompts, the INI profile and the words in the
 * board's flash. A test first writes the profile entries it needs, then calls Start, which
 * prepares the board and launches the program, and then acts through menu actions or the program's
 * own methods. The fixture supplies the profile, board, clock and recorded prompts. Board work
 * runs beside the test, so its results are awaited with the QTRY macros, and the background status
 * poll is quieted where it could get in a command's way.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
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
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "CoffBuilder.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMainToolBar.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using platform::PromptAnswer;

// The fixture is a private base, so the slots can use its helpers and members such as m_app,
// m_board and m_prompts directly. init resets the profile before a test and cleanup tears the
// program down after it, also when a check has failed half-way.
class ShellWidgetsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    // A test whose command or closing must find the board idle asks for a quiet status poll.
    CMainFrame* Start(boardsim::BoardConfig config = {}, bool quietStatusPoll = false)
    {
        // The board is fully set up before StartApp, because the status poll may reach for it as
        // soon as the program runs. Its accesses and the 300 ms erase belong to simulated time,
        // kept on the fixture's fake clock.
        boardsim::SimBoard& board = NewBoard(config);
        board.ChargeOnFakeClock(m_clock.get(), std::chrono::microseconds(1));
        board.Flash().SetEraseDuration(platform::Millis(300));
        return StartApp({.quietStatusPoll = quietStatusPoll});
    }

    // A C32 boot table of `words` data words in a file of the temporary folder.
    QString WriteBootTable(const QString& name, int words)
    {
        QByteArray bytes;
        // Lowest byte first: 0xF0418 is stored as 18 04 0F 00. Shifting the value rather than
        // copying its memory gives the same file on any host.
        const auto word = [&bytes](quint32 value) {
            for (int i = 0; i < 4; ++i)
                bytes.append(static_cast<char>(value >> (8 * i)));
        };
        // Seven header words come before the data; the fifth is the number of data words. Tests
        // that look for a data word in the flash have to skip these seven.
        for (const quint32 header : {8U, 0x58U, 0xF0418U, 0xF0458U, static_cast<quint32>(words), 0x809C00U, 0U})
            word(header);
        // The values differ from word to word, so a shifted or repeated block shows up in a
        // comparison: word 0 is A5000000, word 1 is A5010203, word 2 is A5020406.
        for (int i = 0; i < words; ++i)
            word(0xA5000000U + static_cast<quint32>(i) * 0x10203U);
        // The closing zero word makes the file words + 8 words long in all, header included.
        word(0);
        return Write(name, bytes);
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    void firstStartWritesTheProfileAndShowsTheDefaults()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QCOMPARE(frame->GetBufferSize(), 0x100000);
        QCOMPARE(frame->GetFlashSize(), 0x1F000U);
        QCOMPARE(frame->Pane(59146)->text(), QStringLiteral("TMS-32:Boot1"));
        QCOMPARE(frame->Pane(59147)->text(), QStringLiteral("AM29F010"));
        QVERIFY(m_app->BufferEditorOpen && m_app->BufferEditorFrame);
        QVERIFY(m_app->MessageWindowCreated && m_app->MessageFrame && !m_app->MessageFrame->isVisible());
        QSettings ini(IniPath(), QSettings::IniFormat);
        // toInt reads decimal text, so this also requires the strobe to be stored as a plain
        // number; a text such as "0xF0458" would give 0.
        QCOMPARE(ini.value("Configuration/STRB1").toInt(), 0xF0458);
        // The blank at the end is part of the key. Without it the lookup would ask for a different
        // entry.
        QVERIFY(ini.contains("Configuration/Tms240DisplayUpdateAddress "));
    }

    void secondInstanceEndsSilently()
    {
        QVERIFY(Start());
        // The second program gets a board of its own, so it cannot fail over the first one's
        // hardware. The objects are declared in the order they depend on each other and are
        // destroyed in reverse: the program first, then the ports, then the board.
        boardsim::SimBoard other({});
        boardsim::SimPortProvider ports(other);
        CVimbrelApp second(ports);
        // A refused start returns false, creates no main window and shows no prompt; the first
        // program stays up and is torn down by cleanup.
        QVERIFY(!second.InitInstance({"vimbrel", "--no-splash"}));
        QVERIFY(!second.MainFrame());
        QVERIFY(m_prompts.Shown().empty());
    }

    void toolbarShowsTheButtonsOfTheCpuType_data()
    {
        QTest::addColumn<int>("cpu");
        QTest::newRow("C31/C33") << 0;
        QTest::newRow("C32") << 1;
        QTest::newRow("C240") << 2;
    }

    void toolbarShowsTheButtonsOfTheCpuType()
    {
        QFETCH(int, cpu);
        // Has to come before Start, which brings up the toolbar for the CPU type found in the
        // profile.
        WriteIni("Configuration/CPUType", cpu);
        CMainFrame* frame = Start({}, true);
        QVERIFY(frame);
        const QStringList visible = VisibleToolButtons(frame);
        QAction* arrow = frame->MainToolBar()->DropArrowAction();
        // Types 0 and 1 share one set of three buttons and have no drop-down arrow. The list is
        // compared whole, so an extra button or another order fails too; the checks further down
        // are for type 2 alone.
        if (cpu < 2) {
            QCOMPARE(visible, (QStringList{"t32852", "t32820", "t32817"}));
            QVERIFY(!arrow->isVisible());
            return;
        }
        QVERIFY(arrow->isVisible());
        for (const char* id : {"t32932", "t32949", "t32802", "t32808", "t32804"})
            QVERIFY2(visible.contains(id), id);
        QVERIFY(!visible.contains("t32933"));
        frame->UpdateCommandStates();
        // An action the toolbar does not hold passes; one it does hold must be disabled after
        // UpdateCommandStates.
        for (const char* id : {"t32802", "t32808"})
            QVERIFY2(!frame->MainToolBar()->findChild<QAction*>(id) || !frame->findChild<QAction*>(id)->isEnabled(),
                     id);
        QVERIFY(frame->Action(32957)->isEnabled());
        QVERIFY(frame->Action(32926)->isChecked());
        QVERIFY(!frame->Action(32927)->isChecked());
        QCOMPARE(frame->Pane(59146)->text(), QStringLiteral("TMS-240"));
    }

    void recentFileItemsFollowTheListAndShortenLongPaths()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The items are not refreshed by AddRecentFile as far as this test relies on it: it
        // rebuilds them by hand before each look at the menu. Items are told apart from the other
        // File entries by their "recent" property.
        frame->RebuildRecentFileItems();
        QList<QAction*> items;
        for (QAction* action : frame->FileMenu()->actions())
            if (action->property("recent").toBool())
                items << action;
        // An empty list still gives one item, a disabled placeholder, rather than none.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->text(), QStringLiteral("최근 파일"));
        QVERIFY(!items[0]->isEnabled());

        m_app->AddRecentFile("/data/short.bin");
        m_app->AddRecentFile("/data/images/board12345.bin"); // 27 characters
        frame->RebuildRecentFileItems();
        QStringList labels;
        for (QAction* action : frame->FileMenu()->actions())
            if (action->property("recent").toBool())
                labels << action->text();
        // The newest file comes first. The path of 27 characters is cut to its last 20 behind
        // three dots, which gives 23; the path of 15 characters stays whole.
        QCOMPARE(labels, (QStringList{"...mages/board12345.bin", "/data/short.bin"}));
    }

    void configurationParsesHexAndAsksForARestartOnce()
    {
        // Both values lie outside what the dialog offers: further down the slider shows 9 for the
        // speed of 14, and after OK the port of 2 has become 0.
        WriteIni("Configuration/PortSpeed", 14);
        WriteIni("Configuration/Port", 2);
        CMainFrame* frame = Start({}, true);
        QVERIFY(frame);
        // The timer is started first and fires in the event loop of the modal dialog that
        // OnConfiguration opens. It fills in the fields and clicks c1 for OK or c2 for Cancel,
        // which lets OnConfiguration return. A failed check inside it returns from the callback,
        // not from the test.
        const auto runDialog = [frame](std::function<void(QDialog*)> fill, bool ok) {
            QTimer::singleShot(0, [fill, ok] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QCOMPARE(dialog->objectName(), QStringLiteral("d146"));
                fill(dialog);
                QTest::mouseClick(dialog->findChild<QPushButton*>(ok ? "c1" : "c2"), Qt::LeftButton);
            });
            frame->OnConfiguration();
        };
        // One is a reference, the other a copy: settings follows the program's live values, while
        // before keeps the state from the opening of the dialog for comparison.
        const vimbrel::Settings& settings = frame->State().GetSettings();
        const vimbrel::Settings before = settings;
        runDialog(
            [&](QDialog* dialog) {
                QCOMPARE(dialog->findChild<QSlider*>("c1057")->value(), 9);
                QCOMPARE(dialog->findChild<QLineEdit*>("c1069")->text(), QStringLiteral("000F0418"));
                QCOMPARE(dialog->findChild<QRadioButton*>("c1059")->text(), QStringLiteral("Boot2 (INT1 : 0x810000)"));
                // Leading blanks, an 0x in front and small letters are accepted: this text becomes
                // 0x5A.
                dialog->findChild<QLineEdit*>("c1070")->setText("  0x5a");
                dialog->findChild<QRadioButton*>("c1060")->setChecked(true);
                dialog->findChild<QComboBox*>("c1222")->setCurrentIndex(1);
                // A strobe text that is not one number of 32 bits keeps the dialog open and
                // applies nothing: not 0 for "G58", not all ones for "123456789".
                for (const char* refused : {"G58", "123456789"}) {
                    // The other fields have been changed by now, so this also shows that one bad
                    // strobe holds back the valid changes to speed, boot type and IOSTRB. Nothing
                    // is applied field by field.
                    dialog->findChild<QLineEdit*>("c1069")->setText(refused);
                    QTest::mouseClick(dialog->findChild<QPushButton*>("c1"), Qt::LeftButton);
                    QVERIFY(dialog->isVisible());
                    QCOMPARE(
                        PromptTexts().last(),
                        QStringLiteral(
                            "STRB0 takes one hexadecimal number from 0 to FFFFFFFF (0X in front or H behind allowed)."));
                    QCOMPARE(settings.strb0, before.strb0);
                    QCOMPARE(settings.iostrb, before.iostrb);
                    QCOMPARE(settings.portSpeed, before.portSpeed);
                    QCOMPARE(settings.bootType, before.bootType);
                }
                dialog->findChild<QLineEdit*>("c1069")->setText("58H");
                // The largest value a strobe can take; one more digit would be refused like the
                // nine digits above.
                dialog->findChild<QLineEdit*>("c1003")->setText("FFFFFFFF");
            },
            true);
        QCOMPARE(settings.iostrb, 0x5AU);
        QCOMPARE(settings.strb0, 0x58U);
        QCOMPARE(settings.strb1, 0xFFFFFFFFU);
        QCOMPARE(settings.portSpeed, std::uint8_t(9));
        QCOMPARE(settings.port, std::uint8_t(0));
        QCOMPARE(settings.bootType, 2);
        QCOMPARE(frame->Pane(59147)->text(), QStringLiteral("AM29F040"));
        QCOMPARE(frame->Pane(59146)->text(), QStringLiteral("TMS-32:Boot3"));
        // The flash size follows the chosen chip at once, but the buffer keeps its size for this
        // run. The new buffer size of 0x400000 reaches the profile when the frame closes, which is
        // why the restart is asked for.
        QCOMPARE(frame->GetFlashSize(), 0x80000U);
        QCOMPARE(frame->GetBufferSize(), 0x100000);
        QCOMPARE(PromptTexts().last(), QStringLiteral("Restart Program of apply for new Setting."));
        // Two prompts for the refused strobe texts and one for the restart.
        QCOMPARE(PromptTexts().size(), 3);

        // Again: the request is recorded already; Cancel changes nothing.
        runDialog([](QDialog*) {}, true);
        // The text 77 would be a valid strobe, so an unchanged 0x5A can be put down to Cancel.
        runDialog([](QDialog* dialog) { dialog->findChild<QLineEdit*>("c1070")->setText("77"); }, false);
        QCOMPARE(PromptTexts().size(), 3);
        QCOMPARE(frame->State().GetSettings().iostrb, 0x5AU);
        frame->close();
        // Opened after close(), because the checks below look at what closing has left in the
        // file.
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Configuration/BufferSize").toInt(), 0x400000);
        QCOMPARE(ini.value("Configuration/Port").toInt(), 0);
    }

    void statusPollShowsPodAndPower_data()
    {
        QTest::addColumn<int>("pod");
        QTest::addColumn<bool>("powered");
        QTest::addColumn<QString>("text");
        // The texts are compared exactly, blanks included; all four are nine characters long.
        QTest::newRow("no POD") << int(boardsim::PodKind::None) << true << " No POD  ";
        QTest::newRow("power off") << int(boardsim::PodKind::Pod20) << false << "POWER OFF";
        QTest::newRow("POD1.0") << int(boardsim::PodKind::Pod10) << true << "POD1.0 OK";
        QTest::newRow("POD2.0") << int(boardsim::PodKind::Pod20) << true << "POD2.0 OK";
    }

    void statusPollShowsPodAndPower()
    {
        QFETCH(int, pod);
        QFETCH(bool, powered);
        QFETCH(QString, text);
        // The poll is left running here, as it is what fills the pane; QTRY_COMPARE keeps the
        // event loop turning until it has.
        CMainFrame* frame = Start({.pod = static_cast<boardsim::PodKind>(pod), .powered = powered});
        QVERIFY(frame);
        QTRY_COMPARE(frame->Pane(59143)->text(), text);
        if (pod == int(boardsim::PodKind::None)) {
            // The poll has spoken; the command must not find it holding the board.
            vimbrel_testing::QuietStatusPoll(*m_app);
            frame->OnFlashWriteVerify();
            QCOMPARE(PromptTexts(), QStringList{"No POD!"});
        }
    }

    void flashWriteRunsOnTheBoardThreadAndRefusesASecondCommand()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QTRY_COMPARE(frame->Pane(59143)->text(), QStringLiteral("POD2.0 OK"));
        // The poll has found the POD; the flash write must not find it holding the board.
        vimbrel_testing::QuietStatusPoll(*m_app);
        // The file has 7 header words, 3000 data words and a closing zero: 3008 words, or BC0 in
        // hexadecimal, which is the size the pane shows.
        m_app->LoadImage(WriteBootTable("image.bin", 3000));
        QCOMPARE(frame->Pane(59145)->text(), QStringLiteral("size:    BC0H"));
        QVERIFY(frame->State().BootImage());
        // trigger() returns with the job still running, so the checks that follow see the busy
        // state: the command is disabled and a second one is turned away.
        frame->Action(32820)->trigger();
        QVERIFY(frame->IsBoardBusy());
        QVERIFY(!frame->Action(32820)->isEnabled());
        // Read once the job has begun; the later comparison proves that the board was still being
        // worked on after this point.
        const std::uint64_t before = m_board->AccessCount();
        frame->OnBoardReset();    // refused while the flash write runs
        m_app->PollBoardStatus(); // skipped
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 30000);
        // The whole list is compared, so it also shows that the refused reset added no prompt of
        // its own.
        QCOMPARE(PromptTexts(), (QStringList{"Continue Flash Write & Verify", "Flash Write & Verify Succeeded"}));
        QVERIFY(m_board->AccessCount() > before);
        QTRY_VERIFY(frame->Action(32820)->isEnabled());
        // Samples words 0, 997, 1994 and 2991 rather than all 3000. The table starts at flash
        // address 0x1000 and its data seven words later, so word 0 is at 0x101C and word 997 at
        // 0x1FB0.
        for (int i = 0; i < 3000; i += 997)
            QCOMPARE(m_board->FlashWord(0x1000 + 4 * (7 + static_cast<std::uint32_t>(i))),
                     0xA5000000U + static_cast<quint32>(i) * 0x10203U);
    }

    // The user asked for the file on disk: when it no longer loads, the old buffer is not
    // what they want on the flash.
    void flashWriteEndsWhenTheFileReadAgainIsDamaged()
    {
        CMainFrame* frame = Start({}, true);
        QVERIFY(frame);
        // The last byte of a record is the complement of the sum of the others: 05+00+10+AB+CD is
        // 18D, and the complement of 8D is 72. For the record added below the sum is 18F, so 70
        // would be right and its 00 fails.
        const QString path = Write("program.s19", "S1050010ABCD72\nS9030000FC\n");
        m_app->LoadImage(path);
        QVERIFY(frame->State().FileSize() > 0);
        const std::uint32_t size = frame->State().FileSize();
        // Changed on disk (one record more) with a wrong checksum in its second line.
        Write("program.s19", "S1050010ABCD72\nS1050012ABCD00\nS9030000FC\n");
        // Clears what loading may have shown, so that the list compared below holds the prompts of
        // the flash write alone.
        m_prompts.Clear();
        frame->OnFlashWrite();
        QCOMPARE(PromptTexts(),
                 (QStringList{"Update COFF File.\n\nAgain Read Buffer?", "Check Sum Error at line 2 !!!"}));
        QVERIFY(!frame->IsBoardBusy());
        // The failed reading leaves the size of the first load in place, and the erased value
        // FFFFFFFF at the start of the flash shows that nothing was written.
        QCOMPARE(frame->State().FileSize(), size);
        QCOMPARE(m_board->FlashWord(0x1000), 0xFFFFFFFFU);
    }

    // A COFF file written over by text reads as a general binary: Flash Write, asked to read the
    // changed file again, ends there with nothing written, the program loaded before in the buffer.
    void flashWriteEndsWhenTheFileReadAgainIsAnotherFormat()
    {
        CMainFrame* frame = Start({}, true);
        QVERIFY(frame);
        vimbrel::test::CoffBuilder coff;
        std::vector<std::uint8_t> code;
        // Four words, 0C800000 to 0C800003, make up the one section of a small COFF program that
        // loads as a boot image.
        for (std::uint32_t i = 0; i < 4; ++i)
            vimbrel::test::CoffBuilder::Put32(code, 0x0C800000 + i);
        coff.sections = {{".text", 0x1000, 0x1000, code, 0}};
        const std::vector<std::uint8_t> built = coff.Build();
        const QString path = Write("program.out", QByteArray(reinterpret_cast<const char*>(built.data()),
                                                             static_cast<qsizetype>(built.size())));
        m_app->LoadImage(path);
        QVERIFY(frame->State().BootImage());
        const std::uint32_t size = frame->State().FileSize();
        QVERIFY(size > 0);
        // A copy, since State().Buffer() is the program's live buffer and could not show a change
        // if compared with itself.
        const std::vector<std::uint8_t> buffer(frame->State().Buffer().begin(), frame->State().Buffer().end());
        Write("program.out", "re-reads OK");
        m_prompts.Clear();
        // Yes to reading the file again; a write question after it (the fault) is answered No,
        // so that a failure here ends without a board job.
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        m_prompts.QueueAnswer(PromptAnswer::No);
        m_prompts.QueueAnswer(PromptAnswer::No);
        frame->OnFlashWrite();
        QCOMPARE(PromptTexts(), (QStringList{"Update COFF File.\n\nAgain Read Buffer?",
                                             "Flash Write stopped: nothing was written.\n" + path +
                                                 " now reads as a general binary file, no longer as a COFF file as "
                                                 "when it was loaded; the buffer keeps that program."}));
        QVERIFY(!frame->IsBoardBusy());
        QCOMPARE(frame->State().FileSize(), size);
        QVERIFY(std::equal(buffer.begin(), buffer.end(), frame->State().Buffer().begin()));
        QCOMPARE(m_board->FlashWord(0x1000), 0xFFFFFFFFU);
        // The file is still one to open: it stays in the recent files.
        QCOMPARE(QSettings(IniPath(), QSettings::IniFormat).value("User Recent Files/File0").toString(), path);
    }

    void fileOpenKeepsAnAbsolutePathAndAFailedLoadChangesNothingElse()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        WriteBootTable("relative.bin", 4);
        const QString previous = QDir::currentPath();
        // The working folder belongs to the whole process, so it is put back right after the load.
        // From then on the stored path can only be right if it was made absolute while loading.
        QDir::setCurrent(m_dir.path());
        m_app->LoadImage("relative.bin");
        QDir::setCurrent(previous);
        const QString absolute = m_dir.path() + "/relative.bin";
        QCOMPARE(QString::fromStdString(frame->State().LoadedFile().path), absolute);
        QCOMPARE(QSettings(IniPath(), QSettings::IniFormat).value("User Recent Files/File0").toString(), absolute);
        QCOMPARE(frame->State().LoadCount(), 1);
        const QString pane = frame->Pane(59145)->text();

        const std::uint32_t size = frame->State().FileSize();
        // A file that cannot be opened costs one prompt and nothing else: size, path, pane text
        // and load count stay those of the first file.
        m_app->LoadImage(m_dir.path() + "/missing.bin");
        QCOMPARE(PromptTexts(), QStringList{"Can't Open File!!!"});
        QCOMPARE(frame->State().FileSize(), size);
        QCOMPARE(QString::fromStdString(frame->State().LoadedFile().path), absolute);
        QCOMPARE(frame->Pane(59145)->text(), pane);
        QCOMPARE(frame->State().LoadCount(), 1);
    }

    void closingMinimisedKeepsTheNormalPlacement()
    {
        CMainFrame* frame = Start({}, true);
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // Sets a known size and lets the event loop deliver it before the window is minimised;
        // otherwise the size measured below might not be the settled one.
        frame->resize(700, 500);
        QCoreApplication::processEvents();
        // The place saved is the frame's rectangle, window frame included.
        const QSize normal = frame->frameGeometry().size();
        frame->showMinimized();
        QCoreApplication::processEvents();
        frame->close();
        QSettings ini(IniPath(), QSettings::IniFormat);
        // The size from before showMinimized is expected, not that of the minimised window.
        QCOMPARE(ini.value("Configuration/CX").toInt(), normal.width());
        QCOMPARE(ini.value("Configuration/CY").toInt(), normal.height());
    }

    void viewCommandOpensMinimisesAndRestoresItsWindow()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        frame->Action(32771)->trigger();
        QVERIFY(m_app->DisassemblyOpen && m_app->DisassemblyFrame);
        // Kept in a local, because DisassemblyFrame is cleared once the window has closed.
        QMdiSubWindow* window = m_app->DisassemblyFrame;
        // The same command does three things by the state of its window: it opens a missing one,
        // minimises the active one and restores a minimised one. Making the window active here
        // sets up the second case.
        frame->MdiArea()->setActiveSubWindow(window);
        frame->Action(32771)->trigger();
        QVERIFY(window->isMinimized());
        frame->Action(32771)->trigger();
        QVERIFY(!window->isMinimized());
        window->close();
        QTRY_VERIFY(!m_app->DisassemblyOpen && !m_app->DisassemblyFrame);
    }
};

QTEST_MAIN(ShellWidgetsTest)
#include "ShellWidgetsTest.moc"
