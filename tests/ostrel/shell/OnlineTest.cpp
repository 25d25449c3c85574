// Ostrel against the simulated control on a pseudo-terminal: connect through the two
// dialogs, download, save the RDB file into the equipment tree, disconnect.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"
#include "ostrel/link/online/ClassInfo.h"
#include "ostrel/link/widgets/TransferProgressDlg.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "qt/Profile.h"
#include "support/EventCount.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using platform::PromptIcon;
using testsupport::WhenModal;

namespace {

// Works on a dialog that owns a push button with the object name c1. click() runs the connected
// slots before it returns, so a handler can look at the dialog's state straight after this call.
void ClickOk(QWidget* dialog) { dialog->findChild<QPushButton*>("c1")->click(); }

// True when one recorded prompt has exactly this text and this icon; a prefix or another icon
// doesn't count. It searches everything recorded since the last m_prompts.Clear(), so a test
// clears first when an earlier step could have left the same message.
bool Shown(const platform::ScriptedPromptService& prompts, const std::string& text, PromptIcon icon)
{
    for (const auto& p : prompts.Shown())
        if (p.text == text && p.icon == icon)
            return true;
    return false;
}

} // namespace

// Drives the real main window through its menu actions while a simulated control answers on the
// line. Modal dialogs block inside trigger(), so a test registers its WhenModal handlers before it
// triggers the action, and reads the outcome once trigger() has returned. Message boxes go to the
// scripted m_prompts, which the tests search afterwards. The functions above "private slots" are
// helpers that QTest doesn't run as tests.
class OnlineTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

