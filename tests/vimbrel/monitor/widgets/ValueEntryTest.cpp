#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "CoffBuilder.h"
#include "MonitorWindowsDriver.h"
#include "support/ModalDriver.h"
#include "support/ScopedLocale.h"
#include "vimbrel/monitor/core/RegisterTables.h"
#include "vimbrel/monitor/widgets/CAddressListView.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using namespace monitor_testing;
using vimbrel::monitor::WatchDisplay;

namespace {

// The application on one kind of simulated board.
template <class Board>
struct BoardApp : vimbrel_testing::VimbrelAppFixture<Board> {
    using Base = vimbrel_testing::VimbrelAppFixture<Board>;
    using Base::m_app;
    using Base::m_board;
    using Base::m_clock;
    using Base::m_dir;
    using Base::m_prompts;
    using Base::PromptTexts;
    using Base::ResetProfile;
    using Base::SetUpProfile;
    using Base::StartApp;
    using Base::WriteIni;
    ~BoardApp() { Base::TearDownApp(); }
};

// What a text does to its target: its words written with a value, or nothing written and the
// dialog's hint or the field's rule shown.
struct Expect {
    enum Kind { Write, Hint, Rule } kind;
    std::uint32_t value;
};
constexpr Expect W(std::uint32_t value) { return {Expect::Write, value}; }
constexpr Expect kHint{Expect::Hint, 0};
constexpr Expect kRule{Expect::Rule, 0};

// The kinds of target, one column of the table each, by the word and the row's type: a C240 row
// of a 16-bit type, a C240 row of a 32-bit whole type, a C240 float row, a C3x whole row (or a
// register shown as hex), a C3x float row (or a register shown as a float), a C240 register.
enum Column { Narrow, Whole32, Float32, C3xWhole, C3xFloat, C240Register, kColumns };

// The rule each kind of target shows for a text it refuses.
const char* const kRules[kColumns] = {
    "The value is one whole number of 16 bits: decimal from -32768 to 65535, or hexadecimal from 0X0 to 0XFFFF "
    "with 0X in front or H behind.",
    "The value is one whole number of 32 bits: decimal from -2147483648 to 4294967295, or hexadecimal from 0X0 to "
    "0XFFFFFFFF with 0X in front or H behind.",
    "The value is one real number in decimal, with or without a point (such as 1.5 or -2): 0, or from 1.4 x "
    "10^-45 to 3.4 x 10^38 either side of 0; or the word's 32 bits in hexadecimal from 0X0 to 0XFFFFFFFF with 0X "
    "in front or H behind.",
    "The value is one whole number of 32 bits: decimal from -2147483648 to 4294967295, or hexadecimal from 0X0 to "
    "0XFFFFFFFF with 0X in front or H behind.",
    "The value is one real number in decimal, with or without a point (such as 1.5 or -2): 0, or from 5.9 x "
    "10^-39 to 3.4 x 10^38 either side of 0; or the word's 32 bits in hexadecimal from 0X0 to 0XFFFFFFFF with 0X "
    "in front or H behind.",
    "The value is one whole number of 16 bits: decimal from -32768 to 65535, or hexadecimal from 0X0 to 0XFFFF "
    "with 0X in front or H behind.",
};
const char* const kInputDataHint = "Attach 0X characters front or H characters behind.";
const char* const kDataInputHint = " Attach front of  Hex Type 0X , Attach behind of Hex Type H.";

struct Row {
    const char* text;
    Expect expect[kColumns];
};

// One text per outcome and width: the number reader's own cases are in the core's table. A float
// row takes a decimal as a real in the board's format (C240 IEEE single, C3x its own format).
const Row kTable[] = {
    //                 Narrow      Whole32           Float32           C3xWhole          C3xFloat          C240Register
    {"5", {W(5), W(5), W(0x40A00000), W(5), W(0x02200000), W(5)}},
    {"-1", {W(0xFFFF), W(0xFFFFFFFF), W(0xBF800000), W(0xFFFFFFFF), W(0xFF800000), W(0xFFFF)}},
    {"65536", {kRule, W(0x10000), W(0x47800000), W(0x10000), W(0x10000000), kRule}},
    {"0X89ABCDEF", {kRule, W(0x89ABCDEF), W(0x89ABCDEF), W(0x89ABCDEF), W(0x89ABCDEF), kRule}},
    {"1.5", {kRule, kRule, W(0x3FC00000), kRule, W(0x00400000), kRule}},
    {"1,5", {kRule, kRule, kRule, kRule, kRule, kRule}},
    {"1F", {kHint, kHint, kHint, kHint, kHint, kHint}},
};

// Where a value goes and how its dialog is opened.
struct Target {
    QString name;
    Column column;
    std::uint32_t address;
    std::function<void()> open;  // runs the dialog (modal) on the target
    bool registerDialog = false; // "Data Input" of the register window, else "Input Data"
};

} // namespace

