// Ostrel's pictures: every toolbar command of the main frame, and every button the dialogs give a
// picture, shows ours once Ostrel's icons are installed and the window is shown.
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

#include "core/FakeSerialPort.h"
#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/charts/widgets/CGraphConfigDlg.h"
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"
#include "ostrel/link/classes/widgets/CClassChangeDlg.h"
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"
#include "ostrel/link/widgets/PortDialogs.h"
#include "ostrel/link/widgets/TransferProgressDlg.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/SetupUploadRig.h"
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/setup/widgets/CSetupPage.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "ostrel/shell/widgets/ProgramIcons.h"
#include "ostrel/support/IdleClassLink.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "ostrel/support/SettingDialogRig.h"
#include "qt/Profile.h"
#include "support/IconChecks.h"

using namespace ostrel;

namespace {

// What the send-setting dialog stands on, with no control behind it.
struct UploadsRig {
    // Declaration order matters here: link is built on port and clock, exchange on link, and
    // uploads on link, store, exchange and host. C++ constructs members from top to bottom and
    // destroys them in reverse, so uploads must stay below the four it is given.
    platform::FakeSerialPort port;
    platform::FakeClock clock;
    CDeviceLink link{port, clock};
    DirectLinkExchange exchange{link};
    DataStore store;
    setuptest::Host host;
    CDeviceLinkUploads uploads{link, store, exchange, host};
    std::array<std::uint16_t, kSettingImageWords> banks6{};
    std::array<std::uint16_t, kBankPairWords> banks2{};
};

} // namespace

