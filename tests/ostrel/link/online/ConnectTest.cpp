// The connect sequence and the main frame's completion against the
// simulated control over a pseudo-terminal.
#include <gtest/gtest.h>

#include "OnlineTestRig.h"
#include "core/FakeSerialPort.h"
#include "support/TempFolder.h"

using namespace ostrel;
using namespace onlinetest;
using namespace std::chrono_literals;
namespace text = ostrel::online_text;

namespace {

// One firmware profile and the request types its connect must send, in order. The simulated
// control is built from the same profile name.
struct ConnectCase {
    std::string profile;
    std::vector<int> requests;
};

// GoogleTest finds this by argument lookup and prints the profile in a failure message instead of
// the bytes of the struct.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.profile; }

class ConnectSequence : public testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectSequence, RequestsPerFirmwareWithThePauseBeforeTheSoftwareSpec)
{
    const ConnectCase& c = GetParam();
    Rig rig(c.profile);
    const sim::SimProfile profile = *sim::FindProfile(c.profile);
    std::vector<std::pair<int, platform::SteadyTime>> requests; // type, when it was written
    // Watches the blocks on their way to the port. Only a write of a whole link block with the two
    // start bytes counts as a request, and its type is byte 4; other writes are ignored. The time
    // comes from the fake clock, the one that the sequence waits on.
    rig.port.onWrite = [&](std::span<const std::uint8_t> bytes) {
        if (bytes.size() == kLinkBlockSize && bytes[0] == 0x05 && bytes[1] == 0x64)
            requests.emplace_back(bytes[4], rig.fakeClock.Now());
    };
    rig.ops.ConnectCommand(rig.host);

