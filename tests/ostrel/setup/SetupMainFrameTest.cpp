// The setup commands in the main frame on an opened 4.60 SYS file: Relay Setup edits the DNP3
// address and the dialling strings of the file, quitting asks about them until Setting Save, and
// the saved file opens with every edit.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/PromptService.h"
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CDialModemDlg.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"
#include "tests/ostrel/files/FileTestSupport.h"

using namespace ostrel;

using ostrel_testing::Type;

// Drives the main frame from end to end: a test writes a SYS file, opens it, triggers a command
// and then checks the file image held by the application. Commands open modal dialogs, so the code
// that works a dialog is registered before the action is triggered. Each test starts its own
// application through Start(), and cleanup() closes it again.
class SetupMainFrameTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

    CMainFrame* Start()
    {
        // A null frame goes back to the caller to check, because QVERIFY returns without a value
        // and can't be used in a function that returns a pointer.
        CMainFrame* frame = StartApp();
        if (!frame)
            return nullptr;
        (void)QTest::qWaitForWindowExposed(frame);
        return frame;
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }

    // Runs after failed tests too. A frame still open may hold unsaved edits and ask whether to
    // quit, so Yes is queued before close(); a frame already closed gets no answer queued. The
    // application is destroyed last, as the frame is reached through it.
    void cleanup()
    {
        if (m_app && m_app->MainFrame() && m_app->MainFrame()->isVisible()) {
            m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
            m_app->MainFrame()->close();
        }
        m_app.reset();
    }

    void relaySetupEditsTheSysFileAndSettingSaveKeepsIt()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1'); // DNP3
        data.controlType = "MOLT4K-T1000";
        QDir().mkpath(m_dir.filePath("WORK"));
        const QString path = m_dir.filePath("WORK/RELAY.SYS");
        CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(path.toStdString(), kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        QVERIFY(m_app->OpenSysFile(path));
        // Taken before the edits, so that the image can be shown to have changed.
        const auto before = m_app->FileImage().m_awSysImage;
        // Brings the commands in line with the file just opened. An action that is still disabled
        // would ignore trigger(), and no dialog would appear.
        frame->UpdateCommandStates();

        QString title;
        testsupport::WhenModalOf<CRelaySetupDlg>([&](CRelaySetupDlg* dialog) {
            title = dialog->windowTitle();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            CSetupPage& dnp = dialog->Page(0);
            Type(dnp.findChild<CSettingFloatEdit*>("c1184"), "4321");
            // Registered inside the outer handler just before the click, because the click opens
            // the second modal dialog and doesn't come back until that one is closed.
            testsupport::WhenModalOf<CDialModemDlg>([](CDialModemDlg* modem) {
                modem->InitialEdit()->setText("atz");
                modem->OkButton()->click();
            });
            QTest::mouseClick(dnp.DiallingButton(), Qt::LeftButton);
            dialog->ApplyButton()->click();
            dialog->CloseButton()->click();
        });
        frame->Action(cmd::kRelaySetup)->trigger();
        QCOMPARE(title, QString("Relay Setup - OFFLINE(RELAY.SYS)"));
        const auto after = m_app->FileImage().m_awSysImage;
        for (std::size_t b = 0; b < kImageBanks; ++b)
            QCOMPARE(after[b * kBankWords + 11], std::uint16_t(4321));
        QCOMPARE(m_app->FileImage().m_abySysExtension[0], std::uint8_t('A'));
        // The typed "atz" is stored in upper case with two bytes to a character, so its third
        // letter is at byte 2 * 2 = 4.
        QCOMPARE(m_app->FileImage().m_abySysExtension[4], std::uint8_t('Z'));
        QVERIFY(after != before);

        // quitting now would lose the edit: it asks
        m_prompts.Clear();
        // No refuses to quit, so the frame must stay open with the edits in place for the save
        // below.
        m_prompts.QueueAnswer(platform::PromptAnswer::No);
        frame->close();
        QVERIFY(frame->isVisible());
        QCOMPARE(m_prompts.LastText(), std::string("The received setting data doesn't saved. Really quit?"));

        const QString saved = m_dir.filePath("WORK/RELAY2.SYS");
        // Saving under a second name and opening that file makes the next comparison read what was
        // written, not what was still in memory.
        QVERIFY(frame->View()->SaveSysTo(saved));
        QVERIFY(m_app->OpenSysFile(saved));
        QVERIFY(m_app->FileImage().m_awSysImage == after);
        QCOMPARE(m_app->FileImage().m_abySysExtension[0], std::uint8_t('A'));
        m_prompts.Clear();
        frame->close();
        QVERIFY(!frame->isVisible());
        // With the edits saved there is nothing to lose, so close() goes through without a
        // question, and cleanup() finds no visible frame.
        QVERIFY(m_prompts.Shown().empty());
    }

    // Runs System Setup on a 4.60 file and expects the one typed ratio in word 33 of all six
    // banks.
    void monitoringSetupOn441WritesAllSixBanksOfTheSysFile()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        ostrel::test::OnlineBuffers data;
        data.spec = ostrel::test::SpecText('S', 'L', '0', '1');
        data.controlType = "MOLT4K-T1000";
        const QString path = m_dir.filePath("WORK/MON.SYS");
        QDir().mkpath(m_dir.filePath("WORK"));
        CFileDataImage maker;
        QVERIFY(maker
                    .WriteSysFile(path.toStdString(), kSettingsFromOnline,
                                  data.View(460, ostrel::test::SpecReplyBytes(460, 515), 3, 5))
                    .ok);
        QVERIFY(m_app->OpenSysFile(path));
        frame->UpdateCommandStates();
        testsupport::WhenModalOf<CSystemSetupSheetDlg>([&](CSystemSetupSheetDlg* dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            Type(dialog->findChild<CSettingFloatEdit*>("c1210"), "321");
            dialog->ApplyButton()->click();
            dialog->CloseButton()->click();
        });
        frame->Action(cmd::kSystemSetup)->trigger();
        for (std::size_t b = 0; b < kImageBanks; ++b)
            QCOMPARE(m_app->FileImage().m_awSysImage[b * kBankWords + 33], std::uint16_t(321));
        // The edit is applied but not saved, so the family's flag is 0. The frame is still open at
        // this point, which leaves cleanup() to answer the quitting question.
        QCOMPARE(m_app->Store().m_abFamilySaved[static_cast<int>(SettingFamily::System)], 0);
    }
};

QTEST_MAIN(SetupMainFrameTest)
#include "SetupMainFrameTest.moc"
