/*
 * Checks the parallel port layers without hardware, from system calls up to POD detection.
 * RecordingSyscalls replaces the kernel for PpdevPort and PpdevPortProvider, so their open, ioctl
 * and close order can be compared exactly. FakeParallelPort and SimBoard sit beneath CParallelPort
 * and log register accesses, which lets the tests count repeated writes and reads. The POD version
 * outlives a single port object, so the order of polls matters in the tests that read it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "SimBoard.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/shell/core/FakeParallelPort.h"
#include "vimbrel/shell/core/PpdevPort.h"

using namespace vimbrel;
using Register = FakeParallelPort::Register;

namespace {

// Records every system call; a request in failOn fails with EACCES.
class RecordingSyscalls final : public PpdevSyscalls {
public:
    // For an open, value holds the flags; for an ioctl it holds the byte written, or -1 when the
    // request writes none.
    struct Call {
        std::string what;
        unsigned long request = 0;
        int value = -1;
    };

    int Open(const std::string& path, int flags) override
    {
        calls.push_back({"open " + path, 0, flags});
        if (failOpen) {
            errno = ENOENT;
            return -1;
        }
        // Any non-negative number works as a descriptor here, because Ioctl and Close ignore the
        // one they receive.
        return 7;
    }
    int Ioctl(int, unsigned long request, void* argument) override
    {
        int value = -1;
        if (request == PPWDATA || request == PPWCONTROL)
            value = *static_cast<unsigned char*>(argument);
        if (request == PPRSTATUS)
            *static_cast<unsigned char*>(argument) = status;
        // Recorded before the failure check, so a refused request still shows up in Requests().
        // The PPCLAIM failure case relies on this when it expects {PPEXCL, PPCLAIM}.
        calls.push_back({"ioctl", request, value});
        if (request == failOn) {
            errno = EACCES;
            return -1;
        }
        return 0;
    }
    int Close(int) override
    {
        calls.push_back({"close"});
        return 0;
    }

    std::vector<unsigned long> Requests() const
    {
        // Leaves out open and close, so a test can compare the ioctl sequence with a plain list of
        // request numbers.
        std::vector<unsigned long> requests;
        for (const Call& call : calls)
            if (call.what == "ioctl")
                requests.push_back(call.request);
        return requests;
    }

    std::vector<Call> calls;
    bool failOpen = false;
    // Zero means no failure, since none of the ppdev requests used here has the number 0.
    unsigned long failOn = 0;
    unsigned char status = 0x5A;
};

} // namespace

TEST(PpdevPort, TakesThePortAloneWritesRawRegistersAndReleasesItAtTheEnd)
{
    RecordingSyscalls sys;
    {
        // The inner scope destroys the port before the checks below, so that its release and close
        // are already recorded. The recorder has to outlive the port for the same reason.
        PpdevPort port("/dev/parport1", sys);
        std::string error;
        ASSERT_TRUE(port.Open(error)) << error;
        port.WriteData(0xA5);
        port.WriteControl(0x0F);
        EXPECT_EQ(port.ReadStatus(), 0x5A);
    }
    ASSERT_FALSE(sys.calls.empty());
    EXPECT_EQ(sys.calls.front().what, "open /dev/parport1");
    // The mask keeps just the access mode, so additional open flags would not fail the test.
    EXPECT_EQ(sys.calls.front().value & O_ACCMODE, O_RDWR);
    // PPEXCL has to precede PPCLAIM: ppdev applies exclusive access at the moment of claiming and
    // refuses the request afterwards.
    const std::vector<unsigned long> expected{PPEXCL, PPCLAIM, PPWDATA, PPWCONTROL, PPRSTATUS, PPRELEASE};
    EXPECT_EQ(sys.Requests(), expected);
    // Index 0 is the open, 1 is PPEXCL and 2 is PPCLAIM, which puts the data write at 3 and the
    // control write at 4. Both bytes arrive unchanged, with no line inversion at this level.
    EXPECT_EQ(sys.calls[3].value, 0xA5);
    EXPECT_EQ(sys.calls[4].value, 0x0F);
    EXPECT_EQ(sys.calls.back().what, "close");
}

TEST(PpdevPort, FailureToOpenOrClaimNamesTheDeviceAndTheUsualCauses)
{
    struct Case {
        bool failOpen;
        unsigned long failOn;
        std::vector<unsigned long> requests;
    };
    // Each step that fails must stop the sequence: a failed open sends no ioctl, and a refused
    // PPEXCL means PPCLAIM is not tried.
    const std::vector<Case> cases{
        {true, 0, {}},
        {false, PPEXCL, {PPEXCL}},
        {false, PPCLAIM, {PPEXCL, PPCLAIM}},
    };
    for (const Case& c : cases) {
        RecordingSyscalls sys;
        sys.failOpen = c.failOpen;
        sys.failOn = c.failOn;
        PpdevPort port("/dev/parport0", sys);
        std::string error;
        EXPECT_FALSE(port.Open(error));
        EXPECT_FALSE(port.IsOpen());
        // Searching backwards from position 0 can match only at the start, so this requires the
        // error to begin with that line.
        EXPECT_EQ(error.rfind("Fail to get printer port handle.\n", 0), 0U) << error;
        for (const char* part : {"/dev/parport0", "modprobe ppdev", "group lp", "lp printer driver"})
            EXPECT_NE(error.find(part), std::string::npos) << part;
        // Never released what was not claimed.
        EXPECT_EQ(sys.Requests(), c.requests);
    }
}

TEST(PpdevPortProvider, ClaimsEachPortOnceForTheProcess)
{
    RecordingSyscalls sys;
    {
        PpdevPortProvider ports({"/dev/parport0", "/dev/parport1", "/dev/parport2"}, sys);
        std::string error;
        ParallelPort* first = ports.Port(0, error);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ports.Port(0, error), first);
        // Port 1 is left unasked on purpose. With port 0 requested twice and port 2 once, the
        // expected two claims show both that a repeated request reuses its port and that an unused
        // device stays unclaimed.
        EXPECT_NE(ports.Port(2, error), nullptr);
        EXPECT_EQ(ports.DeviceName(2), "/dev/parport2");
    }
    int claims = 0;
    int releases = 0;
    for (const unsigned long request : sys.Requests()) {
        claims += request == PPCLAIM;
        releases += request == PPRELEASE;
    }
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(releases, 2);
}

TEST(CParallelPort, RepeatsEveryAccessAndGivesControlAsLineLevels)
{
    for (const int repeat : {0, 1, 9}) {
        FakeParallelPort fake;
        CParallelPort port(fake, 0, static_cast<std::uint8_t>(repeat));
        // Only the low byte reaches the register: 0x1A5 becomes 0xA5.
        port.WriteData(0x1A5);
        // The parallel port hardware inverts control bits 0, 1 and 3, so line levels 0x04 need the
        // register value 0x04 ^ 0x0B = 0x0F.
        port.WriteControl(0x04);
        for (int i = 0; i < repeat; ++i)
            fake.QueueStatus(0xFF);
        fake.QueueStatus(0xC0);
        const auto expectedCount = static_cast<std::size_t>(repeat + 1);
        EXPECT_EQ(fake.Written(Register::Data), std::vector<std::uint8_t>(expectedCount, 0xA5));
        EXPECT_EQ(fake.Written(Register::Control), std::vector<std::uint8_t>(expectedCount, 0x0F));
        fake.ClearAccesses();
        // Only the last of the repeated reads counts, and only its bits 3 to 6.
        const std::uint8_t status = port.ReadStatus();
        EXPECT_EQ(fake.Accesses().size(), expectedCount);
        // 0xC0 masked to bits 3 to 6 is 0x40, and shifted down by three it is 0x08. Using one of
        // the earlier 0xFF reads would give 0x0F.
        EXPECT_EQ(status, 0x08) << repeat;
    }
}

TEST(CParallelPort, PowerIsOneReadOfStatusBitSeven)
{
    FakeParallelPort fake;
    CParallelPort port(fake, 0, 4);
    // Bit 7 is active low here: clear means power on, even with the other seven bits set.
    fake.SetStatus(0x7F);
    EXPECT_TRUE(port.IsPowerOn());
    fake.SetStatus(0x80);
    EXPECT_FALSE(port.IsPowerOn());
    // Two queries make two accesses although the port was built with a repeat of 4, so the power
    // check bypasses the repetition.
    EXPECT_EQ(fake.Accesses().size(), 2U);
}

TEST(PodDetection, WritesTheFourControlBytesEachRepeatedPortSpeedPlusOneTimes)
{
    for (const int speed : {0, 1, 3}) {
        boardsim::SimBoard board({});
        CParallelPort port(board, 0, static_cast<std::uint8_t>(speed));
        board.EnableAccessLog(true);
        ASSERT_TRUE(port.DetectPod());
        std::vector<std::uint8_t> controls;
        for (const auto& access : board.AccessLog())
            if (access.reg == boardsim::SimBoard::Register::Control)
                controls.push_back(access.value);
        // For speed 1 the expected sequence is 0F 0F 0D 0D 07 07 0F 0F: each value is repeated in
        // place, not the whole sequence.
        std::vector<std::uint8_t> expected;
        for (const std::uint8_t value : {0x0F, 0x0D, 0x07, 0x0F})
            expected.insert(expected.end(), static_cast<std::size_t>(speed + 1), value);
        EXPECT_EQ(controls, expected) << speed;
    }
}

TEST(PodDetection, PaneTextsForEveryPodAndPowerState)
{
    struct Case {
        boardsim::PodKind pod;
        bool powered;
        const char* text;
        int version;
    };
    const std::vector<Case> cases{
        {boardsim::PodKind::Pod20, true, "POD2.0 OK", kPod20},
        {boardsim::PodKind::Pod10, true, "POD1.0 OK", kPod10},
        {boardsim::PodKind::Pod20, false, "POWER OFF", kPod20},
        {boardsim::PodKind::Pod10, false, "POWER OFF", kPod10},
    };
    for (const Case& c : cases) {
        // The version is kept outside the port, so without this reset a row could pass on the
        // value left by the row before it.
        ResetPodVersionForTests();
        boardsim::SimBoard board({.pod = c.pod, .powered = c.powered});
        CParallelPort port(board, 0, 1);
        const PodStatus status = PollPodStatus(port);
        EXPECT_STREQ(PodStatusText(status), c.text);
        EXPECT_EQ(PodVersion(), c.version);
    }
    // A missing POD stops detection and leaves the version found before.
    boardsim::SimBoard none({.pod = boardsim::PodKind::None});
    CParallelPort port(none, 0, 1);
    none.EnableAccessLog(true);
    // The text is padded with blanks to nine characters, the same length as the other pane texts,
    // and is compared exactly.
    EXPECT_STREQ(PodStatusText(PollPodStatus(port)), " No POD  ");
    // The last table row found a Pod10 and nothing has reset the version since.
    EXPECT_EQ(PodVersion(), kPod10);
    // A complete detection at this speed writes the control register eight times, so four accesses
    // in total show that it stopped early.
    EXPECT_EQ(none.AccessLog().size(), 4U);
}

TEST(PodDetection, NeverHoldsTheBoardInReset)
{
    boardsim::SimBoard board({});
    CParallelPort port(board, 0, 1);
    for (int i = 0; i < 5; ++i)
        port.DetectPod();
    EXPECT_EQ(board.ResetCount(), 0);
}