private:
    // The control the current test talks to. It has to outlive the connection, so cleanup()
    // disconnects before releasing it. It stays null in the test that runs the control as a
    // separate process.
    std::unique_ptr<sim::ControlSim> m_sim;

    // Starts the control, points the profile at it and then starts the application, still offline.
    // Returns null when the control can't start, which callers check with QVERIFY. The profile
    // name must be one FindProfile() knows, because its result is dereferenced at once.
    CMainFrame* Start(const char* profile)
    {
        m_sim = std::make_unique<sim::ControlSim>(*sim::FindProfile(profile));
        m_sim->SetPacing(0);
        // The tests rely on this number: a connection must report address 7, and the refusal test
        // types 9 to get a mismatch.
        m_sim->SetRtuAddress(7);
        std::string error;
        if (!m_sim->Start(error))
            return nullptr;
        {
            // The block ends this Profile object's life before StartApp() runs, so the application
            // doesn't open the INI file beside a writer that is still alive here. The device path
            // is asked for after the control has started.
            platform::Profile ini(IniPath());
            ini.WriteString("Communication", "Device1", QString::fromStdString(m_sim->DevicePath()));
            ini.WriteInt("Communication", "Port", 0);
            ini.WriteInt("Communication", "BaudRate", 38400);
        }
        return StartApp();
    }

    // Registers `area` and connects to the control in it.
    void RegisterAndConnect(CMainFrame* frame, const QString& area)
    {
        // The setup position is the text that Connect() later looks up in the area list, so the
        // registration must come before the connection.
        RegistrationFields fields;
        fields.SetupPosition = area.toStdString();
        frame->RdbManager()->AddRegisteredItem(fields);
        Connect(frame, area);
    }

    void Connect(CMainFrame* frame, const QString& area)
    {
        // Both handlers are set up before the action is triggered, since the two dialogs open one
        // after the other inside that single call. The first accepts the connection settings as
        // they stand; the second picks the area.
        WhenModal("c417", ClickOk);
        WhenModal("c324", [area](QWidget* dialog) {
            auto* list = dialog->findChild<QComboBox*>("c1885");
            // findText() matches the whole text and its case. An area that isn't registered gives
            // -1, which would leave the list with nothing selected.
            list->setCurrentIndex(list->findText(area));
            ClickOk(dialog);
        });
        frame->Action(cmd::kConnect)->trigger();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. The tests build their WORK paths from QDir::current(),
        // and one creates a folder by a relative path, so the working folder has to be settled
        // here.
        QVERIFY(SetUpProfile());
        WorkInProfileFolder();
    }

    void cleanup()
    {
        // Runs after each test function and each data row, also when a check has failed. The
        // application lets go of the line while the control still exists, then the control goes,
        // and the prompts are emptied so that the next test can't find this one's messages.
        DisconnectAndStop();
        m_sim.reset();
        m_prompts.Clear();
    }

    // The README's way to try Ostrel: control-sim behind a stable link, the device chosen in the
    // port dialog, an area registered in the New Controller dialog that opens by itself, Download
    // All, File > Save.
    void readmeStepsReachASavedRdbFile()
    {
        // The link gives the control a path known in advance, so the port dialog can be given it
        // as text.
        const QString link = m_dir.filePath("ostrel-sim");
        QProcess control;
        control.start(QStringLiteral(CONTROL_SIM_PATH), {"--profile", "4.60", "--baud", "0", "--link", link});
        QVERIFY(control.waitForStarted(5000));
        QVERIFY(control.waitForReadyRead(5000));
        // The first line the control prints is the link's path. Waiting for it shows that the link
        // is in place before Ostrel tries to open it.
        QCOMPARE(QString::fromLocal8Bit(control.readLine()).trimmed(), link);
        QVERIFY(QFileInfo(link).isSymLink());

        // Without the INI file, the application starts with no device and no registered area left
        // by an earlier test, so the connection has to pass through the port and New Controller
        // dialogs.
        QFile::remove(IniPath());
        CMainFrame* frame = StartApp();
        QVERIFY(frame);
        // The handlers are nested like the dialogs. Clicking c133 opens the port dialog and
        // returns after that has closed, so its handler is registered just before the click, and
        // OK is pressed once the port is chosen.
        WhenModal("c417", [link](QWidget* online) {
            WhenModal("c422", [link](QWidget* port) {
                port->findChild<QComboBox*>("c60")->setCurrentIndex(0);
                port->findChild<QComboBox*>("device")->setEditText(link);
                port->findChild<QComboBox*>("c65")->setCurrentIndex(1);
                ClickOk(port);
            });
            online->findChild<QPushButton*>("c133")->click();
            ClickOk(online);
        });
        // With no area registered, this dialog comes up within the same Connect. The area list
        // follows it, and its own selection is accepted, AREA1 being the one area there is.
        WhenModal("c427", [](QWidget* newController) {
            newController->findChild<QLineEdit*>("c1003")->setText("AREA1");
            WhenModal("c324", ClickOk);
            ClickOk(newController);
        });
        frame->Action(cmd::kConnect)->trigger();
        QVERIFY2(frame->IsOnline(), m_prompts.LastText().c_str());
        frame->Action(cmd::kDownloadAll)->trigger();
        // Either icon passes here; the other Download All tests insist on Information.
        QVERIFY(Shown(m_prompts, "Complete to download all data.", PromptIcon::Information) ||
                Shown(m_prompts, "Complete to download all data.", PromptIcon::None));
        QVERIFY(frame->View()->SaveRdbTo(QDir::current().filePath("WORK/T460")));
        QVERIFY(QFileInfo(QDir::current().filePath("WORK/T460.RDB")).size() > 0);
        // Ostrel disconnects before the control is terminated, so the line doesn't vanish under an
        // open connection. Once the control has ended, its link must be gone too.
        frame->OnConnect(); // disconnect

        control.terminate();
        QVERIFY(control.waitForFinished(5000));
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // One long run in which each stage builds on the one before: connect, download, save, a
    // refused quit, disconnect, an accepted quit and a restart.
    void connectDownloadAllSaveAndDisconnect()
    {
        CMainFrame* frame = Start("4.60ft");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        QCOMPARE(frame->LinkStatusText(), QString("ONLINE"));
        QVERIFY2(frame->windowTitle().startsWith(CMainFrame::TitleText() + "( "), qPrintable(frame->windowTitle()));
        QCOMPARE(frame->Store().m_nRtuAddress, 7);
        // The version is compared as a whole number, so a control with profile 4.60ft has to count
        // as at least 460.
        QVERIFY(frame->IsOnlineVersionAtLeast(460));
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kDownloadAll)->isEnabled());
        QVERIFY(!frame->Action(cmd::kFileOpen)->isEnabled());
        QCOMPARE(frame->Action(cmd::kConnect)->text(), QString("Disconnect"));
        // A fault-trip control shows its fault-trip items.
        QVERIFY(frame->DownloadMenu()->actions().contains(frame->Action(cmd::kDownloadFaultTrip)));
        const auto requests = m_sim->RequestLog();
        // Guards the three indexed reads below. The opening requests are held to this order, and
        // the third must come at least 250 ms after the second, although the simulated pacing is
        // 0.
        QVERIFY(requests.size() >= 3);
        QCOMPARE(requests[0].type, std::uint8_t(1));
        QCOMPARE(requests[1].type, std::uint8_t(10));
        QCOMPARE(requests[2].type, std::uint8_t(254));
        QVERIFY(requests[2].at - requests[1].at >= std::chrono::milliseconds(250));

        m_prompts.Clear();
        frame->Action(cmd::kDownloadAll)->trigger();
        // No answer is queued for this question, yet the download runs on to its closing message:
        // the scripted service's own answer lets it proceed.
        QVERIFY(Shown(m_prompts, "Download all data? It takes long time.", PromptIcon::None));
        QVERIFY2(Shown(m_prompts, "Complete to download all data.", PromptIcon::Information),
                 m_prompts.LastText().c_str());
        QVERIFY(frame->Store().Received().Received().settings);
        QVERIFY(frame->Store().Received().Received().faultTrip);
        // A fresh download leaves both flags at 0, meaning unsaved. Saving an RDB file below
        // raises the events flag to 1, while the settings flag is what still makes the window ask
        // on closing.
        QCOMPARE(frame->Store().m_bEventsSaved, 0);
        QCOMPARE(frame->Store().m_bSettingsSaved, 0);
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kFileSave)->isEnabled());
        QVERIFY(frame->Action(cmd::kViewLoadProfile)->isEnabled());

        // View > Load Profile shows the received profile under its ONLINE title.
        frame->Action(cmd::kViewLoadProfile)->trigger();
        QVERIFY(frame->LoadProfileDlg()->isVisible());
        QCOMPARE(frame->LoadProfileDlg()->windowTitle(), QString("Load Profile View - ONLINE"));
        QCOMPARE(frame->LoadProfileDlg()->m_nRtuAddress, 7);

        const QString path = QDir::current().filePath("WORK/E2E.RDB");
        QVERIFY(frame->View()->SaveRdbTo(path));
        // The same size as in the 4.60ft row of the layout test's table, here saved under another
        // name.
        QCOMPARE(QFileInfo(path).size(), qint64(810058));
        QCOMPARE(frame->Store().m_bEventsSaved, 1);
        EquipmentTreeModel& tree = frame->RdbManager()->Tree();
        RdbFileItem* record = tree.FindFileRecord(path.toStdString());
        // Saving also files the new record under the area of the current connection and selects
        // its node, without a separate call from the test.
        QVERIFY(record);
        QCOMPARE(record->GetArea(), std::string("AREA1"));
        QCOMPARE(tree.SelectedNode(), tree.FindFileNode(path.toStdString()));

        // Settings saved only into an RDB file still draw the settings question.
        m_prompts.QueueAnswer(platform::PromptAnswer::No);
        frame->close();
        QCOMPARE(m_prompts.LastText(), std::string("The received setting data doesn't saved. Really quit?"));
        QVERIFY(frame->isVisible());

        // OnConnect() works as a toggle: called while online, it disconnects.
        frame->OnConnect();
        QVERIFY(!frame->IsOnline());
        QCOMPARE(frame->LinkStatusText(), QString("OFFLINE"));

        // The tree keeps the saved file across a restart.
        m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
        frame->close();
        QVERIFY(!frame->isVisible());
        // The first application is destroyed before the second starts, so what the tree shows
        // afterwards was read back from storage. From here on the window and tree are fetched
        // through m_app again, because frame and tree came from the application just dropped.
        m_app.reset();
        QVERIFY(StartApp());
        // the files' headers arrive from the background reader
        QTRY_VERIFY(!m_app->MainFrame()->RdbManager()->TreeCtrl()->IsLoading());
        EquipmentTreeModel& again = m_app->MainFrame()->RdbManager()->Tree();
        RdbFileItem* kept = again.FindFileRecord(path.toStdString());
        QVERIFY(kept);
        QCOMPARE(kept->GetArea(), std::string("AREA1"));
    }

    // Download All shows one progress window from its first request to its last, not one for each,
    // and closes it before its closing message.
    void downloadAllShowsOneProgressWindow()
    {
        CMainFrame* frame = Start("4.60ft");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        CTransferProgressDlg& dialog = frame->Driver().ProgressDialog();
        // Starts as true, so the test also fails if the observer never meets the closing message.
        bool upAtTheEnd = true;
        m_prompts.Clear();
        // The observer looks at the window at the moment the message is issued; afterwards it
        // would be too late to tell which came first. It captures locals by reference, which is
        // why it is removed straight after the download, before a failing check could leave the
        // function.
        m_prompts.SetObserver([&](const platform::Prompt& prompt) {
            if (prompt.text == "Complete to download all data.")
                upAtTheEnd = dialog.isVisible();
        });
        // Created after connecting, so windows shown while the connection was made aren't counted.
        testsupport::EventCount shown{QEvent::Show};
        frame->Action(cmd::kDownloadAll)->trigger();
        m_prompts.SetObserver(nullptr);
        QVERIFY2(Shown(m_prompts, "Complete to download all data.", PromptIcon::Information),
                 m_prompts.LastText().c_str());
        // Makes the count of one meaningful: with this many requests, a window for each of them
        // would give many Show events.
        QVERIFY(m_sim->RequestLog().size() > 10);
        QCOMPARE(shown.Of(QEvent::Show, &dialog), 1);
        QVERIFY(!upAtTheEnd);
        QVERIFY(!dialog.isVisible());
    }

    void savedFileHasItsLayoutAndReadsBackOffline_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<qint64>("size");
        // The sizes differ by fixed steps. Fault-trip data adds 1416 bytes: 810058 - 808642 for
        // 4.60, and 809956 less 1416 is 808540, the size of a 4.30 file. A change to the file
        // layout has to be carried into these numbers and into the 810058 of the test above.
        QTest::newRow("2.50") << "2.50" << qint64(804468);
        QTest::newRow("3.25") << "3.25" << qint64(804468);
        QTest::newRow("4.30") << "4.30" << qint64(808540);
        QTest::newRow("4.41 with fault trip") << "4.41ft" << qint64(809956);
        QTest::newRow("4.60") << "4.60" << qint64(808642);
        QTest::newRow("4.60 with fault trip") << "4.60ft" << qint64(810058);
    }

    // Saves what was received, disconnects, opens the file again and compares its parts with the
    // received data, so the writer and the reader are checked against each other as well as
    // against fixed sizes.
    void savedFileHasItsLayoutAndReadsBackOffline()
    {
        QFETCH(QString, profile);
        QFETCH(qint64, size);
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid for the whole of Start().
        CMainFrame* frame = Start(profile.toLatin1().constData());
        QVERIFY(frame);
        RegisterAndConnect(frame, "NORTH");
        QVERIFY(frame->IsOnline());
        frame->Action(cmd::kDownloadAll)->trigger();
        QVERIFY2(Shown(m_prompts, "Complete to download all data.", PromptIcon::Information),
                 m_prompts.LastText().c_str());
        const QString path = QDir::current().filePath("WORK/P" + profile + ".RDB");
        QVERIFY(frame->View()->SaveRdbTo(path));
        QCOMPARE(QFileInfo(path).size(), size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(200);
        // Pins the header's layout: 18 bytes of signature at offset 0, the area name at offset 60
        // and a closing byte 0xFF at offset 199.
        QCOMPARE(header.left(18), QByteArray("DAZERI APPLICATION"));
        QCOMPARE(header.mid(60, 5), QByteArray("NORTH"));
        // Where plain char is signed, the byte 0xFF reads as -1; the cast makes it 255 for the
        // comparison.
        QCOMPARE(static_cast<unsigned char>(header[199]), 0xFFu);

        // Taken by value before the disconnect, so the comparison below has its own object
        // whatever happens to the store meanwhile.
        const ReceiveBuffers received = frame->Store().Received();
        frame->OnConnect(); // disconnect
        QVERIFY(!frame->IsOnline());
        QCOMPARE(m_app->OpenRdbFile(path), 1);
        const CFileDataImage& image = m_app->FileImage();
        QVERIFY(std::ranges::equal(image.m_apRdbBankPair[0], received.BankPair(0)));
        QVERIFY(std::ranges::equal(image.m_abyLoadProfile, received.LoadProfile()));
        QVERIFY(std::ranges::equal(image.m_abyDiagnostic, received.Diagnostic()));
        QVERIFY(std::ranges::equal(image.m_abyFaultCycleSummary, received.FaultCycleSummary()));
        for (std::size_t n = 0; n < kFaultCycleRecordCount; ++n)
            QVERIFY(std::ranges::equal(image.m_apFaultCycleRecord[n], received.FaultCycleEvent(n)));
        QCOMPARE(image.m_bLoadProfilePresent, 1);
        QCOMPARE(image.m_bBanksPresent, 1);
        // The opened file must yield the same specification as the live control did, as the
        // commands offered offline depend on it.
        QCOMPARE(frame->Capability().Source(kSourceRdb).m_strSpec, frame->Capability().Source(kSourceOnline).m_strSpec);
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kViewLoadProfile)->isEnabled());
        // Holds both ways: enabled for 4.41ft and 4.60ft, disabled for the other rows.
        QCOMPARE(frame->Action(cmd::kViewFaultTrip)->isEnabled(), profile.endsWith("ft"));
        frame->Action(cmd::kViewLoadProfile)->trigger();
        // The title shows the file name in capitals: the file saved as P4.60ft.RDB appears as
        // P4.60FT.RDB.
        QCOMPARE(frame->LoadProfileDlg()->windowTitle(),
                 QString("Load Profile View - OFFLINE(P%1.RDB)").arg(profile.toUpper()));
    }

    // The control is started but never connected, so the store holds nothing received. The name
    // checks, and even an RDB save, work without it.
    void saveChecksNameExtensionAndLengthAndKeepsTheOldFileOnFailure()
    {
        CMainFrame* frame = Start("4.30");
        QVERIFY(frame);
        CProjectView* view = frame->View();
        m_prompts.Clear();
        // This name is refused for itself, with its own message, and not for its extension.
        QVERIFY(!view->SaveRdbTo(QDir::current().filePath("WORK/sample.rdb")));
        QCOMPARE(m_prompts.LastText(), std::string("You can't use this name, sample.rdb."));
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Information);
        QVERIFY(!view->SaveRdbTo(QDir::current().filePath("WORK/a.txt")));
        QCOMPARE(m_prompts.LastText(), std::string("Wrong File expansion."));
        QVERIFY(!view->SaveSysTo(QDir::current().filePath("WORK/a.txt")));
        QCOMPARE(m_prompts.LastText(), std::string("Wrong File expansion."));
        // a bare name takes the dialog's default extension
        m_prompts.Clear();
        // The extension is added to the name before writing, so T460.RDB exists and a bare T460
        // doesn't. Clearing the prompts first shows that the save says nothing.
        QVERIFY(view->SaveRdbTo(QDir::current().filePath("WORK/T460")));
        QVERIFY(QFileInfo::exists(QDir::current().filePath("WORK/T460.RDB")));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("WORK/T460")));
        QVERIFY2(m_prompts.Shown().empty(), m_prompts.LastText().c_str());
        view->SaveSysTo(QDir::current().filePath("WORK/T460")); // nothing received to save, but the name passes
        QVERIFY(m_prompts.LastText() != "Wrong File expansion.");
        const QString longPath = "/" + QString(196, 'a') + ".SYS"; // 201 characters
        QVERIFY(!view->SaveSysTo(longPath));
        QCOMPARE(m_prompts.LastText(), std::string("Wrong File name."));

        // A save that cannot be written leaves the flags and what was there as they were: here the
        // name is taken by a folder, which no rename may replace.
        frame->Store().m_bEventsSaved = 0;
        QDir().mkpath("WORK/OLD.RDB");
        QFile inside(QDir::current().filePath("WORK/OLD.RDB/keep.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("previous contents");
        inside.close();
        m_prompts.Clear();
        QVERIFY(!view->SaveRdbTo(QDir::current().filePath("WORK/OLD.RDB")));
        QCOMPARE(frame->Store().m_bEventsSaved, 0);
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), QByteArray("previous contents"));
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Warning);
        // QDir::Files leaves out the folder OLD.RDB itself, so a match here would be a temporary
        // file that the failed save left behind. Hidden files are included for the same reason.
        QCOMPARE(QDir(QDir::current().filePath("WORK")).entryList(QDir::Files | QDir::Hidden).filter("OLD").size(), 0);
    }

    void actualValuesOpenTheDialogWithTheReceivedRecord()
    {
        CMainFrame* frame = Start("4.60");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kViewActualValue)->isEnabled());
        bool shown = false;
        bool received = false;
        // The record is examined while the dialog is still open, and accept() then ends its modal
        // loop so that trigger() can return. The separate shown flag tells a dialog that never
        // opened from one that opened without data.
        WhenModal("d266", [&](QWidget* dialog) {
            shown = true;
            received = frame->ActualValueDlg()->Record().IsReceived();
            qobject_cast<QDialog*>(dialog)->accept();
        });
        frame->Action(cmd::kViewActualValue)->trigger();
        QVERIFY(Shown(m_prompts, "Receive Actual value and Control?", PromptIcon::None));
        QVERIFY(Shown(m_prompts, "Complete to receive Actual value and Control.", PromptIcon::Information));
        QVERIFY(shown);
        QVERIFY(received);
    }

    void uploadedPrimaryBankComesBackOnTheNextDownload()
    {
        CMainFrame* frame = Start("4.60");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        frame->Action(cmd::kDownloadSettings)->trigger();
        QVERIFY(frame->Store().Received().Received().settings);
        const int primary = m_app->Banks().m_nOnlinePrimaryBank;
        // Also protects the index below: primary - 1 is converted to an unsigned type, where a
        // bank number of 0 would wrap to a huge offset.
        QVERIFY(primary >= 1 && primary <= 6);
        // An edit applied to the online image, as the setup dialogs' Apply stores it.
        const std::size_t word = static_cast<std::size_t>(primary - 1) * kBankWords + 54;
        // Adding 7 and cutting back to 16 bits always gives a different value, even near the top:
        // 65530 becomes 1. The later comparison therefore can't pass on the old value.
        const std::uint16_t edited = static_cast<std::uint16_t>(frame->Store().EditedSettings()[word] + 7);
        frame->Store().EditedSettings()[word] = edited;
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(cmd::kUploadSetting)->isEnabled());

        QString title;
        WhenModal("c236", [&](QWidget* dialog) {
            // The title is copied inside the handler, while the dialog is certain to exist. c1011
            // selects the primary bank, the one edited above.
            title = dialog->windowTitle();
            dialog->findChild<QRadioButton*>("c1011")->click();
            ClickOk(dialog);
            dialog->findChild<QPushButton*>("c2")->click(); // the dialog stays for another bank until closed
        });
        m_prompts.Clear();
        frame->Action(cmd::kUploadSetting)->trigger();
        QCOMPARE(title, QString("Upload - ONLINE"));
        QVERIFY2(Shown(m_prompts, "Complete to send a Setting Data.", PromptIcon::Information),
                 m_prompts.LastText().c_str());

        // The second download fills the received image from the control. The check reads that
        // image and not the edited one, so the value must have travelled there and back.
        frame->Action(cmd::kDownloadSettings)->trigger();
        QCOMPARE(frame->Store().Received().SettingImage()[word], edited);
    }

    void pointClassesOpenOnlineAndOffline()
    {
        CMainFrame* frame = Start("4.60");
        QVERIFY(frame);
        int opened = 0;
        // Offline the dialog starts by asking for a point-class file.
        WhenModal("QFileDialog", [&](QWidget* chooser) {
            QVERIFY(chooser->parentWidget() && chooser->parentWidget()->objectName() == "c257");
            ++opened;
            qobject_cast<QDialog*>(chooser)->reject();
            WhenModal("c257", [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        });
        frame->Action(cmd::kClassInfoOpen)->trigger();
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        WhenModal("c257", [&](QWidget* dialog) {
            ++opened;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        frame->Action(cmd::kClassDefinedSetup)->trigger();
        // One for the file chooser offline, one for the class dialog itself online.
        QCOMPARE(opened, 2);
    }

    // Class texts of a point-class file through Load, Upload to the control and Save: the class
    // is the whole text, blanks at its ends aside, or the file is refused with its line and the
    // list stays as it was. The refused texts come after a class their front would not give.
    void pointClassFileTextsLoadWholeThenUploadAndSave()
    {
        CMainFrame* frame = Start("4.60");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        struct Case {
            const char* text;
            const char* loaded; // null: refused
        };
        // The order of the rows matters. "3e0" follows "2 ", so a parser that stopped at the first
        // odd character would move the row from 2 to 3, and the comparison with the earlier text
        // would fail.
        const Case cases[] = {{"2 ", "2"},      {"3e0", nullptr}, {"\t3", "3"},    {"0x2", nullptr},
                              {"1-5", nullptr}, {"0", "0"},       {"03", nullptr}, {"1.5", nullptr}};
        static constexpr int kRow = 40;
        const QString loadPath = m_dir.filePath("load.TXT");
        const QString savePath = m_dir.filePath("saved.TXT");
        // Counts finished uploads alone, so one still under way doesn't satisfy the wait below.
        const auto uploads = [this] {
            return m_sim->WithModel([](sim::ControlModel& m) {
                return std::count_if(m.Uploads().begin(), m.Uploads().end(),
                                     [](const sim::UploadRecord& u) { return u.complete; });
            });
        };
        // A failing QVERIFY inside the lambda returns from the lambda and not from the test.
        // Comparing this count with the eight cases at the end shows that each ran to its last
        // line.
        int ran = 0;
        const auto runCases = [&](CClassDefineDlg* dialog) {
            QVERIFY(dialog);
            // Replaces the file dialog for both directions, so loading and saving run without
            // another modal window.
            dialog->SetFileChooser([&](bool save, const QString&) { return save ? savePath : loadPath; });
            for (const Case& c : cases) {
                auto rows = DefaultClassRows();
                rows[kRow].classText = c.text;
                QFile file(loadPath);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(QByteArray::fromStdString(FormatClassFile(rows)));
                file.close();
                // Read before loading: for a refused file this is the text that the list, the
                // control and the saved file must all still show.
                const QString before = dialog->List()->item(kRow, 2)->text();
                m_prompts.Clear();
                dialog->OnLoadFile();
                const QString expected = c.loaded ? QString(c.loaded) : before;
                if (c.loaded)
                    QVERIFY2(m_prompts.Shown().empty(), m_prompts.LastText().c_str());
                else
                    QCOMPARE(m_prompts.Texts(),
                             std::vector<std::string>{
                                 "Wrong class in line 41: a point's class is 0 to 3. The file is not loaded."});
                QCOMPARE(dialog->List()->item(kRow, 2)->text(), expected);

                const auto sent = uploads();
                // The upload sends what the list holds, so a refused case uploads too, with the
                // class from before. After "3e0" the control must still hold class 2. The wait
                // allows for the control recording the upload after click() has returned.
                dialog->findChild<QPushButton*>("c1")->click();
                QTRY_COMPARE(uploads(), sent + 1);
                QCOMPARE(m_sim->WithModel([](sim::ControlModel& m) { return m.ClassValue(kRow); }),
                         FlagWordFromClass(expected.toInt()));

                dialog->OnSaveFile();
                QFile saved(savePath);
                QVERIFY(saved.open(QIODevice::ReadOnly));
                const QList<QByteArray> lines = saved.readAll().split('\n');
                QVERIFY(lines.size() > kRow);
                // The class is the last field of its line, after a tab. Including the tab in the
                // comparison rules out a longer text that merely ends in the same digit.
                QVERIFY2(lines[kRow].endsWith("\t" + expected.toLatin1()), lines[kRow].constData());
                ++ran;
            }
        };
        WhenModal("c257", [&](QWidget* widget) {
            runCases(qobject_cast<CClassDefineDlg*>(widget));
            qobject_cast<QDialog*>(widget)->reject();
        });
        frame->Action(cmd::kClassDefinedSetup)->trigger();
        QCOMPARE(ran, static_cast<int>(std::size(cases)));
    }

    // Mended: a line whose far end closed under Download All or an upload gave its error alone,
    // and the status bar and the Online menu stayed ONLINE for each command to fail again. The
    // message says the line is lost and why, Ostrel is offline as after Disconnect, and a Connect
    // works once the line is back.
    void aLostLineTakesOstrelOffline_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("Download All, in the load profile") << false;
        QTest::newRow("upload, at its execute header") << true;
    }

    void aLostLineTakesOstrelOffline()
    {
        QFETCH(bool, upload);
        CMainFrame* frame = Start("4.60");
        QVERIFY(frame);
        RegisterAndConnect(frame, "AREA1");
        QVERIFY(frame->IsOnline());
        m_prompts.Clear();
        bool sendDialogClosed = false;
        if (upload) {
            frame->Action(cmd::kDownloadSettings)->trigger();
            QVERIFY(frame->Store().Received().Received().settings);
            // Armed after the settings download has succeeded, so that the line drops during the
            // upload and not before it.
            m_sim->HangUpOnCommand(0x40); // the primary's select header
            WhenModal("c236", [&](QWidget* dialog) {
                dialog->findChild<QRadioButton*>("c1011")->click();
                ClickOk(dialog);
                sendDialogClosed = !dialog->isVisible();
                // If the dialog outlived the lost line, it is closed by hand; otherwise its modal
                // loop would keep trigger() from returning and the test would hang instead of
                // failing.
                if (!sendDialogClosed)
                    dialog->findChild<QPushButton*>("c2")->click();
            });
            m_prompts.Clear();
            frame->Action(cmd::kUploadSetting)->trigger();
        } else {
            m_sim->HangUpOnRequest(6, 3);
            frame->Action(cmd::kDownloadAll)->trigger();
        }
        // Without this, a hang-up that never happened would show up as a puzzling missing message
        // further down.
        QVERIFY(m_sim->HungUp());
        const std::string lost =
            "\nThe line to the control is lost: The line hung up: the device was removed or closed at "
            "its other end.\nThe link is OFFLINE now. Connect again once the line is back.";
        QVERIFY2(upload ? Shown(m_prompts,
                                "Error to send Primary Setting Value." + lost +
                                    "\nThe control may hold part of what was sent, so what it holds is unknown now. "
                                    "Send it again once connected, or receive it to check.",
                                PromptIcon::Warning)
                        : Shown(m_prompts, "Error to receive Load Profile." + lost, PromptIcon::Warning),
                 m_prompts.LastText().c_str());
        QVERIFY(!Shown(m_prompts, "Complete to send a Setting Data.", PromptIcon::Information));
        // One comparison serves both rows: the upload must have closed its dialog, and in the
        // download row the flag keeps its initial false.
        QCOMPARE(sendDialogClosed, upload);
        QVERIFY(!frame->IsOnline());
        QCOMPARE(frame->LinkStatusText(), QString("OFFLINE"));
        QCOMPARE(frame->Action(cmd::kConnect)->text(), QString("Connect"));
        // UpdateCommandStates() isn't called first, so losing the line must itself have refreshed
        // the actions.
        for (const int id : {cmd::kDownloadAll, cmd::kDownloadSettings, cmd::kUploadSetting, cmd::kViewActualValue})
            QVERIFY2(!frame->Action(id)->isEnabled(), qPrintable(frame->Action(id)->text()));
        QVERIFY(frame->Action(cmd::kFileOpen)->isEnabled());

        // the line back: another control on another pseudo-terminal
        m_sim = std::make_unique<sim::ControlSim>(*sim::FindProfile("4.60"));
        m_sim->SetPacing(0);
        std::string error;
        QVERIFY2(m_sim->Start(error), error.c_str());
        // The new pseudo-terminal may have another path, so it is written through the running
        // application's own Profile object. The area is still registered, which is why Connect()
        // is used on its own.
        m_app->Profile().WriteString("Communication", "Device1", QString::fromStdString(m_sim->DevicePath()));
        m_prompts.Clear();
        Connect(frame, "AREA1");
        QVERIFY2(frame->IsOnline(), m_prompts.LastText().c_str());
        QCOMPARE(frame->LinkStatusText(), QString("ONLINE"));
        QVERIFY(frame->Action(cmd::kDownloadAll)->isEnabled());
        frame->Action(cmd::kDownloadSettings)->trigger();
        QVERIFY(Shown(m_prompts, "Complete to receive Setting Value.", PromptIcon::Information));
    }

    void wrongRtuAddressRefusesTheControl()
    {
        CMainFrame* frame = Start("4.30");
        QVERIFY(frame);
        RegistrationFields area;
        area.SetupPosition = "AREA1";
        frame->RdbManager()->AddRegisteredItem(area);
        // Connect() isn't used here because its handler would accept the address as it stands.
        // Typing 9 against the control's 7 must end in a warning and leave Ostrel offline.
        WhenModal("c417", [](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("c1000")->setText("9");
            ClickOk(dialog);
        });
        WhenModal("c324", ClickOk);
        frame->Action(cmd::kConnect)->trigger();
        QVERIFY(!frame->IsOnline());
        QVERIFY(Shown(m_prompts, "Wrong RTU Address.", PromptIcon::Warning));
        QCOMPARE(frame->LinkStatusText(), QString("OFFLINE"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(OnlineTest)
#include "OnlineTest.moc"