    EXPECT_TRUE(rig.prompts.Shown().empty()) << testing::PrintToString(rig.prompts.Texts());
    ASSERT_TRUE(rig.link.IsConnected());
    EXPECT_TRUE(rig.port.IsOpen());
    EXPECT_EQ(rig.Requests(), c.requests);
    EXPECT_EQ(rig.host.statusText, "ONLINE");
    // Nothing here types this address in: it comes from the control's reply, and both the store
    // and the link must take it over.
    EXPECT_EQ(rig.store.m_nRtuAddress, 0x0203);
    EXPECT_EQ(rig.link.RtuAddress(), 0x0203);
    EXPECT_EQ(rig.link.EquipmentArea(), "AREA-1");
    // Each wait that was begun has also been ended. The failure tests check this as well, because
    // an early return could leave it open.
    EXPECT_EQ(rig.host.waitDepth, 0);
    // The two checks together fix the version exactly: at least the profile's own, but not one
    // higher.
    EXPECT_TRUE(rig.capability.IsOnlineVersionAtLeast(profile.version));
    EXPECT_FALSE(rig.capability.IsOnlineVersionAtLeast(profile.version + 1));
    EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 1);
    EXPECT_EQ(rig.store.Banks().m_nOnlineAlternateBank, 2);

    // The RTU edit opens at 0; the descriptors are patched last.
    EXPECT_EQ(rig.log.events.front(), "dialog:OnlineSetting(0)");
    EXPECT_EQ(rig.log.events.back(), "patch:0");
    EXPECT_LT(rig.log.IndexOf("dialog:Area"), rig.log.IndexOf("status:ONLINE"));

    // Below 300 the control type is not asked for, which is why profile 2.50 sends request 1
    // alone, and the plain title is set instead.
    const bool controlType = profile.version >= 300;
    EXPECT_EQ(rig.log.Count("plainTitle"), controlType ? 0 : 1);
    // Byte 109 reads 0xFF once a control type reply has been taken and 0 as long as there is none;
    // byte 41 of the software specification is used in the same way below.
    EXPECT_EQ(rig.buffers.ControlTypeInfo()[109], controlType ? 0xFF : 0x00);
    if (controlType) {
        // the 94-byte reply carries words 1-46: the first 46 characters of the text
        EXPECT_EQ(rig.capability.Source(kSourceOnline).m_strSpec.substr(0, 46), profile.specText.substr(0, 46));
    }

    // The limit lies between two of the profiles: 4.30 stops after request 10, while 4.41 goes on
    // to 254.
    const bool softwareSpec = profile.version >= 440;
    EXPECT_EQ(rig.buffers.SoftwareSpecInfo()[41], softwareSpec ? 0xFF : 0x00);
    if (softwareSpec) {
        EXPECT_EQ(rig.capability.Source(kSourceOnline).m_strControlType, profile.controlTypeText);
        EXPECT_EQ(rig.capability.HasFaultTripLog(kSourceOnline), profile.faultTrips);
        // the software specification is asked for 250 ms (of the sequence's clock) after the control type
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[2].first, 254);
        // The difference can be compared exactly because the fake clock stands in for real time,
        // so a slow machine does not stretch the pause.
        EXPECT_EQ(requests[2].second - requests[1].second, 250ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ConnectSequence,
                         testing::Values(ConnectCase{"2.50", {1}}, ConnectCase{"3.25", {1, 10}},
                                         ConnectCase{"4.30", {1, 10}}, ConnectCase{"4.41ft", {1, 10, 254}},
                                         ConnectCase{"4.60", {1, 10, 254}}, ConnectCase{"4.60ft", {1, 10, 254}}),
                         [](const auto& info) {
                             // A GoogleTest name may hold only letters, digits and underscores, so
                             // "4.41ft" becomes "4_41ft".
                             std::string name = info.param.profile;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Notes each type and then passes the request on to a direct exchange, so the sequence runs as
// usual while the test sees what went through the interface.
class CountingExchange final : public LinkExchange {
public:
    explicit CountingExchange(CDeviceLink& link) : m_direct(link) {}
    LinkResult Request(std::uint8_t type) override
    {
        types.push_back(type);
        return m_direct.Request(type);
    }
    std::vector<int> types;

private:
    DirectLinkExchange m_direct;
};

TEST(Connect, EveryRequestGoesThroughTheExchangeTheIdentificationIncluded)
{
    Rig rig("4.60");
    CountingExchange counting(rig.link);
    // The operations are built anew because those of the rig use the rig's own exchange. A request
    // sent straight to the link would connect just as well but would be missing from the list
    // checked below.
    CDeviceLinkOperations ops(rig.link, rig.store, counting, rig.host, rig.fakeClock);
    ops.ConnectCommand(rig.host);
    EXPECT_TRUE(rig.link.IsConnected());
    EXPECT_EQ(counting.types, (std::vector<int>{1, 10, 254}));
}

TEST(Connect, PortIndexOutsideTheListFailsWithoutTouchingAPort)
{
    // Each index gets a fresh rig, so the single prompt and the empty logs belong to that index
    // alone.
    for (const int index : {9, 12, -1}) {
        Rig rig("4.60");
        rig.host.port.portIndex = index;
        rig.ops.ConnectCommand(rig.host);
        ExpectPrompt(rig.Only(), "COMPort error", PromptIcon::Warning);
        // The index is refused before the host is asked for a device path, so a path is never
        // looked up with a bad index.
        EXPECT_EQ(rig.log.Count("devicePath:" + std::to_string(index)), 0);
        EXPECT_FALSE(rig.port.IsOpen());
        EXPECT_FALSE(rig.link.IsConnected());
        EXPECT_TRUE(rig.Requests().empty());
        EXPECT_EQ(rig.host.waitDepth, 0);
        // The descriptors are patched at the end of a failed connect too, not just after a good
        // one.
        EXPECT_EQ(rig.log.events.back(), "patch:0");
    }
}

TEST(Connect, AnOpenFailureGivesTheReasonOnASecondLine)
{
    Rig rig("4.60");
    rig.host.devices[0] = "/nonexistent/ttyOSTREL";
    rig.ops.ConnectCommand(rig.host);
    const Prompt p = rig.Only();
    // The first line is the fixed text; the second names the device and gives the system's reason
    // for the failed open.
    EXPECT_EQ(p.text, "COMPort error\n/nonexistent/ttyOSTREL: No such file or directory");
    EXPECT_EQ(p.icon, PromptIcon::Warning);
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(Connect, ASetUpFailureIsTheSetError)
{
    {
        Rig rig("4.60");
        // The port can be opened but not set up, which gives the "Set error" text in place of the
        // plain port error. The port must not stay open afterwards.
        rig.host.port.baudRate = 1234; // not a rate the line can take
        rig.ops.ConnectCommand(rig.host);
        ExpectPrompt(rig.Only(), "COMPort Set error\nUnsupported baud rate 1234.", PromptIcon::Warning);
        EXPECT_FALSE(rig.port.IsOpen());
    }
    {
        Rig rig("4.60");
        const testsupport::TempFolder folder;
        const std::string plain = folder.Write("ttyS0", ""); // opens, but is no serial line
        rig.host.devices[0] = plain;
        rig.ops.ConnectCommand(rig.host);
        const Prompt p = rig.Only();
        // rfind with position 0 succeeds only when the text starts with the given string, so
        // whatever follows the expected beginning is left open.
        EXPECT_EQ(p.text.rfind("COMPort Set error\n" + plain + ": not a serial line", 0), 0u) << p.text;
        EXPECT_FALSE(rig.port.IsOpen());
        EXPECT_EQ(rig.host.waitDepth, 0);
    }
}

// The parts are put together by hand because this test needs a FakeSerialPort, whose next open can
// be made to fail with a chosen kind of error. Such failures are hard to bring about on a real
// port.
TEST(Connect, NoRightsToThePortSaysSoAfterTheComPortError)
{
    EventLog log;
    RecordingHost host(log);
    platform::ScriptedPromptService prompts;
    LogPrompts(prompts, log);
    platform::ScopedPrompts scoped(prompts);
    platform::FakeSerialPort port;
    CDeviceLink link(port);
    DirectLinkExchange exchange(link);
    DataStore store;
    // The store has no link of its own, so it is given a way to ask whether the control is
    // connected.
    store.Capability().SetConnectedProbe([&] { return link.IsConnected(); });
    platform::FakeClock clock;
    CDeviceLinkOperations ops(link, store, exchange, host, clock);

    // Only the next open fails, so the failure has to be set again before each attempt below.
    port.FailNextOpen({platform::PortErrorKind::NoPermission,
                       "/dev/ttyS0: Permission denied (the user is probably not in the 'dialout' group)"});
    ops.Connect(host);
    ASSERT_EQ(prompts.Shown().size(), 1u);
    ExpectPrompt(prompts.Shown()[0],
                 "COMPort error\n/dev/ttyS0: Permission denied (the user is probably not in the 'dialout' group)",
                 PromptIcon::Warning);
    EXPECT_EQ(port.Device(), "");

    prompts.ForgetShown();
    // every set-up kind gives the set-up text, whatever its reason says
    for (const auto kind : {platform::PortErrorKind::BadRate, platform::PortErrorKind::NotATerminal,
                            platform::PortErrorKind::SetupFailed}) {
        prompts.ForgetShown();
        // The reason text is deliberately neutral: the kind alone must select the "Set error"
        // wording.
        port.FailNextOpen({kind, "reason"});
        ops.Connect(host);
        ASSERT_EQ(prompts.Shown().size(), 1u);
        ExpectPrompt(prompts.Shown()[0], "COMPort Set error\nreason", PromptIcon::Warning);
        EXPECT_FALSE(port.IsOpen());
    }
    for (const auto kind :
         {platform::PortErrorKind::NoDevice, platform::PortErrorKind::Busy, platform::PortErrorKind::Other}) {
        prompts.ForgetShown();
        // The counterpart: the reason speaks of setting the line, but these kinds still give the
        // plain port error, so the choice is not made from the text.
        port.FailNextOpen({kind, "/dev/ttyS0: cannot set the line"});
        ops.Connect(host);
        ASSERT_EQ(prompts.Shown().size(), 1u);
        ExpectPrompt(prompts.Shown()[0], "COMPort error\n/dev/ttyS0: cannot set the line", PromptIcon::Warning);
    }
    EXPECT_EQ(host.waitDepth, 0);
}

TEST(Connect, CancelInTheOnlineSettingDialogOpensNothing)
{
    Rig rig("4.60");
    // This dialog comes before anything else, so a cancel leaves no trace: no device path is asked
    // for, no wait is begun and no prompt appears.
    rig.host.onlineSettingOk = false;
    rig.ops.ConnectCommand(rig.host);
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_EQ(rig.log.Count("devicePath:0"), 0);
    EXPECT_EQ(rig.log.Count("wait+"), 0);
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.link.IsConnected());
}

TEST(Connect, CancelInTheAreaDialogClosesThePortAndSaysOffline)
{
    Rig rig("4.60");
    // The area dialog comes when the port has been opened but before the first request. A cancel
    // must therefore close the port again, and the control sees no request.
    rig.host.areaOk = false;
    rig.ops.ConnectCommand(rig.host);
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_EQ(rig.host.statusText, "OFFLINE");
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_TRUE(rig.Requests().empty());
    EXPECT_EQ(rig.host.waitDepth, 0);
    EXPECT_EQ(rig.link.EquipmentArea(), "");
}

TEST(Connect, ASilentControlIsAConnectionErrorAndTheNextTryOpensThePortAgain)
{
    Rig rig("4.60");
    // Shortens the wait for a reply, as the silent control would otherwise hold the test for the
    // full block timeout.
    rig.link.SetBlockTimeout(300ms);
    rig.SetFaults([](sim::SimFaults& f) { f.silent = true; });
    rig.ops.ConnectCommand(rig.host);
    // the fixed "Connection Error" text, then the device and why on a line of its own
    ExpectPrompt(rig.Only(),
                 "Connection Error. Please check cable connection, RTU Address, and COMM setting value.\n" +
                     rig.host.devices[0] + ": no reply from the control",
                 PromptIcon::Warning);
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_EQ(rig.host.waitDepth, 0);
    // The identification is sent once and not repeated, and the later requests are not tried
    // without a reply to it.
    EXPECT_EQ(rig.Requests(), (std::vector<int>{1}));

    // Drops what the failed try recorded, so the checks below see the second try alone. That try
    // must open the port again, since the first one closed it.
    rig.Forget();
    rig.SetFaults([](sim::SimFaults& f) { f.silent = false; });
    rig.ops.ConnectCommand(rig.host);
    EXPECT_TRUE(rig.prompts.Shown().empty()) << testing::PrintToString(rig.prompts.Texts());
    EXPECT_TRUE(rig.link.IsConnected());
    EXPECT_TRUE(rig.port.IsOpen());
}

TEST(Connect, AWrongRtuAddressIsRefusedAndZeroSkipsTheTest)
{
    Rig rig("4.60");
    // The control answers with 0x0203, so 5 does not match. The address is not stored: it stays at
    // -1.
    rig.host.typedRtu = 5;
    rig.ops.ConnectCommand(rig.host);
    ExpectPrompt(rig.Only(), "Wrong RTU Address.", PromptIcon::Warning);
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_EQ(rig.store.m_nRtuAddress, -1);
    EXPECT_EQ(rig.host.waitDepth, 0);

    // The matching address connects, and so does 0, which turns the comparison off. In both cases
    // the stored address is the one from the reply, not the one typed in.
    for (const int typed : {0x0203, 0}) {
        rig.Forget();
        rig.host.typedRtu = typed;
        rig.ops.ConnectCommand(rig.host);
        EXPECT_TRUE(rig.prompts.Shown().empty());
        EXPECT_TRUE(rig.link.IsConnected());
        EXPECT_EQ(rig.store.m_nRtuAddress, 0x0203);
        rig.ops.ConnectCommand(rig.host); // disconnects
        EXPECT_FALSE(rig.link.IsConnected());
    }
}

TEST(Connect, ConnectWhileConnectedDisconnects)
{
    Rig rig("4.60");
    rig.Connect();
    rig.ops.ConnectCommand(rig.host);
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_EQ(rig.host.statusText, "OFFLINE");
    EXPECT_TRUE(rig.Requests().empty());
    // The whole list is compared, so a dialog or a wait during the disconnect would fail here. The
    // same command serves both ways and decides by the state of the link.
    EXPECT_EQ(rig.log.events, (std::vector<std::string>{"status:OFFLINE", "patch:0"}));
    // The identity of the last connect stays.
    EXPECT_EQ(rig.buffers.SoftwareSpecInfo()[41], 0xFF);
}

TEST(Connect, AFailedControlTypeOrSoftwareSpecKeepsTheLinkConnected)
{
    {
        Rig rig("4.60");
        // The control answers type 10 without data. The prompt is shown, yet the sequence goes on
        // to 254, because only the identification decides whether the link stays up.
        rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {10}; });
        rig.ops.ConnectCommand(rig.host);
        ExpectPrompt(rig.Only(), "Nothing to receive.", PromptIcon::Warning);
        EXPECT_TRUE(rig.link.IsConnected());
        EXPECT_EQ(rig.Requests(), (std::vector<int>{1, 10, 254}));
        EXPECT_EQ(rig.buffers.ControlTypeInfo()[109], 0);
        EXPECT_EQ(rig.host.waitDepth, 0);
    }
    {
        Rig rig("4.60");
        rig.SetFaults([](sim::SimFaults& f) {
            // The reply to 254 is cut to 16 bytes. It is refused as a whole, so byte 41 stays 0
            // and no half-filled specification is left in the buffer.
            f.shortTypes = {254};
            f.shortPayload = 16;
        });
        rig.ops.ConnectCommand(rig.host);
        ExpectPrompt(rig.Only(), "Error to receive Software Spec Infomation.", PromptIcon::Warning);
        EXPECT_TRUE(rig.link.IsConnected());
        EXPECT_EQ(rig.buffers.SoftwareSpecInfo()[41], 0); // a short reply is not taken
    }
    {
        Rig rig("3.25");
        // This refusal also hits request 1, so it ends in a connection error, unlike the two cases
        // above.
        rig.SetFaults([](sim::SimFaults& f) { f.status = 0xF1; });
        rig.link.SetBlockTimeout(300ms);
        rig.ops.ConnectCommand(rig.host); // the identification itself is refused
        ExpectPrompt(rig.Only(),
                     std::string(text::kConnectionError) + "\n" + rig.host.devices[0] +
                         ": the control refused the request",
                     PromptIcon::Warning);
    }
}