// One object runs all the slots, in the order they are declared: initTestCase installs the icons,
// the tests show windows and note the scopes they covered, and cleanupTestCase compares those with
// the table. QObject has to stay the first base, as moc requires.
class ProgramIconsTest : public QObject,
                         private ostrel_testing::OstrelAppFixture,
                         private ostrel_testing::SettingDialogRig {
    Q_OBJECT

private:
    // The same table that initTestCase installs, so a rule added there is tested without a change
    // here, provided that some test shows a window of its scope.
    std::span<const molt4k::icons::IconRule> Rules() const { return kProgramIcons.rules; }
    // Grows over the whole run and is read at the end. Running one test function by itself leaves
    // it short, and cleanupTestCase then fails on the first scope not visited.
    QSet<QString> m_checkedScopes;

    // Shows the dialog as the program would (the installed icons reach it then) and checks the
    // rules of its scope.
    void Check(QWidget* dialog, const QString& scope)
    {
        dialog->show();
        testsupport::VerifyRulesMet(dialog, Rules(), scope);
        m_checkedScopes.insert(scope);
        // Hidden again so that a test with several dialogs has one of them on the screen at a
        // time.
        dialog->hide();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        // Must come before any window is shown, because a dialog picks up its pictures when it is
        // shown.
        molt4k::icons::InstallIcons(kProgramIcons);
    }

    void cleanupTestCase()
    {
        // Normally the toolbar test has ended the program already. This covers the case where one
        // of its checks failed and returned before its own reset.
        m_app.reset();
        // every scope of the table is looked at by one of the tests above
        for (const auto& rule : Rules())
            QVERIFY2(m_checkedScopes.contains(QLatin1String(rule.scope)), rule.scope);
    }

    void everyRuleNamesAPictureWeHave()
    {
        // The helper collects all faulty rules first, so one failure message lists them together,
        // a line for each.
        const QStringList faults = testsupport::RulesWithoutOurPicture(Rules());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void theProgramAndItsWindowsCarryOstrelsPicture()
    {
        // Checked before the comparison below, since two empty images are equal and would let a
        // missing picture pass.
        QVERIFY(testsupport::IconDraws(QApplication::windowIcon(), QSize(32, 32)));
        // QIcon has no comparison of its own, so both icons are drawn at 32 by 32 and compared
        // pixel by pixel.
        QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(),
                 molt4k::icons::AppIcon("molt4k-ostrel").pixmap(32, 32).toImage());
    }

    // The main frame's toolbar, and the viewers it builds with it (hidden until a View command).
    void everyToolbarCommandAndEveryViewerButtonShowsItsPicture()
    {
        CMainFrame* frame = StartApp();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        const QStringList toolbar = testsupport::ToolbarCommandsWithoutPicture(frame);
        QVERIFY2(toolbar.isEmpty(), qPrintable(toolbar.join('\n')));
        // The viewers are looked up through the frame, so the frame is the root for all six
        // scopes. Check is not used because it would show and hide the frame each time; the scopes
        // are therefore noted by hand.
        for (const QString scope : {"CMainFrame", "c423", "c149", "c229", "c339", "c224"}) {
            testsupport::VerifyRulesMet(frame, Rules(), scope);
            m_checkedScopes.insert(scope);
        }
        // Ends the program here, so the dialogs of the following tests are shown without a main
        // frame. The frame pointer must not be used after this.
        m_app.reset();
    }

    void registrationAndLinkDialogs()
    {
        MemoryProfile memory;
        DiskRdbFiles files;
        EquipmentTreeModel tree(m_dir.path().toStdString(), memory, files);
        RegistrationFields fields;
        // The tree needs at least one registered area: with none, the area dialog disables its
        // list and goes on to open New Controller.
        fields.SetupPosition = "NORTH";
        tree.AddRegisteredItem(fields);
        CEquipmentAreaDlg area(tree, nullptr);
        Check(&area, "c324");

        CCommPortDlg port(0, 19200);
        Check(&port, "c422");
        platform::Profile profile(m_dir.filePath("ports.ini"));
        COnlineSettingDlg online(profile, 0);
        Check(&online, "c417");
        CTransferProgressDlg progress;
        Check(&progress, "d141");
        ostrel_testing::IdleClassLink classLink(false);
        CClassDefineDlg classes(classLink, m_dir.path());
        Check(&classes, "c257");
        CClassChangeDlg change(1, "Point", 1);
        Check(&change, "c260");
    }

    void setupDialogsAndTheirViews()
    {
        CProtectionSetupDlg protection(m_context, m_target);
        Check(&protection, "dialog314");
        CProtectionSetupViewDlg protectionView(m_context);
        Check(&protectionView, "dialog436");
        CRelaySetupDlg relay(m_context, kFeatureDnp3);
        Check(&relay, "dialog330");
        // no picture is given to Dialling: it shows none, not the style's picture 0 (the toolkit's logo)
        QVERIFY(relay.Page(0).DiallingButton());
        QVERIFY(relay.Page(0).DiallingButton()->icon().isNull());
        CRelaySetupViewDlg relayView(m_context, 0);
        Check(&relayView, "dialog331");
        CMonitoringSetupDlg monitoring(m_context);
        Check(&monitoring, "dialog316");
        CMonitoringSetupViewDlg monitoringView(m_context);
        Check(&monitoringView, "dialog218");
        CSystemSetupSheetDlg system(m_context);
        Check(&system, "dialog435");
        CSystemSetupViewSheetDlg systemView(m_context);
        Check(&systemView, "dialog437");

        std::uint8_t mask = 2;
        CBankPrintDlg bankPrint(mask);
        Check(&bankPrint, "c303");
        int source = 0;
        CSettingSourceDlg settingSource("SITE.SYS", source);
        Check(&settingSource, "c240");
        // Declared before the context and the dialog, which work on its store, uploads and banks.
        // Locals are destroyed in reverse order, so the rig outlives both.
        UploadsRig rig;
        SendSettingContext context{
            rig.store.Capability(), rig.uploads, rig.banks6, rig.banks2, {}, false, {1, 1, 1, 1}};
        CSendSettingDlg send(context);
        Check(&send, "c236");
    }

    void chartDialogs()
    {
        platform::Profile profile(m_dir.filePath("charts.ini"));
        CFaultWaveDlg wave(&profile);
        // Both chart dialogs are checked under the one scope CChartDlg. The set takes the second
        // insert without change, but each dialog has to meet the rules by itself.
        Check(&wave, "CChartDlg");
        CLoadProfileGraphDlg loadProfile(&profile);
        Check(&loadProfile, "CChartDlg");
        CGraphConfigDlg config(ostrel::charts::ChannelMode::Fault128, ostrel::charts::GraphChannelSet{});
        Check(&config, "CGraphConfigDlg");
    }
};

QTEST_MAIN(ProgramIconsTest)
#include "ProgramIconsTest.moc"
