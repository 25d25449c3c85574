/*
 * Drives the serial port dialogs through their own widgets, found by object name, and checks the
 * outcome in label texts, dialog members and values stored in a profile. A scripted prompt
 * service, installed before the first test and cleared before each one, records the error prompts
 * so their text can be compared. A modal dialog is answered by a callback set up before the call
 * that opens it, because that call blocks until the dialog closes. Tests that use a profile each
 * name their own file in the shared temporary directory, so stored values do not pass between
 * them.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/PromptService.h"
#include "ostrel/link/widgets/PortDialogs.h"
#include "qt/Profile.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

class PortDialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    platform::ScriptedPromptService m_prompts;
    // Declared after m_prompts, so it is destroyed before the service it was built on.
    std::unique_ptr<platform::ScopedPrompts> m_scope;

private slots:
    void initTestCase() { m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts); }
    void init() { m_prompts.Clear(); }

    void statusTextNamesPortAndRate()
    {
        // The port argument is zero-based while the text counts from one: 0 reads COM1 and 8 reads
        // COM9.
        QCOMPARE(PortStatusText(0, 19200), QString("Port = COM1, Baudrate = 19200"));
        QCOMPARE(PortStatusText(8, 38400), QString("Port = COM9, Baudrate = 38400"));
        QCOMPARE(PortStatusText(2, 2400), QString("Port = COM3, Baudrate = 2400"));
        // Index 9 lies past COM9, so the port part is dropped and the rate stands alone.
        QCOMPARE(PortStatusText(9, 9600), QString("Baudrate = 9600"));
        // 57600 is shown as 1200, although the port dialog itself keeps that rate unchanged.
        QCOMPARE(PortStatusText(1, 57600), QString("Port = COM2, Baudrate = 1200"));
    }

    void commPortSelectsTheGivenValuesAndDefaults()
    {
        CCommPortDlg dialog(3, 4800, nullptr);
        QCOMPARE(dialog.findChild<QComboBox*>("c60")->currentText(), QString("COM4"));
        QCOMPARE(dialog.findChild<QComboBox*>("c65")->currentText(), QString("4800"));
        // This button puts back port 0 and 19200 over the 3 and 4800 passed in; c1 then closes the
        // dialog and the members hold the defaults.
        dialog.findChild<QPushButton*>("c163")->click();
        dialog.findChild<QPushButton*>("c1")->click();
        QCOMPARE(dialog.m_nPort, 0);
        QCOMPARE(dialog.m_nBaudRate, 19200);
    }

    void rateOutsideTheListLeavesNoSelectionButIsKept()
    {
        CCommPortDlg dialog(0, 57600, nullptr);
        // With no selection the index is -1, and accepting must leave the rate that was passed in.
        QCOMPARE(dialog.findChild<QComboBox*>("c65")->currentIndex(), -1);
        dialog.accept();
        QCOMPARE(dialog.m_nBaudRate, 57600);
    }

    void portSettingWritesTheProfileOnlyWhenSomethingChanged()
    {
        const QString ini = m_dir.filePath("unchanged.ini");
        platform::Profile profile(ini);
        COnlineSettingDlg dialog(profile, 0, nullptr);
        QCOMPARE(dialog.StatusText(), QString("Port = COM1, Baudrate = 19200"));
        testsupport::WhenModalOf<QDialog>([](QDialog* port) { port->findChild<QPushButton*>("c1")->click(); });
        dialog.OnPortSetting();
        // The profile started empty, so a missing key proves that confirming the same values wrote
        // nothing.
        QVERIFY(!profile.Contains("Communication", "Port"));

        testsupport::WhenModalOf<QDialog>([](QDialog* port) {
            port->findChild<QComboBox*>("c60")->setCurrentIndex(2);
            port->findChild<QComboBox*>("c65")->setCurrentIndex(0);
            port->findChild<QPushButton*>("c1")->click();
        });
        dialog.OnPortSetting();
        QCOMPARE(profile.GetInt("Communication", "Port", -1), 2);
        // Entry 0 of the rate list is 38400; the rate itself is stored, whereas the port is stored
        // as its index.
        QCOMPARE(profile.GetInt("Communication", "BaudRate", -1), 38400);
        QCOMPARE(dialog.findChild<QLabel*>("c614")->text(), QString("Port = COM3, Baudrate = 38400"));
    }

    // Linux has no COM ports: the dialog shows and edits the chosen port's device path.
    void portSettingChoosesTheDeviceOfEachPort()
    {
        platform::Profile profile(m_dir.filePath("device.ini"));
        // Device keys count from one but the port index from zero, so index 0 reads Device1 and
        // index 2 uses Device3.
        profile.WriteString("Communication", "Device1", "/dev/ttyUSB0");
        COnlineSettingDlg dialog(profile, 0, nullptr);
        QString shownForCom1;
        testsupport::WhenModalOf<QDialog>([&](QDialog* port) {
            auto* device = port->findChild<QComboBox*>("device");
            shownForCom1 = device->currentText();
            QVERIFY(device->isEditable());
            port->findChild<QComboBox*>("c60")->setCurrentIndex(2);
            // Device3 has no stored value yet, so the default path for index 2 appears.
            QCOMPARE(device->currentText(), QString("/dev/ttyS2"));
            device->setEditText("/tmp/ostrel-link");
            port->findChild<QPushButton*>("c1")->click();
        });
        dialog.OnPortSetting();
        QCOMPARE(shownForCom1, QString("/dev/ttyUSB0"));
        QCOMPARE(profile.GetInt("Communication", "Port", -1), 2);
        QCOMPARE(profile.GetString("Communication", "Device3"), QString("/tmp/ostrel-link"));
        QCOMPARE(profile.GetString("Communication", "Device1"), QString("/dev/ttyUSB0"));
        // Only the chosen port's path is written; a port that was not picked gets no key.
        QVERIFY(!profile.Contains("Communication", "Device2"));
    }

    void communicationDefaultsAreWrittenWhereMissing()
    {
        platform::Profile profile(m_dir.filePath("defaults.ini"));
        // A path stored beforehand must survive, while the keys around it are filled in.
        profile.WriteString("Communication", "Device4", "/dev/ttyACM0");
        WriteCommunicationDefaults(profile);
        QCOMPARE(profile.GetInt("Communication", "Port", -1), 0);
        QCOMPARE(profile.GetInt("Communication", "BaudRate", -1), 19200);
        QCOMPARE(profile.GetString("Communication", "Device1"), QString("/dev/ttyS0"));
        QCOMPARE(profile.GetString("Communication", "Device4"), QString("/dev/ttyACM0"));
        QCOMPARE(profile.GetString("Communication", "Device9"), QString("/dev/ttyS8"));
    }

    void rtuAddressMustBeZeroTo65535()
    {
        platform::Profile profile(m_dir.filePath("rtu.ini"));
        COnlineSettingDlg dialog(profile, 0, nullptr);
        QCOMPARE(dialog.findChild<QLineEdit*>("c1000")->text(), QString("0"));
        // Just above the range, below it, not a number, and empty. Each must leave the dialog
        // unaccepted, so the valid value comes last, after which the result stays Accepted.
        for (const char* bad : {"65536", "-1", "abc", ""}) {
            dialog.findChild<QLineEdit*>("c1000")->setText(bad);
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(m_prompts.LastText(), std::string("Please enter an integer between 0 and 65535."));
        }
        dialog.findChild<QLineEdit*>("c1000")->setText("65535");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_nRtuAddress, 65535);
    }
};

// Creates the QApplication that widgets need before any test runs.
QTEST_MAIN(PortDialogsTest)
#include "PortDialogsTest.moc"
