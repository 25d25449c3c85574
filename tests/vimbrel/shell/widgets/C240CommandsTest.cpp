/*
 * Runs the main window's C240 commands against a simulated board and checks what reaches the
 * board, the buffer, the settings and the prompts. Start writes the CPU type, builds the board and
 * then starts the application, in that order. Commands work as jobs, so a test triggers an action,
 * calls WaitForJob and only then looks at the results. Prompt answers and dialog handlers are set
 * up before the trigger, because a modal dialog holds it until the dialog closes. Refused commands
 * start no job, and their tests check the prompts straight away.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "support/ModalDriver.h"
#include "vimbrel/shell/core/FakeParallelPort.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/C240CommandRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMemRead240Dlg.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using platform::PromptAnswer;

// The fixture base supplies what is used here without a declaration, such as m_board, m_prompts,
// m_clock and StartApp. It is a private base, so QObject stays the only public one.
class C240CommandsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimC240Board> {
    Q_OBJECT

private:
    vimbrel::FakeParallelPort m_realPort;
    // Built from m_realPort, which must therefore stay declared above it: members are constructed
    // in the order of their declaration.
    vimbrel::FakePortProvider m_realPorts{m_realPort, false};

    // Every test here runs commands, which refuse while the status poll holds the board.
    CMainFrame* Start(bool realPort = false)
    {
        // The CPU type has to be in the profile before StartApp.
        WriteIni("Configuration/CPUType", 2);
        boardsim::SimC240Board& board = NewBoard();
        board.ChargeOnFakeClock(m_clock.get(), std::chrono::microseconds(1));
        board.SetRunPolls(1);
        CMainFrame* frame = StartApp({.quietStatusPoll = true, .ports = realPort ? &m_realPorts : nullptr});
        if (!frame)
            return nullptr;
        // The status poll is quiet, so POD and power are set by hand. Without them the commands
        // stop at "NO POD!!!" or "NO POWER!!!".
        frame->State().SetPodPresent(true);
        frame->State().SetPowerOn(true);
        return frame;
    }

    void WaitForJob(CMainFrame* frame)
    {
        // Keeps the event loop turning while it waits, up to 60 seconds. The extra round
        // afterwards delivers events still queued when the job ended.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }

    void init()
    {
        ResetProfile();
        // One test object serves the whole run, so the port's record would otherwise carry over
        // from the test before.
        m_realPort.ClearAccesses();
    }

    void cleanup() { TearDownApp(); }

    void memoryReadFillsTheBufferAndTheSizePane()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // Each word gets its own value, so data read from the wrong address or stored one word off
        // shows up.
        for (std::uint32_t i = 0; i < 0x20; ++i)
            m_board->Memory(1, 0x300 + i) = static_cast<std::uint16_t>(0x4400 + i);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        // Must be registered before the trigger, which does not return while the dialog is open.
        // The three fields are read as hexadecimal: "20" asks for 0x20 words.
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
        // Reads a 16-bit word out of the byte buffer, low byte first; the index counts words.
        const auto word = [buffer](int index) { return buffer[2 * index] | (buffer[2 * index + 1] << 8); };
        // With the added information the block starts at buffer word 0x10 with its size and start
        // address. The data follow from word 0x12, so the last of the 0x20 words is at 0x12 + 0x1F
        // = 0x31 and word 0x32 is 0.
        QCOMPARE(word(0x10), 0x20);
        QCOMPARE(word(0x11), 0x300);
        QCOMPARE(word(0x12), 0x4400);
        QCOMPARE(word(0x12 + 0x1F), 0x441F);
        QCOMPARE(word(0x12 + 0x20), 0);
        // The image size recorded is start + size.
        QCOMPARE(frame->State().FileSize(), 0x320U);
        QCOMPARE(frame->Pane(59145)->text(), QStringLiteral("size:    320H"));
        const vimbrel::Settings& settings = frame->State().GetSettings();
        QCOMPARE(settings.tms240MemoryArea, 1);
        QCOMPARE(settings.tms240StartAddress, 0x300);
        QCOMPARE(settings.tms240ReadSize, 0x20);
        QCOMPARE(settings.tms240IsAddInfo, 1);
    }

    // Read as one boot-table block from word 0, the flash comes back out of the buffer whole,
    // although the size recorded (start + size) is smaller than the table.
    void aFramedReadShowsStartPlusSizeAndFlashesBackWhole()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        for (std::uint32_t i = 0; i < 0x10; ++i)
            m_board->OnChipFlash(i) = static_cast<std::uint16_t>(0x2200 + i);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        testsupport::WhenModal(QStringLiteral("d174"), [](QWidget* dialog) {
            dialog->findChild<QRadioButton*>("c1058")->setChecked(true);
            dialog->findChild<QLineEdit*>("c1000")->setText("0000");
            dialog->findChild<QLineEdit*>("c1001")->setText("10");
            dialog->findChild<QCheckBox*>("c1102")->setChecked(true);
            dialog->findChild<QLineEdit*>("c1002")->setText("0");
            QTest::mouseClick(dialog->findChild<QPushButton*>("c1"), Qt::LeftButton);
        });
        frame->Action(32842)->trigger();
        WaitForJob(frame);
        QCOMPARE(frame->Pane(59145)->text(), QStringLiteral("size:     10H"));
        QCOMPARE(frame->State().FileSize(), 0x10U);
        std::uint8_t* buffer = frame->GetBuffer();
        // Two words of size and address come first, so word 17 is data word 15, the last of the
        // 0x10 read.
        QCOMPARE(buffer[2 * 17] | (buffer[2 * 17 + 1] << 8), 0x220F);
        // Replaces the low byte only: 0x220F becomes 0x2277.
        buffer[2 * 17] = 0x77; // the last word read, changed in the buffer
        // Drops the prompts of the read, and the answer queued next is for the flash write.
        m_prompts.Clear();
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        frame->Action(32820)->trigger();
        WaitForJob(frame);
        QCOMPARE(PromptTexts().last(), QStringLiteral("Success Program of Flash Rom."));
        QCOMPARE(m_board->OnChipFlash(0x0000), 0x2200);
        // The block takes 2 + 16 = 18 words, more than the recorded 0x10. This word arrives only
        // if the write goes by the count in the table.
        QCOMPARE(m_board->OnChipFlash(0x000F), 0x2277);
        QCOMPARE(m_board->OnChipFlash(0x0010), 0xFFFF);
    }

    void theDialogKeepsBadRangesOpen()
    {
        platform::ScriptedPromptService prompts;
        // 0x1000 is the buffer size in bytes, which makes 0x800 words.
        CMemRead240Dlg dialog(0x1000);
        // C000 + 4000 comes to 0x10000, and the dialog refuses the range as it stands.
        dialog.m_strStartAddress = "C000";
        dialog.m_strReadSize = "4000";
        dialog.m_strBufferStart = "0";
        // A failed QVERIFY inside the handler leaves only the lambda. The flag shows that the
        // handler got as far as Cancel.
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
        QCOMPARE(PromptTexts(), (QStringList{"Setup of fault Value.", "Setup of fault Value."}));
        QVERIFY(!dialog.findChild<QPushButton*>("c1")->isDefault());
    }

    void flashWriteOnTheSimulatedBoardEndsInSuccess()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        std::uint8_t* buffer = frame->GetBuffer();
        // One boot-table block: the count 4, the address 0x0020, four data words, then a 0 that
        // ends the table. The last data word lands at 0x0020 + 3 = 0x0023.
        const std::uint16_t table[] = {4, 0x0020, 0x1111, 0x2222, 0x3333, 0x4444, 0};
        for (std::size_t i = 0; i < std::size(table); ++i) {
            buffer[2 * i] = static_cast<std::uint8_t>(table[i]);
            buffer[2 * i + 1] = static_cast<std::uint8_t>(table[i] >> 8);
        }
        // The size is given in bytes: seven words make 14.
        frame->SetFileSize(sizeof table);
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        frame->Action(32820)->trigger();
        WaitForJob(frame);
        QCOMPARE(PromptTexts().last(), QStringLiteral("Success Program of Flash Rom."));
        QCOMPARE(m_board->OnChipFlash(0x0023), 0x4444);
    }

    void resetChoicesToggleAsAPair()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        frame->UpdateCommandStates();
        QVERIFY(frame->Action(32926)->isChecked());
        // Choosing one unticks the other, and choosing the ticked one again unticks it, so the
        // pair can also stand with neither set.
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

    // The reset commands through their actions: the reset choices of the drop arrow decide
    // what RESET does; none of them ends the program, on a board that answers or not.
    void resetCommandsReachTheBoard_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("jtagChoice"); // -1: as a fresh profile has it
        QTest::addColumn<int>("hwChoice");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("startup"); // the start-up algorithm ran on the board
        QTest::addColumn<int>("pulses");   // reset pulses the board took
        // A fresh profile behaves like the JTAG choice: the start-up algorithm runs and the board
        // takes no reset pulse.
        QTest::newRow("RESET, fresh profile") << 32804 << -1 << -1 << true << true << 0;
        QTest::newRow("RESET, JTAG choice") << 32804 << 1 << 0 << true << true << 0;
        QTest::newRow("RESET, H/W choice") << 32804 << 0 << 1 << true << false << 1;
        QTest::newRow("RESET, no choice") << 32804 << 0 << 0 << true << false << 0;
        // The menu keeps the choices apart, so both together come only from the profile. RESET
        // then does both: one pulse and the start-up algorithm.
        QTest::newRow("RESET, both choices") << 32804 << 1 << 1 << true << true << 1;
        // This row and the next set the opposite choice, which shows that the two direct commands
        // do not look at the choices.
        QTest::newRow("JTAG RESET") << 32957 << 0 << 1 << true << true << 0;
        QTest::newRow("H/W RESET") << 32958 << 1 << 0 << true << false << 1;
        // The pulse still arrives at a board that does not answer, but the algorithm does not run
        // there.
        QTest::newRow("RESET, both choices, silent board") << 32804 << 1 << 1 << false << false << 1;
        QTest::newRow("JTAG RESET, silent board") << 32957 << 1 << 0 << false << false << 0;
        QTest::newRow("H/W RESET, silent board") << 32958 << 1 << 0 << false << false << 1;
    }

    void resetCommandsReachTheBoard()
    {
        QFETCH(int, command);
        QFETCH(int, jtagChoice);
        QFETCH(int, hwChoice);
        QFETCH(bool, answers);
        QFETCH(bool, startup);
        QFETCH(int, pulses);
        // With -1 the key stays unwritten. The choices go into the profile before Start, ahead of
        // the application.
        if (jtagChoice >= 0)
            WriteIni("Configuration/Jtag_Reset", jtagChoice);
        if (hwChoice >= 0)
            WriteIni("Configuration/Spi_Reset", hwChoice);
        CMainFrame* frame = Start();
        QVERIFY(frame);
        // Set after Start, so the application comes up on a board that still answers.
        m_board->Faults().deadLine = !answers;
        frame->Action(command)->trigger();
        WaitForJob(frame);
        QCOMPARE(PromptTexts(), QStringList());
        QCOMPARE(m_board->ResetCount(), pulses);
        const std::vector<int>& runs = m_board->AlgorithmsRun();
        // The start-up algorithm is number 6 and has to be the last one run. The list may be
        // empty, which is checked before back() is called.
        QCOMPARE(!runs.empty() && runs.back() == 6, startup);
        QCOMPARE(m_board->IllegalSteps(), std::vector<std::string>());
        // The program goes on: the next command runs.
        frame->Action(command)->trigger();
        WaitForJob(frame);
        // The count goes on from the first run on the same board, so a second run doubles it.
        QCOMPARE(m_board->ResetCount(), 2 * pulses);
    }

    void resetCommandsKeepOffABoardWithoutPodOrPower_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("pod");
        QTest::addColumn<QString>("text");
        for (const int command : {32804, 32957, 32958}) {
            QTest::addRow("%d without POD", command) << command << false << "NO POD!!!";
            QTest::addRow("%d without power", command) << command << true << "NO POWER!!!";
        }
    }

    void resetCommandsKeepOffABoardWithoutPodOrPower()
    {
        QFETCH(int, command);
        QFETCH(bool, pod);
        QFETCH(QString, text);
        // Lets RESET mean a pulse on the board, so a command that got through would be noticed.
        WriteIni("Configuration/Spi_Reset", 1);
        CMainFrame* frame = Start();
        QVERIFY(frame);
        frame->State().SetPodPresent(pod);
        // Power is off in both kinds of row. Without a POD the POD message alone appears, so that
        // check comes first.
        frame->State().SetPowerOn(false);
        const std::uint64_t accesses = m_board->AccessCount();
        frame->Action(command)->trigger();
        QCOMPARE(PromptTexts(), QStringList{text});
        QVERIFY(!frame->IsBoardBusy());
        QCOMPARE(m_board->AccessCount(), accesses);
    }

    void placeholdersAreRefusedOnARealPort()
    {
        CMainFrame* frame = Start(true);
        QVERIFY(frame);
        frame->Action(32957)->trigger();
        QCOMPARE(PromptTexts().size(), 1);
        QVERIFY(PromptTexts()[0].contains("c240-jtag-templates.txt is a placeholder"));
        m_prompts.Clear();
        std::uint8_t* buffer = frame->GetBuffer();
        // Count 1, address 0, the word 0x5555 and a closing 0, as little-endian bytes: a valid
        // table, so the refusal is not about its content.
        const std::uint8_t table[] = {1, 0, 0, 0, 0x55, 0x55, 0, 0};
        std::copy(std::begin(table), std::end(table), buffer);
        frame->SetFileSize(sizeof table);
        // The write asks first and is refused after the Yes, which is why the last prompt is the
        // one checked.
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        frame->Action(32917)->trigger();
        QVERIFY(PromptTexts().last().contains("is a placeholder"));
        QVERIFY(!frame->IsBoardBusy());
        // The status poll may look for the POD; nothing else reached the port.
        for (const auto& access : m_realPort.Accesses())
            QVERIFY(access.reg != vimbrel::FakeParallelPort::Register::Data);
    }
};

QTEST_MAIN(C240CommandsTest)
#include "C240CommandsTest.moc"
