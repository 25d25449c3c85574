#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <type_traits>

#include "CoffBuilder.h"
#include "MonitorWindowsDriver.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using namespace monitor_testing;

namespace {

// The application on one kind of simulated board, for one row of a table.
template <class Board>
struct BoardApp : vimbrel_testing::VimbrelAppFixture<Board> {
    using Base = vimbrel_testing::VimbrelAppFixture<Board>;
    using Base::m_app;
    using Base::m_board;
    using Base::m_clock;
    using Base::m_dir;
    using Base::PromptTexts;
    using Base::ResetProfile;
    using Base::SetUpProfile;
    using Base::StartApp;
    using Base::WriteIni;
    ~BoardApp() { Base::TearDownApp(); }
};

constexpr bool kC240 = true;

// A 16-bit and a 32-bit variable, each with a neighbour word behind it.
struct Variables {
    std::uint32_t narrow;
    std::uint32_t wide;
};
constexpr Variables kC240Variables{0x0300, 0x0302};
constexpr Variables kC3xVariables{0x809800, 0x809802};

} // namespace

// "Input Data" on a watch row writes the words of the value typed: value x row type x
// CPU type, read back from the simulated board's memory.
class ValueEntryTest : public QObject {
    Q_OBJECT

private:
    template <class Board>
    void Enter(bool c240, const QString& variable, const QString& text, std::uint32_t& written, std::uint32_t& next)
    {
        BoardApp<Board> rig;
        QVERIFY(rig.SetUpProfile());
        rig.ResetProfile();
        rig.WriteIni("Configuration/CPUType", c240 ? 2 : 1);
        QVERIFY(rig.StartApp({.quietStatusPoll = true, .install = InstallMonitorWindows}));
        const Variables at = c240 ? kC240Variables : kC3xVariables;
        using vimbrel::test::CoffBuilder;
        CoffBuilder coff;
        std::vector<std::uint8_t> code;
        if constexpr (std::is_same_v<Board, boardsim::SimC240Board>) {
            vimbrel::CParallelPort port(*rig.m_board, 0, 0);
            QVERIFY(port.DetectPod());
            coff.magic = 0x92;
            coff.unit = 2;
            CoffBuilder::Put16(code, 0x7F00);
            CoffBuilder::Put16(code, 0x7F00);
            coff.sections = {{".text", 0x0040, 0x0040, code, 0}};
            for (std::uint32_t a = at.narrow; a < at.narrow + 4; ++a)
                rig.m_board->Memory(1, a) = 0x5555;
        } else {
            // The board's program running, as after a serial boot of an empty program.
            vimbrel::CC3xLink link(*rig.m_board, 0, 1, vimbrel::CpuType::C32, *rig.m_clock, {300, 500});
            link.Reset();
            for (int i = 0; i < 4; ++i)
                link.SendWord(0);
            CoffBuilder::Put32(code, 0x0C800000);
            coff.sections = {{".text", 0x1000, 0x1000, code, 0}};
            for (std::uint32_t a = at.narrow; a < at.narrow + 4; ++a)
                rig.m_board->SetRam(a, 0x55555555);
        }
        coff.symbols = {{"_narrow", at.narrow, 1, 0x04, 2, {}}, {"_wide", at.wide, 1, 0x05, 2, {}}};
        const QString path = rig.m_dir.path() + "/variables.out";
        QVERIFY(WriteBytes(path, coff.Build()));
        rig.m_app->LoadImage(path);
        CCoffFrame* monitor = OpenDataMonitor(*rig.m_app, 700, 400);
        QVERIFY(monitor);
        for (int r = 0; r < monitor->Symbols()->rowCount(); ++r)
            monitor->AddSymbol(r);
        int row = -1;
        for (int r = 0; r < monitor->Watch()->rowCount(); ++r)
            if (monitor->Watch()->item(r, 0)->text() == variable)
                row = r;
        QVERIFY(row >= 0);
        EnterValueWhenAsked(text);
        monitor->ToggleOrChange(row);
        QTRY_VERIFY(!rig.m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(rig.PromptTexts(), QStringList());
        const std::uint32_t address = variable == "narrow" ? at.narrow : at.wide;
        if constexpr (std::is_same_v<Board, boardsim::SimC240Board>) {
            written = rig.m_board->Memory(1, address);
            next = rig.m_board->Memory(1, address + 1);
        } else {
            written = rig.m_board->Ram(address);
            next = rig.m_board->Ram(address + 1);
        }
    }

private slots:
    void theValueTypedIsWritten_data()
    {
        QTest::addColumn<bool>("c240");
        QTest::addColumn<QString>("variable");  // narrow: int, wide: long
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("written");
        QTest::addColumn<uint>("next");  // the word after it (0x5555 or 0x55555555: untouched)
        QTest::newRow("C240 16-bit 70000") << kC240 << "narrow" << "70000" << 0x1170u << 0x0001u;
        QTest::newRow("C240 16-bit 5") << kC240 << "narrow" << "5" << 0x0005u << 0x5555u;
        QTest::newRow("C240 16-bit 1.5") << kC240 << "narrow" << "1.5" << 0x0000u << 0x3FC0u;
        QTest::newRow("C240 32-bit 70000") << kC240 << "wide" << "70000" << 0x1170u << 0x0001u;
        QTest::newRow("C240 32-bit 5") << kC240 << "wide" << "5" << 0x0005u << 0x5555u;
        QTest::newRow("C240 32-bit 0XFFFFFFFF") << kC240 << "wide" << "0XFFFFFFFF" << 0xFFFFu << 0x5555u;
        QTest::newRow("C240 32-bit 65536") << kC240 << "wide" << "65536" << 0x0000u << 0x0001u;
        QTest::newRow("C240 32-bit 0X89ABCDEF") << kC240 << "wide" << "0X89ABCDEF" << 0xCDEFu << 0x89ABu;
        QTest::newRow("C240 32-bit 0X12345678") << kC240 << "wide" << "0X12345678" << 0x5678u << 0x1234u;
        QTest::newRow("C240 32-bit 0XFFFF8000") << kC240 << "wide" << "0XFFFF8000" << 0x8000u << 0x5555u;
        QTest::newRow("C240 16-bit 0X89ABCDEF") << kC240 << "narrow" << "0X89ABCDEF" << 0xCDEFu << 0x89ABu;
        QTest::newRow("C32 int 70000") << !kC240 << "narrow" << "70000" << 70000u << 0x55555555u;
        QTest::newRow("C32 int 0XFFFFFFFF") << !kC240 << "narrow" << "0XFFFFFFFF" << 0xFFFFFFFFu << 0x55555555u;
        QTest::newRow("C32 long 0X89ABCDEF") << !kC240 << "wide" << "0X89ABCDEF" << 0x89ABCDEFu << 0x55555555u;
        QTest::newRow("C32 long 1.5") << !kC240 << "wide" << "1.5" << 0x00400000u << 0x55555555u;
        QTest::newRow("C32 long 5") << !kC240 << "wide" << "5" << 5u << 0x55555555u;
    }

    void theValueTypedIsWritten()
    {
        QFETCH(bool, c240);
        QFETCH(QString, variable);
        QFETCH(QString, text);
        QFETCH(uint, written);
        QFETCH(uint, next);
        std::uint32_t word = 0;
        std::uint32_t after = 0;
        if (c240)
            Enter<boardsim::SimC240Board>(true, variable, text, word, after);
        else
            Enter<boardsim::SimBoard>(false, variable, text, word, after);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(word, written);
        QCOMPARE(after, next);
    }
};

QTEST_MAIN(ValueEntryTest)
#include "ValueEntryTest.moc"
