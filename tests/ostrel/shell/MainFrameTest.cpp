/*
 * Runs the application's main window through complete sessions: a start from an argument list,
 * commands, file opens and a close, followed by checks on window state, the profile on disk and
 * the recorded prompts. Before each test init() removes the profile file and clears the prompt
 * record, and cleanup() tears the application down afterwards. Tests of stored values write the
 * profile before Start(); tests of persistence close the frame, read the profile back and often
 * start a second application over it. The temporary folder is shared by the whole run, so files
 * written by one test are still there for the next.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <memory>

#include "core/PromptService.h"
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/files/RdbFile.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CSplashScreen.h"
#include "ostrel/shell/widgets/CWorkspaceBar.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "qt/Profile.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"
#include "tests/ostrel/files/FileTestSupport.h"

using namespace ostrel;

// Names used here without a declaration, such as m_app, m_dir, m_prompts, StartApp() and
// IniPath(), come from the fixture base. QObject has to stay the first base because moc requires
// it. Qt Test runs the private slots as tests; the helpers sit in the plain private section so
// that they are not taken for tests.
class MainFrameTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

private:
    // Starts the application and gives the window time to be exposed. A non-empty extra list
    // replaces the default --no-splash instead of adding to it, so a test that passes a file and
    // wants no splash must repeat that argument.
    CMainFrame* Start(QStringList extra = {})
    {
        QStringList args{"ostrel"};
        args << (extra.isEmpty() ? QStringList{"--no-splash"} : extra);
        // A null frame goes back to the caller, so that the test can fail on its own QVERIFY
        // instead of crashing in the wait below.
        CMainFrame* frame = StartApp(args);
        if (!frame)
            return nullptr;
        (void)QTest::qWaitForWindowExposed(frame);
        return frame;
    }

    // Starts as the program does, from argv: each argument is the system's bytes.
    CMainFrame* StartFromArgv(std::vector<std::string> arguments)
    {
        m_app = std::make_unique<CProjectApp>();
        // The insertion must come before the pointers are gathered, since it moves the strings and
        // may reallocate the vector.
        arguments.insert(arguments.begin(), {"ostrel", "--no-splash"});
        std::vector<char*> argv;
        for (std::string& arg : arguments)
            argv.push_back(arg.data());
        // As in a real argv, a null pointer follows the last argument and is not counted: one file
        // argument gives a count of 3 and four entries in argv.
        argv.push_back(nullptr);
        if (!m_app->InitInstance(static_cast<int>(arguments.size()), argv.data()))
            return nullptr;
        CMainFrame* frame = m_app->MainFrame();
        (void)QTest::qWaitForWindowExposed(frame);
        return frame;
    }

    // The temporary folder as the system names it.
    std::string DirBytes() const { return QFile::encodeName(m_dir.path()).toStdString(); }

    // Closes a frame that is still visible before destroying the application, so the close
    // handling, which saves the profile, gets to run. A frame the test has already closed is not
    // closed again. With no application the call does nothing, so cleanup() can follow a test that
    // stopped by itself.
    void Stop()
    {
        if (m_app && m_app->MainFrame() && m_app->MainFrame()->isVisible())
            m_app->MainFrame()->close();
        m_app.reset();
    }

    // Reads one number from the profile file, the key being written as group/name. The unusual
    // fallback lets a test tell a missing key from a stored value, including a stored 0.
    int IniInt(const QString& key, int fallback = -12345)
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        return ini.value(key, fallback).toInt();
    }

private slots:
    // When this check fails Qt Test runs none of the tests, so they can rely on the profile set-up
    // having worked.
    void initTestCase() { QVERIFY(SetUpProfile()); }

    void cleanupTestCase()
    {
        // QTemporaryDir cannot remove a name that is not UTF-8: remove everything by its bytes
        std::error_code ec;
        // The error_code overload reports a failure in ec instead of throwing, and the result is
        // ignored: a leftover folder does not fail the run.
        std::filesystem::remove_all(DirBytes(), ec);
    }

    // Qt Test calls this before each test and before each data row, so a row never sees the
    // profile or the prompts of the row before it.
    void init()
    {
        QFile::remove(IniPath());
        m_prompts.Clear();
    }

    // This runs after a failed test too. A failing QVERIFY returns from the test function at once,
    // so the teardown cannot be left to the last lines of a test.
    void cleanup() { Stop(); }

    void firstStartWithAnEmptyProfile()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QCOMPARE(frame->windowTitle(), QString("MOLT4K Interface Software - ORVEX K&M Co. Ltd"));
        QCOMPARE(frame->LinkStatusText(), QString("OFFLINE"));
        QCOMPARE(frame->findChild<QLabel*>("c61216")->text(), QString("OFFLINE"));
        // The first size is also the lower limit of the window: the resize to 500 x 400 further
        // down leaves it at 790 x 580 or more, and those are the numbers saved at close.
        QCOMPARE(frame->size(), QSize(790, 580));
        QCOMPARE(frame->dockWidgetArea(frame->WorkspaceBar()), Qt::LeftDockWidgetArea);
        QCOMPARE(frame->WorkspaceBar()->windowTitle(), QString("RDB File Manager"));
        QVERIFY(frame->WorkspaceBar()->isVisible());
        QVERIFY(frame->Action(cmd::kViewWorkspace)->isChecked());
        // No fault-trip items until a source supports them.
        QVERIFY(!frame->ViewMenu()->actions().contains(frame->Action(cmd::kViewFaultTrip)));
        QVERIFY(!frame->DownloadMenu()->actions().contains(frame->Action(cmd::kDownloadFaultTrip)));
        // The menus drop the fault-trip action entirely, while the tool bar keeps its button and
        // hides it. That is why the widget can be looked up here and asked whether it is visible.
        QVERIFY(!frame->ToolBar()->widgetForAction(frame->Action(cmd::kViewFaultTrip))->isVisible());
        QVERIFY(frame->Action(cmd::kFileOpen)->isEnabled());
        QVERIFY(!frame->Action(cmd::kDownloadAll)->isEnabled());
        QCOMPARE(m_app->m_bStarted, 1);
        QVERIFY(m_app->m_strWorkDir.endsWith("/WORK/"));

        frame->resize(500, 400);
        QVERIFY(frame->width() >= 790 && frame->height() >= 580);

        // Closing writes the settings checked below, including the defaults of keys that no stored
        // value supplied.
        frame->close();
        QCOMPARE(IniInt("Settings/Width"), 790);
        QCOMPARE(IniInt("Settings/Height"), 580);
        QCOMPARE(IniInt("Settings/WinMinMax"), 1);
        // The window system may choose the position, so the test checks that the keys were written
        // and not which values they hold.
        QVERIFY(IniInt("Settings/Left") != -12345);
        QVERIFY(IniInt("Settings/Top") != -12345);
        QCOMPARE(IniInt("Main Window/List_CX"), 300);
        QCOMPARE(IniInt("Main Window/List_CY"), 200);
        // The stored number runs opposite to the key's name: 0 stands for a shown bar and 1 for a
        // hidden one, as the tests that hide the bar confirm.
        QCOMPARE(IniInt("Main Window/IsWorkspaceVisible"), 0);
        QCOMPARE(IniInt("Main Window/Sample_Number"), 12);
        QCOMPARE(IniInt("Main Window/Cycle_Number"), 10);
        QCOMPARE(IniInt("Main Window/Max_Value4"), 1000);
        QCOMPARE(IniInt("Main Window/Interval"), 3000);
        QCOMPARE(IniInt("Main Window/OnlineNumber"), 0);
    }

    void firstStartWritesTheSerialDevicesToTheProfile()
    {
        // The file must be absent at this point, otherwise the values read below could have been
        // left by an earlier run.
        QVERIFY(!QFile::exists(IniPath()));
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The profile is read while the frame is still open, so these values come from the start
        // itself and not from the saving at close. Device numbers begin at 1 and the port names at
        // 0, hence Device9 is /dev/ttyS8.
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Communication/Device1").toString(), QString("/dev/ttyS0"));
        QCOMPARE(ini.value("Communication/Device9").toString(), QString("/dev/ttyS8"));
        QCOMPARE(ini.value("Communication/Port").toInt(), 0);
        QCOMPARE(ini.value("Communication/BaudRate").toInt(), 19200);
    }

    // The control pads its specification text with NULs; the title shows it up to the first one.
    void nulPaddedSpecificationEndsTheTitleProperly()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The text is 15 characters long and goes into words 1 to 15, one character per word. Word
        // 0 and the words after the text stay zero and form the padding that the title must leave
        // out.
        std::vector<std::uint16_t> words(60, 0);
        const std::string text = "MOLT4K R38 800A";
        for (std::size_t i = 0; i < text.size(); ++i)
            words[i + 1] = static_cast<std::uint8_t>(text[i]);
        frame->Capability().UpdateOnlineIdentity(words);
        QVERIFY2(frame->windowTitle().endsWith("( MOLT4K R38 800A )"), qPrintable(frame->windowTitle()));
        QVERIFY(!frame->windowTitle().contains(QChar(0)));
        // the stored text keeps the bytes as received
        QCOMPARE(frame->Capability().Source(kSourceOnline).m_strSpec.size(), std::size_t(55));
    }

    // Qt appends a set display name to every window title: none is set, so titles stay exact.
    void windowTitlesCarryNoProgramName()
    {
        // Qt returns the application name as display name for as long as no display name is set.
        // The test therefore changes the application name and looks whether the display name
        // follows: one that had been set explicitly would still read "Ostrel" and not "probe".
        const QString before = QCoreApplication::applicationName();
        CProjectApp::NameApplication();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Ostrel"));
        QCoreApplication::setApplicationName("probe");
        const bool followsTheName = QGuiApplication::applicationDisplayName() == QString("probe");
        // The old name is put back before the check, because a failing QVERIFY returns immediately
        // and would leave "probe" in place for the tests that follow.
        QCoreApplication::setApplicationName(before);
        QVERIFY(followsTheName);
    }

    void placementComesBackAfterARestart()
    {
        CMainFrame* frame = Start();
        frame->setGeometry(3, 5, 795, 590);
        // The geometry is read back from the frame because the window system may adjust what was
        // asked for. The restart is compared with the place the window really had.
        const QRect placed = frame->geometry();
        frame->close();
        QCOMPARE(IniInt("Settings/Left"), placed.left());
        QCOMPARE(IniInt("Settings/Width"), 795);
        // The first application must be gone before the second starts. Its settings are already on
        // disk through the close() above, so this is a true reload from the profile.
        Stop();
        frame = Start();
        QCOMPARE(frame->geometry(), placed);
    }

    void maximisedCloseRestoresMaximised()
    {
        CMainFrame* frame = Start();
        frame->showMaximized();
        // Maximising is carried out by the window system and may take a few turns of the event
        // loop, so the state is polled. Closing earlier could save the normal state instead of the
        // 3 expected below.
        QTRY_VERIFY(frame->isMaximized());
        frame->close();
        QCOMPARE(IniInt("Settings/WinMinMax"), 3);
        Stop();
        frame = Start();
        QTRY_VERIFY(frame->isMaximized());
    }

    void placementOffEveryScreenIsClampedOntoIt()
    {
        {
            // The inner scope ends the life of this profile object before the application opens
            // the same file.
            platform::Profile profile(IniPath());
            profile.WriteInt("Settings", "Left", 5000);
            profile.WriteInt("Settings", "Top", -3000);
            profile.WriteInt("Settings", "Width", 100);
        }
        CMainFrame* frame = Start();
        const QRect screen = frame->screen()->availableGeometry();
        QVERIFY(screen.intersects(frame->geometry()));
        QVERIFY(frame->geometry().top() >= screen.top());
        // The stored width of 100 is below the minimum and comes back as 790, so the size is
        // corrected along with the position.
        QCOMPARE(frame->width(), 790);
    }

    // A damaged profile: a size far beyond the screen and a position at the end of the int range.
    void damagedPlacementIsClampedToTheScreen_data()
    {
        // Qt Test pairs a slot ending in _data with the test of the same name and runs that test
        // once for each row.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("size");
        QTest::newRow("huge size") << 10 << 10 << 100000;
        // The values lie 647 below the largest 32-bit int, so adding left and width, or top and
        // height, does not fit in an int. Clamping that relied on such a sum would go wrong here.
        QTest::newRow("left near INT_MAX") << 2147483000 << 2147483000 << 2147483000;
        // This row combines a position close to the smallest int with a negative size, which has
        // to be raised to the minimum.
        QTest::newRow("left near INT_MIN") << -2147483000 << -2147483000 << -5;
    }

    void damagedPlacementIsClampedToTheScreen()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, size);
        {
            platform::Profile profile(IniPath());
            profile.WriteInt("Settings", "Left", left);
            profile.WriteInt("Settings", "Top", top);
            profile.WriteInt("Settings", "Width", size);
            profile.WriteInt("Settings", "Height", size);
        }
        CMainFrame* frame = Start();
        QVERIFY(frame);
        const QRect screen = frame->screen()->availableGeometry();
        const QRect placed = frame->geometry();
        // The minimum size takes precedence over the screen: on a screen 640 wide the limit is
        // still max(790, 640) = 790. Where the screen is larger, its own size is the limit.
        QVERIFY2(placed.width() <= std::max(790, screen.width()) && placed.height() <= std::max(580, screen.height()),
                 qPrintable(QString("%1x%2").arg(placed.width()).arg(placed.height())));
        QVERIFY(placed.width() >= 790 && placed.height() >= 580);
        QVERIFY(screen.intersects(placed));
    }

    void hiddenWorkspaceStaysHiddenNextTime()
    {
        CMainFrame* frame = Start();
        frame->Action(cmd::kViewWorkspace)->trigger();
        // isHidden() tells that the bar itself was hidden, whereas isVisible() also depends on the
        // windows around it.
        QVERIFY(frame->WorkspaceBar()->isHidden());
        QVERIFY(!frame->Action(cmd::kViewWorkspace)->isChecked());
        frame->close();
        QCOMPARE(IniInt("Main Window/IsWorkspaceVisible"), 1);
        Stop();
        frame = Start();
        QVERIFY(frame->WorkspaceBar()->isHidden());
        // The command has to work from the restored hidden state too, so one trigger after the
        // restart must bring the bar back.
        frame->Action(cmd::kViewWorkspace)->trigger();
        QVERIFY(frame->WorkspaceBar()->isVisible());
    }

    void closingTheBarItselfUnchecksWorkSpace()
    {
        CMainFrame* frame = Start();
        frame->WorkspaceBar()->close();
        frame->UpdateCommandStates();
        QVERIFY(!frame->Action(cmd::kViewWorkspace)->isChecked());
        frame->close();
        QCOMPARE(IniInt("Main Window/IsWorkspaceVisible"), 1);
    }

    // Nothing looks at the commands on a clock: each state is right as soon as what it depends
    // on changed, the files opened from the tree or the command line and the bars hidden by their
    // own controls included, with no menu opened in between.
    void commandStatesFollowWhatTheyDependOnWithoutAClock()
    {
        CMainFrame* frame = Start();
        // Looks at every timer below the frame and rejects those that are running and repeat.
        // Inactive and single-shot timers are allowed, since they do not poll.
        for (const QTimer* timer : frame->findChildren<QTimer*>())
            QVERIFY2(!timer->isActive() || timer->isSingleShot(), qPrintable(timer->objectName()));
        QVERIFY(frame->Action(cmd::kViewWorkspace)->isChecked());
        QVERIFY(frame->Action(cmd::kToolBar)->isChecked());
        // These three commands need an open file, so they begin disabled. The setting file enables
        // the first two below, and the RDB file enables the system status view.
        for (const int id : {cmd::kProtectionSetup, cmd::kSettingSave, cmd::kViewSystemStatus})
            QVERIFY2(!frame->Action(id)->isEnabled(), qPrintable(QString::number(id)));

        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000";
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString sys = m_dir.filePath("WORK/STATES.SYS");
        // The file is written through a separate image object, which leaves the application's own
        // image alone until OpenSysFile() loads it.
        ostrel::CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(sys.toStdString(), ostrel::kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        QVERIFY(m_app->OpenSysFile(sys));
        QVERIFY(frame->Action(cmd::kProtectionSetup)->isEnabled());
        QVERIFY(frame->Action(cmd::kSettingSave)->isEnabled());

        const QString rdb = m_dir.filePath("WORK/STATES.RDB");
        QVERIFY(ostrel::WriteRdbFile(rdb.toStdString(), data.View(460, ostrel::test::SpecReplyBytes(460, 515)),
                                     ostrel::LocalSaveTimeNow())
                    .ok);
        QCOMPARE(m_app->OpenRdbFile(rdb), 1);
        QVERIFY(frame->Action(cmd::kViewSystemStatus)->isEnabled());

        // The bar is closed directly and not through the view command, and no
        // UpdateCommandStates() follows, so the check mark must change because of the bar's own
        // change.
        frame->WorkspaceBar()->close();
        QVERIFY(!frame->Action(cmd::kViewWorkspace)->isChecked());
        // This is Qt's built-in action of the tool bar, a different object from the kToolBar
        // command. The command's check mark has to follow it in both directions.
        frame->ToolBar()->toggleViewAction()->trigger();
        QVERIFY(!frame->Action(cmd::kToolBar)->isChecked());
        frame->ToolBar()->toggleViewAction()->trigger();
        QVERIFY(frame->Action(cmd::kToolBar)->isChecked());
    }

    void storedBarWidthIsUsedAndKept()
    {
        {
            platform::Profile profile(IniPath());
            profile.WriteInt("Main Window", "List_CX", 450);
        }
        CMainFrame* frame = Start();
        // 450 leaves room for the form view in the 790 wide window, so it is taken as stored and
        // written back unchanged.
        QCOMPARE(frame->m_nListCx, 450);
        frame->close();
        QCOMPARE(IniInt("Main Window/List_CX"), 450);
    }

    // A bar width the window cannot hold is read, and written back, as the default: the RDB File
    // Manager and the form view beside it both stay in sight.
    void barWidthTheWindowCannotHoldReadsAsTheDefault_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("negative") << -300;
        QTest::newRow("zero") << 0;
        // The window starts 790 wide, so a bar of 2000 would push the form view out of it.
        QTest::newRow("wider than the window") << 2000;
        QTest::newRow("huge") << 100000;
    }

    void barWidthTheWindowCannotHoldReadsAsTheDefault()
    {
        QFETCH(int, stored);
        {
            platform::Profile profile(IniPath());
            profile.WriteInt("Main Window", "List_CX", stored);
        }
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // The number read from the profile is settled once the start is over, but the dock layout
        // may be applied later, so the real width on the next line is polled.
        QCOMPARE(frame->m_nListCx, 300);
        QTRY_COMPARE(frame->WorkspaceBar()->width(), 300);
        // This catches a bar that has the right width at the expense of the form view: in the 790
        // wide window a bar of 300 leaves up to 490 for it.
        QVERIFY2(frame->centralWidget()->width() >= 300, qPrintable(QString::number(frame->centralWidget()->width())));
        frame->close();
        QCOMPARE(IniInt("Main Window/List_CX"), 300);
    }

    // A number the profile cannot hold as the key's value is read, and written back, as its default.
    void damagedMainWindowNumbersComeBackAsTheirDefaults()
    {
        {
            platform::Profile profile(IniPath());
            // The first value is far above the 32-bit range and the second lies one below its
            // lower end of -2147483648. The third fits an int and is still refused, so
            // OnlineNumber accepts a narrower range than int does.
            profile.WriteString("Main Window", "Interval", "99999999999");
            profile.WriteString("Main Window", "Max_Value2", "-2147483649");
            profile.WriteString("Main Window", "OnlineNumber", "70000");
        }
        CMainFrame* frame = Start();
        QCOMPARE(frame->m_nInterval, 3000);
        frame->close();
        QCOMPARE(IniInt("Main Window/Interval"), 3000);
        QCOMPARE(IniInt("Main Window/Max_Value2"), 1000);
        QCOMPARE(IniInt("Main Window/OnlineNumber"), 0);
    }

    void faultTripItemsGoBackToPositionThreeOnce()
    {
        CMainFrame* frame = Start();
        // Passing false brings the items back and true takes them away. The second identical call
        // checks that an item already present is not inserted again, which the count of 1 below
        // confirms.
        frame->ShowFaultTripItems(false);
        frame->ShowFaultTripItems(false);
        QCOMPARE(frame->ViewMenu()->actions().at(3), frame->Action(cmd::kViewFaultTrip));
        QCOMPARE(frame->DownloadMenu()->actions().at(3), frame->Action(cmd::kDownloadFaultTrip));
        QCOMPARE(frame->ViewMenu()->actions().count(frame->Action(cmd::kViewFaultTrip)), 1);
        // Menu entries change at once, but the tool bar may show or hide its button in a later
        // layout pass, so its visibility is polled.
        QTRY_VERIFY(frame->ToolBar()->widgetForAction(frame->Action(cmd::kViewFaultTrip))->isVisible());
        frame->ShowFaultTripItems(true);
        QVERIFY(!frame->ViewMenu()->actions().contains(frame->Action(cmd::kViewFaultTrip)));
        QTRY_VERIFY(!frame->ToolBar()->widgetForAction(frame->Action(cmd::kViewFaultTrip))->isVisible());
    }

    void unsavedReceivedSettingsAskBeforeClosing()
    {
        CMainFrame* frame = Start();
        frame->Store().Received().BankPair(0)[767] = 0x00FF;
        // With the events marked as saved and the settings as not, the setting data is the one
        // thing left for the close to ask about.
        frame->Store().m_bEventsSaved = 1;
        frame->Store().m_bSettingsSaved = 0;
        // The answer is queued first because close() asks while it runs and takes the scripted
        // reply there. No must cancel the close and leave the frame on screen.
        m_prompts.QueueAnswer(platform::PromptAnswer::No);
        frame->close();
        QVERIFY(frame->isVisible());
        QCOMPARE(m_prompts.LastText(), std::string("The received setting data doesn't saved. Really quit?"));
        QCOMPARE(m_prompts.Shown().back().buttons, platform::PromptButtons::YesNo);
        // The settings are still unsaved, so the second close asks again and needs its own answer.
        // Yes hides the frame, and the teardown then skips closing it a third time.
        m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
        frame->close();
        QVERIFY(!frame->isVisible());
    }

    void rdbFileOpensOfflineAndEnablesItsViews()
    {
        CMainFrame* frame = Start();
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000";
        data.loadProfile.back() = 0; // this file has no load profile
        const QString path = m_dir.filePath("WORK/SITE7.RDB");
        QDir().mkpath(m_dir.filePath("WORK"));
        QVERIFY(ostrel::WriteRdbFile(path.toStdString(), data.View(460, ostrel::test::SpecReplyBytes(460, 515)),
                                     ostrel::LocalSaveTimeNow())
                    .ok);
        // The result is 1 for an opened file; the garbage file further down gives 0.
        QCOMPARE(m_app->OpenRdbFile(path), 1);
        QCOMPARE(m_app->m_strRdbPath, path);
        QCOMPARE(frame->m_strRdbName, QString("SITE7.RDB"));
        QCOMPARE(frame->windowTitle(), CMainFrame::TitleText() + "( " + QString::fromStdString(data.spec) + " )");
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kViewSystemStatus)->isEnabled());
        QVERIFY(frame->Action(cmd::kProtectionSetupView)->isEnabled());
        // The file opened correctly, and this view still stays disabled because the file lacks the
        // data it shows. Availability depends on the content and not just on a file being open.
        QVERIFY(!frame->Action(cmd::kViewLoadProfile)->isEnabled());
        QVERIFY(m_prompts.Shown().empty());
    }

    void protectionSetupEditsTheOpenedSysFileAndSettingSaveKeepsTheEdit()
    {
        CMainFrame* frame = Start();
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000";
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString path = m_dir.filePath("WORK/SITE.SYS");
        ostrel::CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(path.toStdString(), ostrel::kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        QVERIFY(m_app->OpenSysFile(path));
        QCOMPARE(m_app->m_strSysName, QString("SITE.SYS"));
        // This copies the whole settings image, so the comparison after the dialog can show which
        // words changed and that no others did.
        const auto before = m_app->FileImage().m_awSysImage;
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kProtectionSetup)->isEnabled());

        QString title;
        // The handler has to be in place before the command is triggered, because the modal dialog
        // keeps trigger() from returning until it closes. The title is copied out for the check
        // that follows the dialog.
        testsupport::WhenModalOf<CProtectionSetupDlg>([&](CProtectionSetupDlg* dialog) {
            title = dialog->windowTitle();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* edit = qobject_cast<QLineEdit*>(dialog->Page(1).Control(1300));
            QVERIFY(edit);
            edit->setFocus(Qt::MouseFocusReason);
            // Selecting everything first makes the typed text replace the old value; otherwise the
            // digits would be added to it.
            edit->selectAll();
            QTest::keyClicks(edit, "2.5");
            // Events still queued from the typing are handled before the buttons are clicked.
            QCoreApplication::processEvents();
            dialog->findChild<QPushButton*>("c1877")->click();
            dialog->findChild<QPushButton*>("c1878")->click();
        });
        frame->Action(cmd::kProtectionSetup)->trigger();
        QCOMPARE(title, QString("Protection Setup - OFFLINE(SITE.SYS)"));
        const auto after = m_app->FileImage().m_awSysImage;
        // Gathers the index of each differing word. A single edit must change exactly one word, so
        // a change spilling into a neighbour or into another bank fails the test.
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed.push_back(i);
        QCOMPARE(changed.size(), std::size_t(1));
        // A bank holds 384 words, so the quotient is the bank counted from zero: indexes 768 to
        // 1151 give 2, which is the third bank.
        QCOMPARE(changed[0] / 384, std::size_t(2)); // the file's primary bank is bank 3
        // The value is stored in hundredths, so the typed 2.5 becomes 250.
        QCOMPARE(after[changed[0]], std::uint16_t(250));

        const QString saved = m_dir.filePath("WORK/EDITED.SYS");
        QVERIFY(frame->View()->SaveSysTo(saved));
        QCOMPARE(frame->Store().m_bSettingsSaved, 1);
        // The edit is written under a new name and then loaded from there, so the equality below
        // covers the whole way through the file and not just the image in memory.
        QVERIFY(m_app->OpenSysFile(saved));
        QVERIFY(m_app->FileImage().m_awSysImage == after);
    }

    void fileOnTheCommandLineOpensOffline()
    {
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString path = m_dir.filePath("WORK/ARG.RDB");
        QVERIFY(ostrel::WriteRdbFile(path.toStdString(), data.View(430, ostrel::test::SpecReplyBytes(430, 0)),
                                     ostrel::LocalSaveTimeNow())
                    .ok);
        CMainFrame* frame = Start({"--no-splash", path});
        QVERIFY(frame);
        QCOMPARE(m_app->m_strRdbPath, path);
        QCOMPARE(frame->m_strRdbName, QString("ARG.RDB"));
        // A file given as an argument enters the recent files like one opened from inside the
        // program.
        QVERIFY(m_app->RecentFiles().contains(path));
    }

    // What the desktop hands over when a setting file is opened: it opens as Setting Open opens it,
    // whatever the letter case of its extension, and no RDB file is taken for open.
    void settingFileOnTheCommandLineOpensAsASettingFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << QStringLiteral("SITE.SYS");
        QTest::newRow("lower case") << QStringLiteral("site.sys");
    }
    void settingFileOnTheCommandLineOpensAsASettingFile()
    {
        QFETCH(QString, name);
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString path = m_dir.filePath("WORK/" + name);
        ostrel::CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(path.toStdString(), ostrel::kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        CMainFrame* frame = Start({"--no-splash", path});
        QVERIFY(frame);
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(m_app->m_bSysOpened, 1);
        // The application keeps the name as given, while the frame holds it in upper case:
        // site.sys stays so here and reads SITE.SYS there.
        QCOMPARE(m_app->m_strSysName, name);
        QCOMPARE(frame->m_strSysName, name.toUpper());
        QVERIFY(m_app->m_strRdbPath.isEmpty());
    }

    // "caf\xE9" is Latin-1 for "café": bytes a UTF-8 system cannot decode, which Qt shows as U+FFFD.
    void fileNamedInBytesThatAreNotUtf8OpensFromTheCommandLine_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute") << false;
        QTest::newRow("relative to the current folder") << true;
    }

    void fileNamedInBytesThatAreNotUtf8OpensFromTheCommandLine()
    {
        QFETCH(bool, relative);
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        QDir().mkpath(m_dir.filePath("WORK"));
        // The name is kept as a std::string because a round trip through QString would replace the
        // byte E9 and the file would not be found again.
        const std::string name = "WORK/caf\xE9.RDB";
        const std::string path = DirBytes() + "/" + name;
        QVERIFY(
            ostrel::WriteRdbFile(path, data.View(430, ostrel::test::SpecReplyBytes(430, 0)), ostrel::LocalSaveTimeNow())
                .ok);
        const QString home = QDir::currentPath();
        // The current folder must change before the start, because the relative name is resolved
        // while the arguments are handled.
        if (relative)
            QVERIFY(QDir::setCurrent(m_dir.path()));
        CMainFrame* frame = StartFromArgv({relative ? name : path});
        // The folder is restored before the first check, so a failing check cannot leave later
        // tests in the temporary folder.
        QDir::setCurrent(home);
        QVERIFY(frame);

        QVERIFY2(m_prompts.Shown().empty(), m_prompts.LastText().c_str());
        // The path is held in two forms: the exact bytes, used to reach the file, and a QString
        // for display in which the bad byte has become U+FFFD. The relative row also ends up with
        // the full path here.
        QCOMPARE(m_app->m_strRdbFilePath, path);
        QCOMPARE(frame->windowTitle(), CMainFrame::TitleText() + "( " + QString::fromStdString(data.spec) + " )");
        const QString shown = m_dir.path() + QStringLiteral("/WORK/caf\uFFFD.RDB");
        QCOMPARE(m_app->m_strRdbPath, shown);
        QCOMPARE(frame->m_strRdbName, QStringLiteral("CAF\uFFFD.RDB"));
        QVERIFY(m_app->RecentFiles().contains(shown));
        // the file's place in the tree keeps its bytes, so it opens from there again
        const ostrel::RdbFileItem* record = frame->RdbManager()->Tree().FindFileRecord(path);
        QVERIFY(record);
        QCOMPARE(record->GetPath(), path);
    }

    void treeOpensAFileNamedInBytesThatAreNotUtf8()
    {
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        QDir().mkpath(m_dir.filePath("WORK"));
        const std::string raw = DirBytes() + "/WORK/tree\xFF.RDB";
        const QString plain = m_dir.filePath("WORK/PLAIN.RDB");
        for (const std::string& path : {raw, plain.toStdString()})
            QVERIFY(ostrel::WriteRdbFile(path, data.View(430, ostrel::test::SpecReplyBytes(430, 0)),
                                         ostrel::LocalSaveTimeNow())
                        .ok);
        CMainFrame* frame = StartFromArgv({raw});
        QVERIFY(frame);
        // Opening a second file makes the first one merely present. Without this step the first
        // file would still be open from the start, and the final check would hold even if the tree
        // did nothing.
        QCOMPARE(m_app->OpenRdbFile(plain), 1);
        QCOMPARE(m_app->m_strRdbPath, plain);

        CEquipmentTreeCtrl* tree = frame->RdbManager()->TreeCtrl();
        if (tree->Model().OnlyReg() == 1)
            tree->RunCommand(CEquipmentTreeCtrl::kCmdOnlyReg); // the file's area is not registered: show it anyway
        // The entry is found by its raw bytes and selected explicitly, because OpenSelected() acts
        // on whatever is selected.
        tree->Model().Select(tree->PlaceAndSelect(raw, false));
        QCOMPARE(tree->Model().Record(tree->Model().SelectedNode())->nState, ostrel::kFilePresent);
        tree->OpenSelected();
        QVERIFY2(m_prompts.Shown().empty(), m_prompts.LastText().c_str());
        QCOMPARE(m_app->m_strRdbFilePath, raw);
        // the tree marks it as the open file: the path it is told matches the bytes it holds
        QCOMPARE(tree->Model().Record(tree->Model().SelectedNode())->nState, ostrel::kFileOpen);
    }

    void sysFileNamedInBytesThatAreNotUtf8Opens()
    {
        CMainFrame* frame = Start();
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000";
        QDir().mkpath(m_dir.filePath("WORK"));
        // A hex escape takes in all hex digits that follow it. The letter s is not one, so the
        // escape ends after E9 and the name continues normally.
        const std::string path = DirBytes() + "/WORK/r\xE9seau.SYS";
        ostrel::CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(path, ostrel::kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        // This passes the path as a std::string of raw bytes, where the other setting file tests
        // pass a QString.
        QVERIFY(m_app->OpenSysFile(path));
        QCOMPARE(m_app->m_strSysName, QStringLiteral("r\uFFFDseau.SYS"));
        QCOMPARE(frame->m_strSysName, QStringLiteral("R\uFFFDSEAU.SYS"));
        QVERIFY(m_prompts.Shown().empty());
    }

    void missingFileOnTheCommandLineSaysItDoesNotExist_data()
    {
        // The column is a QByteArray because a QString could not carry the byte E9 through to the
        // file name unchanged.
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("UTF-8 name") << QByteArray("WORK/GONE.RDB");
        QTest::newRow("name not in UTF-8") << QByteArray("WORK/gon\xE9.RDB");
    }

    void missingFileOnTheCommandLineSaysItDoesNotExist()
    {
        QFETCH(QByteArray, name);
        const std::string path = DirBytes() + "/" + name.toStdString();
        CMainFrame* frame = StartFromArgv({path});
        // A missing file does not stop the start: the window comes up, shows one message and keeps
        // its plain title.
        QVERIFY(frame);
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        // The path is decoded as Qt shows it, and the message follows it directly with no space in
        // between.
        QCOMPARE(QString::fromStdString(m_prompts.Shown().front().text),
                 QFile::decodeName(QByteArray::fromStdString(path)) + "not exist.");
        QCOMPARE(m_prompts.Shown().front().icon, platform::PromptIcon::Error);
        QVERIFY(m_app->m_strRdbPath.isEmpty());
        QVERIFY(m_app->m_strRdbFilePath.empty());
        QCOMPARE(frame->windowTitle(), CMainFrame::TitleText());
    }

    void garbageRdbFileIsRefusedAndChangesNothing()
    {
        CMainFrame* frame = Start();
        const QString path = m_dir.filePath("junk.RDB");
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The name has the right extension, so the refusal has to come from the content, 5000
        // identical bytes.
        junk.write(QByteArray(5000, 'x'));
        junk.close();
        const QString title = frame->windowTitle();
        QCOMPARE(m_app->OpenRdbFile(path), 0);
        QVERIFY(m_app->m_strRdbPath.isEmpty());
        QCOMPARE(frame->windowTitle(), title);
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
        // Unreadable content gives a warning, while a file that does not exist gives an error
        // icon.
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Warning);
    }

    void splashGoesOnAKeyAndTheKeyGoesNoFurther()
    {
        // An empty list counts as no arguments, so this start has --no-splash. The next one passes
        // --splash-test, which replaces it and brings the splash up.
        CMainFrame* frame = Start({});
        QVERIFY(frame);
        Stop();
        frame = Start({"--splash-test"});
        QVERIFY(CSplashScreen::Current());
        QCOMPARE(CSplashScreen::Current()->size(), QSize(520, 316));
        int reached = 0;
        QObject::connect(frame->Action(cmd::kViewWorkspace), &QAction::triggered, [&] { ++reached; });
        // The key is tied to a command so that its arrival can be counted. The first press closes
        // the splash and must leave the count at 0; the second, with the splash gone, must raise
        // it to 1.
        frame->Action(cmd::kViewWorkspace)->setShortcut(QKeySequence(Qt::Key_F9));
        QTest::keyClick(frame, Qt::Key_F9);
        QVERIFY(!CSplashScreen::Current());
        QCOMPARE(reached, 0);
        QTest::keyClick(frame, Qt::Key_F9);
        QCOMPARE(reached, 1);
    }

    // Three seconds of the splash's clock, however long the machine takes to count them.
    void splashGoesByItselfAfterThreeSeconds()
    {
        platform::FakeClock clock;
        // The clock is exchanged before the start, so the splash measures its whole life on the
        // fake one.
        CSplashScreen::SetClock(&clock);
        // This acts as a scope guard: its deleter ignores the pointer and resets the clock, also
        // when a failing check returns early. It is declared after the fake clock and so is
        // destroyed first, before the clock goes. The pointer must not be null, or unique_ptr
        // would skip the deleter.
        const std::unique_ptr<void, void (*)(void*)> systemClockAgain(&clock,
                                                                      [](void*) { CSplashScreen::SetClock(nullptr); });
        Start({"--splash-test"});
        QVERIFY(CSplashScreen::Current());
        // One millisecond short of the limit, the splash must still be up, however much real time
        // the wait below uses.
        clock.Advance(platform::Millis(CSplashScreen::kShowMs - 1));
        QTest::qWait(600); // the splash looks at its clock more than once meanwhile
        QVERIFY(CSplashScreen::Current());
        // This brings the fake time to exactly kShowMs, so the limit itself already counts as
        // elapsed.
        clock.Advance(platform::Millis(1));
        // The splash notices the elapsed time at its next look, which happens in real time, so a
        // slow machine gets up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!CSplashScreen::Current(), 30000);
    }
};

// Creates the Qt application object and runs the private slots. The moc output is included after
// it because a Q_OBJECT class defined in a source file needs its meta-object code in the same
// translation unit.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