TEST(Connect, ControlTypeErrorTextForOtherFailures)
{
    Rig rig("4.30");
    rig.Connect();
    // Set after the connect, so that the connect itself goes through and only the control type
    // asked for next meets the bad checksum. Any failure other than an empty reply gives this
    // general text.
    rig.SetFaults([](sim::SimFaults& f) { f.badCrcBlock = 1; });
    rig.ops.ReceiveControlType();
    ExpectPrompt(rig.Only(), "Error to receive Control Type Infomation.", PromptIcon::Warning);
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(Connect, ReceiveSoftwareSpecDoesNothingBelow440)
{
    Rig rig("4.30");
    rig.Connect();
    rig.ops.ReceiveSoftwareSpec();
    // Neither a request nor an event is expected: the version is tested before the wait begins.
    EXPECT_TRUE(rig.Requests().empty());
    EXPECT_TRUE(rig.log.events.empty());
}

TEST(BankNumbers, OnlyBanksTheControlCanHaveReachTheBankNumbers)
{
    {
        Rig rig("4.60");
        // Start values that differ from what the control sends, so the checks below can tell banks
        // that were kept from banks that were overwritten.
        rig.store.Banks().m_nOnlinePrimaryBank = 3;
        rig.store.Banks().m_nOnlineAlternateBank = 4;
        // The control counts banks from 0 and the numbers shown count from 1: byte 9 becomes bank
        // 10, which is refused, beside alternate bank 2.
        rig.SetFaults([](sim::SimFaults& f) { f.primaryBankByte = 9; });
        rig.ops.ConnectCommand(rig.host);
        EXPECT_TRUE(rig.link.IsConnected());
        // once per sequence, although three replies carried the bytes
        ExpectPrompt(rig.Only(), text::WrongBankNumbersText(10, 2), PromptIcon::Warning);
        EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 3);
        EXPECT_EQ(rig.store.Banks().m_nOnlineAlternateBank, 4);

        rig.Forget();
        rig.SetFaults([](sim::SimFaults& f) {
            f.primaryBankByte = 5;
            // 255 becomes 256, so the sum must not be kept in a byte, where it would wrap to 0.
            // Primary bank 6 is good by itself, as the next step shows, but one bad number keeps
            // both from being stored.
            f.alternateBankByte = 255;
        });
        rig.ops.RefreshActualValues();
        ExpectPrompt(rig.Only(), text::WrongBankNumbersText(6, 256), PromptIcon::Warning);
        EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 3);
        EXPECT_EQ(rig.buffers.ActualValues()[369], 0xFF); // the data itself is good

        rig.Forget();
        rig.SetFaults([](sim::SimFaults& f) {
            // The bytes 5 and 4 are stored as banks 6 and 5, with no prompt; 6 is the highest bank
            // tested to be accepted.
            f.primaryBankByte = 5;
            f.alternateBankByte = 4;
        });
        rig.ops.RefreshActualValues();
        EXPECT_TRUE(rig.prompts.Shown().empty());
        EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 6);
        EXPECT_EQ(rig.store.Banks().m_nOnlineAlternateBank, 5);
    }
    {
        Rig rig("3.25"); // two banks below 4.00
        // The bytes 1 and 0 become banks 2 and 1, both within the two that this firmware has.
        rig.SetFaults([](sim::SimFaults& f) {
            f.primaryBankByte = 1;
            f.alternateBankByte = 0;
        });
        rig.Connect();
        EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 2);
        EXPECT_EQ(rig.store.Banks().m_nOnlineAlternateBank, 1);
        // Byte 2 means bank 3, which the 4.60 control would take but this one cannot have. The
        // alternate byte is still 0, hence the 1 in the prompt, and the stored primary bank stays
        // 2.
        rig.SetFaults([](sim::SimFaults& f) { f.primaryBankByte = 2; });
        rig.ops.RefreshActualValues();
        ExpectPrompt(rig.Only(), text::WrongBankNumbersText(3, 1), PromptIcon::Warning);
        EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 2);
    }
}

} // namespace
