#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "support/ModalDriver.h"
#include "SimC240Board.h"
#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/shell/core/FakeParallelPort.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/C240CommandRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMemRead240Dlg.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

using platform::PromptAnswer;

class C240CommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    std::unique_ptr<platform::FakeClock> m_clock;
    std::unique_ptr<boardsim::SimC240Board> m_board;
    std::unique_ptr<vimbrel::PortProvider> m_ports;
    vimbrel::FakeParallelPort m_realPort;
    std::unique_ptr<CVimbrelApp> m_app;

    QString IniPath() const { return m_dir.path() + "/Tarnel/Vimbrel.ini"; }

    CMainFrame* Start(bool realPort = false)
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.setValue("Configuration/BoardPrograms", VIMBREL_BOARD_PROGRAMS_DIR);
        ini.setValue("Configuration/CPUType", 2);
        ini.sync();
        m_clock = std::make_unique<platform::FakeClock>();
        m_board = std::make_unique<boardsim::SimC240Board>();
        m_board->ChargeOnFakeClock(m_clock.get(), std::chrono::microseconds(1));
        m_board->SetRunPolls(1);
        if (realPort)
            m_ports = std::make_unique<vimbrel::FakePortProvider>(m_realPort, false);
        else
            m_ports = std::make_unique<boardsim::SimC240PortProvider>(*m_board);
        m_app = std::make_unique<CVimbrelApp>(*m_ports, *m_clock);
        if (!m_app->InitInstance({"vimbrel", "--no-splash"}))
            return nullptr;
        CMainFrame* frame = m_app->MainFrame();
        frame->State().SetPodPresent(true);
        frame->State().SetPowerOn(true);
        return frame;
    }

    void WaitForJob(CMainFrame* frame)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCoreApplication::processEvents();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& prompt : m_prompts.Shown())
            texts << QString::fromStdString(prompt.text);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("MOLT4K_PROFILE_DIR", m_dir.path().toLocal8Bit());
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }

    void init()
    {
        QFile::remove(IniPath());
        m_prompts.Clear();
        m_realPort.ClearAccesses();
    }

    void cleanup()
    {
        if (m_app && m_app->MainFrame()) {
            m_app->MainFrame()->Board().WaitIdle();
            QCoreApplication::processEvents();
            m_app->MainFrame()->close();
        }
        m_app.reset();
        m_ports.reset();
        m_board.reset();
    }

    void memoryReadFillsTheBufferAndTheSizePane()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        for (std::uint32_t i = 0; i < 0x20; ++i)
            m_board->Memory(1, 0x300 + i) = static_cast<std::uint16_t>(0x4400 + i);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        testsupport::WhenModal(QStringLiteral("d174"), [](QWidget* dialog) {
            dialog->findChild<QRadioButton*>("c1059")->setChecked(true);
            dialog->findChild<QLineEdit*>("c1000")->setText("300");
            dialog->findChild<QLineEdit*>("c1001")->setText("20");
            dialog->findChild<QCheckBox*>("c1102")->setChecked(true);
            dialog->findChild<QLineEdit*>("c1002")->setText("10");
            QTest::mouseClick(dialog->findChild<QPushButton*>("c1"), Qt::LeftButton);
        });
        frame->Action(32842)->trigger();
        WaitForJob(frame);
        const std::uint8_t* buffer = frame->GetBuffer();
        const auto word = [buffer](int index) { return buffer[2 * index] | (buffer[2 * index + 1] << 8); };
        QCOMPARE(word(0x10), 0x20);
        QCOMPARE(word(0x11), 0x300);
        QCOMPARE(word(0x12), 0x4400);
        QCOMPARE(word(0x12 + 0x1F), 0x441F);
        QCOMPARE(word(0x12 + 0x20), 0);
        QCOMPARE(frame->State().FileSize(), (0x10U + 0x23U) * 2);
        QCOMPARE(frame->Pane(59145)->text(), QStringLiteral("size:     66H"));
        const vimbrel::Settings& settings = frame->State().GetSettings();
        QCOMPARE(settings.tms240MemoryArea, 1);
        QCOMPARE(settings.tms240StartAddress, 0x300);
        QCOMPARE(settings.tms240ReadSize, 0x20);
        QCOMPARE(settings.tms240IsAddInfo, 1);
    }

    void theDialogKeepsBadRangesOpen()
    {
        platform::ScriptedPromptService prompts;
        CMemRead240Dlg dialog(0x1000);
        dialog.m_strStartAddress = "C000";
        dialog.m_strReadSize = "4000";
        dialog.m_strBufferStart = "0";
        bool cancelled = false;
        testsupport::WhenModal(QStringLiteral("d174"), [&](QWidget* widget) {
            QTest::mouseClick(widget->findChild<QPushButton*>("c1"), Qt::LeftButton);
            QVERIFY(widget->isVisible());
            // Inside the space but past the 0x800-word buffer.
            widget->findChild<QLineEdit*>("c1000")->setText("0");
            widget->findChild<QLineEdit*>("c1001")->setText("801");
            QTest::mouseClick(widget->findChild<QPushButton*>("c1"), Qt::LeftButton);
            QVERIFY(widget->isVisible());
            cancelled = true;
            QTest::mouseClick(widget->findChild<QPushButton*>("c2"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(cancelled);
        QCOMPARE(Texts(), (QStringList{"Setup of fault Value.", "Setup of fault Value."}));
        QVERIFY(!dialog.findChild<QPushButton*>("c1")->isDefault());
    }

    void flashWriteOnTheSimulatedBoardEndsInSuccess()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        std::uint8_t* buffer = frame->GetBuffer();
        const std::uint16_t table[] = {4, 0x0020, 0x1111, 0x2222, 0x3333, 0x4444, 0};
        for (std::size_t i = 0; i < std::size(table); ++i) {
            buffer[2 * i] = static_cast<std::uint8_t>(table[i]);
            buffer[2 * i + 1] = static_cast<std::uint8_t>(table[i] >> 8);
        }
        frame->SetFileSize(sizeof table);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        frame->Action(32820)->trigger();
        WaitForJob(frame);
        QCOMPARE(Texts().last(), QStringLiteral("Success Program of Flash Rom."));
        QCOMPARE(m_board->OnChipFlash(0x0023), 0x4444);
    }

    void resetChoicesToggleAsAPair()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(32926)->isChecked());
        frame->Action(32927)->trigger();
        QVERIFY(!frame->Action(32926)->isChecked());
        QVERIFY(frame->Action(32927)->isChecked());
        frame->Action(32927)->trigger();
        QVERIFY(!frame->Action(32926)->isChecked());
        QVERIFY(!frame->Action(32927)->isChecked());
        frame->Action(32926)->trigger();
        QCOMPARE(frame->State().GetSettings().jtagReset, 1);
        QCOMPARE(frame->State().GetSettings().spiReset, 0);
    }

    void placeholdersAreRefusedOnARealPort()
    {
        CMainFrame* frame = Start(true);
        QVERIFY(frame);
        frame->Action(32957)->trigger();
        QCOMPARE(Texts().size(), 1);
        QVERIFY(Texts()[0].contains("c240-jtag-templates.txt is a placeholder"));
        m_prompts.Clear();
        std::uint8_t* buffer = frame->GetBuffer();
        const std::uint8_t table[] = {1, 0, 0, 0, 0x55, 0x55, 0, 0};
        std::copy(std::begin(table), std::end(table), buffer);
        frame->SetFileSize(sizeof table);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        frame->Action(32917)->trigger();
        QVERIFY(Texts().last().contains("is a placeholder"));
        QVERIFY(!frame->IsBoardBusy());
        // The status poll may look for the POD; nothing else reached the port.
        for (const auto& access : m_realPort.Accesses())
            QVERIFY(access.reg != vimbrel::FakeParallelPort::Register::Data);
    }
};

QTEST_MAIN(C240CommandsTest)
#include "C240CommandsTest.moc"