// "Input Data" (watch and address rows) and "Data Input" (registers): every text of the table in
// every kind of target, by the board's word and the row's type, read back from the simulated
// boards; each in the C locale and in a locale that writes a decimal comma.
class ValueEntryTest : public QObject {
    Q_OBJECT

private:
    // Types `text` into the value dialog when it opens and presses OK; a dialog still open after
    // that (the text refused) is cancelled.
    static void Answer(const QString& dialogName, const char* edit, const char* ok, const QString& text)
    {
        testsupport::WhenModal(dialogName, [edit, ok, text](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(edit), text);
            Click(dialog, ok);
            if (dialog->isVisible())
                Click(dialog, "c2");
        });
    }

    // Every row of the table in every target; what differs from the table goes to `faults`.
    // `fill` puts `untouched` into the words of a target and the one after them.
    template <class Rig>
    static void RunTable(Rig& rig, const std::vector<Target>& targets, const std::function<void(std::uint32_t)>& fill,
                         const std::function<std::uint32_t(std::uint32_t)>& word, std::uint32_t untouched,
                         QStringList& faults)
    {
        const bool c240 = untouched == 0x5555;
        for (const Row& row : kTable) {
            for (const Target& target : targets) {
                const Expect expect = row.expect[target.column];
                const QString text = QString::fromLatin1(row.text);
                const QString where = QStringLiteral("\"%1\" in %2: ").arg(text, target.name);
                fill(target.address);
                rig.m_prompts.Clear();
                if (target.registerDialog)
                    Answer("d191", "c1167", "c1168", text);
                else
                    Answer("d139", "c1032", "c1016", text);
                target.open();
                rig.m_app->MainFrame()->Board().WaitIdle();
                QCoreApplication::processEvents();
                const bool pair = target.column == Whole32 || target.column == Float32;
                const int words = pair ? 2 : 1;
                std::uint32_t low = word(target.address);
                std::uint32_t high = pair ? word(target.address + 1) : 0;
                const std::uint32_t after = word(target.address + static_cast<std::uint32_t>(words));
                const std::uint32_t written = c240 && pair ? low | (high << 16) : low;
                if (expect.kind == Expect::Write) {
                    if (written != expect.value || after != untouched || !rig.PromptTexts().isEmpty())
                        faults << where + QStringLiteral("wrote %1, next word %2, said %3")
                                              .arg(written, 0, 16)
                                              .arg(after, 0, 16)
                                              .arg(rig.PromptTexts().join('|'));
                    continue;
                }
                const bool nothing = low == untouched && (!pair || high == untouched) && after == untouched;
                const QString message = QString::fromLatin1(
                    expect.kind == Expect::Hint ? (target.registerDialog ? kDataInputHint : kInputDataHint)
                                                : kRules[target.column]);
                const QStringList said = rig.PromptTexts();
                if (!nothing || said.isEmpty() || said.count(message) != said.size())
                    faults << where + QStringLiteral("words %1 %2 %3, said %4")
                                          .arg(low, 0, 16)
                                          .arg(high, 0, 16)
                                          .arg(after, 0, 16)
                                          .arg(said.join('|'));
            }
        }
    }

    // Every fault on a line of its own (a failure message is cut short), then the verdict.
    static void Report(const QStringList& faults)
    {
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts went wrong").arg(faults.size())));
    }

    // The windows' polls stopped, so that the words read back are the dialogs' alone.
    template <class Rig>
    static void StopPolling(Rig& rig, CCoffFrame* monitor, CRegisterView* registers)
    {
        rig.m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
        if (monitor->GetData()->isChecked())
            monitor->GetData()->click();
        if (registers->GetData()->isChecked())
            registers->GetData()->click();
        rig.m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
    }

    // Watch rows of `names` as the symbol list gives them; -1 for a name not found.
    static int WatchRow(CCoffFrame* monitor, const QString& name) { return RowOf(monitor->Watch(), 0, name); }

    static void SetWatchDisplay(CCoffFrame* monitor, int row, WatchDisplay display, const char* typeText)
    {
        monitor->Watch()->clearSelection();
        monitor->Watch()->selectRow(row);
        monitor->SetDisplay(display, QString::fromLatin1(typeText));
        monitor->Watch()->clearSelection();
    }

    static std::function<void()> ChangeAddressRow(CCoffFrame* monitor, int row)
    {
        return [monitor, row] {
            QTableWidget* list = monitor->Addresses()->List();
            list->clearSelection();
            list->selectRow(row);
            monitor->ChangeAddressData();
        };
    }

    static std::function<void()> ChangeRegister(CRegisterView* registers, int row)
    {
        return [registers, row] {
            registers->List()->clearSelection();
            registers->List()->selectRow(row);
            registers->OnChangeData();
        };
    }

    void OnC240(const char* locale)
    {
        BoardApp<boardsim::SimC240Board> rig;
        QVERIFY(rig.SetUpProfile());
        rig.ResetProfile();
        rig.WriteIni("Configuration/CPUType", 2);
        QVERIFY(rig.StartApp({.quietStatusPoll = true, .install = InstallMonitorWindows}));
        vimbrel::CParallelPort port(*rig.m_board, 0, 0);
        QVERIFY(port.DetectPod());
        using vimbrel::test::CoffBuilder;
        CoffBuilder coff;
        coff.magic = 0x92;
        coff.unit = 2;
        std::vector<std::uint8_t> code;
        CoffBuilder::Put16(code, 0x7F00);
        CoffBuilder::Put16(code, 0x7F00);
        coff.sections = {{".text", 0x0040, 0x0040, code, 0}};
        coff.symbols = {
            {"_narrow", 0x0300, 1, 0x04, 2, {}}, {"_wide", 0x0304, 1, 0x05, 2, {}}, {"_real", 0x0308, 1, 0x06, 2, {}}};
        const QString path = rig.m_dir.path() + "/variables.out";
        QVERIFY(WriteBytes(path, coff.Build()));
        rig.m_app->LoadImage(path);
        CCoffFrame* monitor = OpenDataMonitor(*rig.m_app, 700, 400);
        QVERIFY(monitor);
        for (int r = 0; r < monitor->Symbols()->rowCount(); ++r)
            monitor->AddSymbol(r);
        const int narrow = WatchRow(monitor, "narrow");
        const int wide = WatchRow(monitor, "wide");
        const int real = WatchRow(monitor, "real");
        QVERIFY(narrow >= 0 && wide >= 0 && real >= 0);
        SetWatchDisplay(monitor, narrow, WatchDisplay::Int16, "int");
        SetWatchDisplay(monitor, wide, WatchDisplay::Hex32, "l_hex");
        SetWatchDisplay(monitor, real, WatchDisplay::Float, "float");
        CAddressListView* addresses = monitor->Addresses();
        addresses->SetAddressText(0, "310");
        addresses->SetAddressText(1, "314");
        addresses->SetAddressText(2, "318");
        for (const auto& [row, display] : {std::pair{0, WatchDisplay::UInt16}, std::pair{1, WatchDisplay::Int32},
                                           std::pair{2, WatchDisplay::Float}}) {
            addresses->List()->clearSelection();
            addresses->List()->selectRow(row);
            addresses->SetDisplay(display);
        }
        CRegisterView* registers = OpenRegisterWindow(*rig.m_app, 500, 300);
        QVERIFY(registers);
        const int t1pr = RowOf(registers->List(), 1, "T1PR     GP timer 1 period register");
        QVERIFY(t1pr >= 0);
        StopPolling(rig, monitor, registers);

        const auto change = [monitor](int row) { return [monitor, row] { monitor->ToggleOrChange(row); }; };
        const std::vector<Target> targets = {
            {"16-bit watch row", Narrow, 0x0300, change(narrow)},
            {"Hex Decimal(32bit) watch row", Whole32, 0x0304, change(wide)},
            {"Float Point (32bit) watch row", Float32, 0x0308, change(real)},
            {"16-bit address row", Narrow, 0x0310, ChangeAddressRow(monitor, 0)},
            {"signed 32-bit address row", Whole32, 0x0314, ChangeAddressRow(monitor, 1)},
            {"float address row", Float32, 0x0318, ChangeAddressRow(monitor, 2)},
            {"T1PR", C240Register, 0x7403, ChangeRegister(registers, t1pr), true},
        };
        boardsim::SimC240Board& board = *rig.m_board;
        const auto fill = [&board](std::uint32_t address) {
            for (std::uint32_t a = address; a < address + 3; ++a)
                board.Memory(1, a) = 0x5555;
        };
        const auto word = [&board](std::uint32_t address) { return std::uint32_t{board.Memory(1, address)}; };
        // The numeric locale as a desktop in that language has it once Qt has started.
        testsupport::ScopedLocale numeric(LC_NUMERIC, locale);
        if (!numeric)
            QSKIP(qPrintable(QString::fromStdString(numeric.Missing())));
        QStringList faults;
        RunTable(rig, targets, fill, word, 0x5555, faults);
        Report(faults);
    }

    void OnC32(const char* locale)
    {
        BoardApp<boardsim::SimBoard> rig;
        QVERIFY(rig.SetUpProfile());
        rig.ResetProfile();
        rig.WriteIni("Configuration/CPUType", 1);
        QVERIFY(rig.StartApp({.quietStatusPoll = true, .install = InstallMonitorWindows}));
        // The board's program running, as after a serial boot of an empty program.
        vimbrel::CC3xLink link(*rig.m_board, 0, 1, vimbrel::CpuType::C32, *rig.m_clock, {300, 500});
        link.Reset();
        for (int i = 0; i < 4; ++i)
            link.SendWord(0);
        using vimbrel::test::CoffBuilder;
        CoffBuilder coff;
        std::vector<std::uint8_t> code;
        CoffBuilder::Put32(code, 0x0C800000);
        coff.sections = {{".text", 0x1000, 0x1000, code, 0}};
        coff.symbols = {{"_counter", 0x809800, 1, 0x04, 2, {}}, {"_gain", 0x809804, 1, 0x06, 2, {}}};
        const QString path = rig.m_dir.path() + "/variables.out";
        QVERIFY(WriteBytes(path, coff.Build()));
        rig.m_app->LoadImage(path);
        CCoffFrame* monitor = OpenDataMonitor(*rig.m_app, 700, 400);
        QVERIFY(monitor);
        for (int r = 0; r < monitor->Symbols()->rowCount(); ++r)
            monitor->AddSymbol(r);
        const int counter = WatchRow(monitor, "counter");
        const int gain = WatchRow(monitor, "gain");
        QVERIFY(counter >= 0 && gain >= 0);
        CAddressListView* addresses = monitor->Addresses();
        addresses->SetAddressText(0, "809810");
        addresses->SetAddressText(1, "809814");
        for (const auto& [row, display] : {std::pair{0, WatchDisplay::Int32}, std::pair{1, WatchDisplay::Float}}) {
            addresses->List()->clearSelection();
            addresses->List()->selectRow(row);
            addresses->SetDisplay(display);
        }
        CRegisterView* registers = OpenRegisterWindow(*rig.m_app, 500, 300);
        QVERIFY(registers);
        const int period = RowOf(registers->List(), 1, "Timer 0 period");
        const int floatPeriod = RowOf(registers->List(), 1, "Timer 1 period register");
        QVERIFY(period >= 0 && floatPeriod >= 0);
        registers->List()->clearSelection();
        registers->List()->selectRow(floatPeriod);
        registers->SetDisplayType(vimbrel::monitor::RegisterDisplay::Float);
        QCOMPARE(registers->List()->item(floatPeriod, 3)->text(), QStringLiteral("float"));
        StopPolling(rig, monitor, registers);

        const auto change = [monitor](int row) { return [monitor, row] { monitor->ToggleOrChange(row); }; };
        const std::vector<Target> targets = {
            {"int watch row", C3xWhole, 0x809800, change(counter)},
            {"float watch row", C3xFloat, 0x809804, change(gain)},
            {"int address row", C3xWhole, 0x809810, ChangeAddressRow(monitor, 0)},
            {"float address row", C3xFloat, 0x809814, ChangeAddressRow(monitor, 1)},
            {"Timer 0 period (hex)", C3xWhole, 0x808028, ChangeRegister(registers, period), true},
            {"Timer 1 period register (float)", C3xFloat, 0x808038, ChangeRegister(registers, floatPeriod), true},
        };
        boardsim::SimBoard& board = *rig.m_board;
        const auto fill = [&board](std::uint32_t address) {
            for (std::uint32_t a = address; a < address + 2; ++a)
                board.SetRam(a, 0x55555555);
        };
        const auto word = [&board](std::uint32_t address) { return board.Ram(address); };
        // The numeric locale as a desktop in that language has it once Qt has started.
        testsupport::ScopedLocale numeric(LC_NUMERIC, locale);
        if (!numeric)
            QSKIP(qPrintable(QString::fromStdString(numeric.Missing())));
        QStringList faults;
        RunTable(rig, targets, fill, word, 0x55555555, faults);
        Report(faults);
    }

private slots:
    void theValueTypedIsWrittenInTheTargetsWord_data()
    {
        QTest::addColumn<bool>("c240");
        QTest::addColumn<bool>("comma");
        QTest::newRow("C240, C locale") << true << false;
        QTest::newRow("C240, de_DE") << true << true;
        QTest::newRow("C32, C locale") << false << false;
        QTest::newRow("C32, de_DE") << false << true;
    }

    void theValueTypedIsWrittenInTheTargetsWord()
    {
        QFETCH(bool, c240);
        QFETCH(bool, comma);
        const char* locale = comma ? testsupport::kCommaDecimalLocale : "C";
        if (c240)
            OnC240(locale);
        else
            OnC32(locale);
    }
};

QTEST_MAIN(ValueEntryTest)
#include "ValueEntryTest.moc"
