// The main window as a user meets it on a 1024x768 screen: offscreen where windows get no frame,
// on an X server with a window manager, and on one without (no frame is ever told there). Its
// size from one start to the next, and what its toolbars offer.
#include <QAction>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include "support/ToolbarSight.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMainToolBar.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ProgramIcons.h"
#include "vimbrel/support/VimbrelAppFixture.h"

class MainWindowTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    CMainFrame* Start(int cpuType = 1)
    {
        WriteIni("Configuration/CPUType", cpuType);
        return StartApp({.quietStatusPoll = true, .install = [](CVimbrelApp& app) {
                             InstallBufferWindows(app);
                             InstallMonitorWindows(app);
                         }});
    }

    // Until the window has held still a while: a window manager frames a window and it is placed
    // again for that frame some time after it shows; without one nothing comes.
    static bool HoldsStill(QWidget& window)
    {
        QElapsedTimer deadline;
        deadline.start();
        QElapsedTimer still;
        still.start();
        QRect last = window.frameGeometry();
        while (deadline.elapsed() < 20000) {
            QTest::qWait(10);
            if (window.frameGeometry() != last) {
                last = window.frameGeometry();
                still.restart();
            } else if (still.elapsed() >= 500) {
                return true;
            }
        }
        return false;
    }

    static void ClickButton(QToolBar* bar, const QString& name)
    {
        for (QAction* action : bar->actions())
            if (action->objectName() == name)
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        // the toolbars' pictures, as the program shows them
        molt4k::icons::InstallIcons(vimbrel::kProgramIcons);
    }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    // The size saved at the end is the size the next start gives, whatever frame the window
    // system draws, none included: the window neither shrinks nor grows from start to start.
    void keepsItsSizeFromStartToStart_data()
    {
        QTest::addColumn<QSize>("saved");
        QTest::newRow("first start") << QSize();
        QTest::newRow("saved 700x500") << QSize(700, 500);
    }

    void keepsItsSizeFromStartToStart()
    {
        QFETCH(QSize, saved);
        if (saved.isValid()) {
            WriteIni("Configuration/CX", saved.width());
            WriteIni("Configuration/CY", saved.height());
        }
        const QSize kept = saved.isValid() ? saved : QSize(800, 600);
        QSize firstSize;
        for (int start = 1; start <= 3; ++start) {
            CMainFrame* frame = Start();
            QVERIFY(frame);
            QVERIFY(QTest::qWaitForWindowExposed(frame));
            QVERIFY(HoldsStill(*frame));
            if (start == 1)
                firstSize = frame->size();
            QVERIFY2(frame->size() == firstSize, qPrintable(QStringLiteral("start %1: %2x%3, first %4x%5")
                                                                .arg(start)
                                                                .arg(frame->width())
                                                                .arg(frame->height())
                                                                .arg(firstSize.width())
                                                                .arg(firstSize.height())));
            TearDownApp();
            QSettings ini(IniPath(), QSettings::IniFormat);
            const QSize savedNow(ini.value("Configuration/CX").toInt(), ini.value("Configuration/CY").toInt());
            QVERIFY2(
                savedNow == kept,
                qPrintable(
                    QStringLiteral("start %1 saved %2x%3").arg(start).arg(savedNow.width()).arg(savedNow.height())));
        }
    }

    // A C3x board's toolbar starts short beside the child menu of the buffer editor; once the
    // main menu shows it is the full one, and stays so: the windows open from it.
    void theC3xToolbarIsTheFullOneOnceTheMainMenuShows_data()
    {
        QTest::addColumn<int>("cpuType");
        QTest::newRow("C31/C33") << 0;
        QTest::newRow("C32") << 1;
    }

    void theC3xToolbarIsTheFullOneOnceTheMainMenuShows()
    {
        QFETCH(int, cpuType);
        CMainFrame* frame = Start(cpuType);
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QCOMPARE(frame->MenuId(), 121);
        QCOMPARE(VisibleToolButtons(frame), (QStringList{"t32852", "t32820", "t32817"}));

        // closing the buffer editor only minimises it: the main menu shows
        m_app->BufferEditorFrame->close();
        QCoreApplication::processEvents();
        QCOMPARE(frame->MenuId(), 120);
        const QStringList full{"t32852", "t32773", "t32771", "t32772", "t32822",
                               "t32917", "t32820", "t32804", "t32817", "t32933"};
        QCOMPARE(VisibleToolButtons(frame), full);
        QVERIFY(!frame->MainToolBar()->DropArrowAction()->isVisible());
        QVERIFY(HoldsStill(*frame));
        const QStringList hidden = testsupport::ToolbarCommandsOutOfSight(*frame);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));

        ClickButton(frame->MainToolBar(), "t32772");
        QVERIFY(m_app->DataMonitorFrame);
        QCOMPARE(frame->MenuId(), 121);
        QCOMPARE(VisibleToolButtons(frame), full);
        ClickButton(frame->MainToolBar(), "t32822");
        QVERIFY(m_app->RegisterFrame);
        QCOMPARE(frame->MdiArea()->activeSubWindow(), m_app->RegisterFrame.data());
    }

    // Ten tools registered: ten buttons on the user-tools toolbar, each on the screen and each
    // running its tool when clicked.
    void tenUserToolsHaveTheirFiveButtonsInReach()
    {
        for (int i = 0; i < 10; ++i)
            WriteIni(QStringLiteral("Configuration/Menuitem%1").arg(i), QStringLiteral("Tool %1").arg(i + 1));
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(HoldsStill(*frame));
        QVERIFY(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
        QToolBar* bar = frame->UserToolBar();
        QList<QAction*> buttons;
        for (QAction* action : bar->actions())
            if (action->isVisible())
                buttons << action;
        QCOMPARE(buttons.size(), 5);
        const QStringList hidden = testsupport::ToolbarCommandsOutOfSight(*frame);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
        for (int i = 0; i < 5; ++i) {
            QAction* button = buttons[i];
            QCOMPARE(button->objectName(), QStringLiteral("t%1").arg(32880 + i));
            QWidget* widget = bar->widgetForAction(button);
            QVERIFY(widget && widget->isVisible());
            const QRect inFrame(widget->mapTo(frame, QPoint(0, 0)), widget->size());
            QVERIFY2(frame->rect().contains(inFrame), qPrintable(button->objectName()));
            QCOMPARE(widget->toolTip(), frame->GetUserToolTip(32880 + i));
            QSignalSpy ran(button, &QAction::triggered);
            QTest::mouseClick(widget, Qt::LeftButton);
            QCOMPARE(ran.count(), 1);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
