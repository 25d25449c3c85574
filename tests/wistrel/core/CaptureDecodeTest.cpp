// wistrel-decode over a captured stream: whole captures decode with exit status 0; a capture cut
// inside an envelope, or a file without a frame, says so and does not end as a success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "Dnp3Frames.h"
#include "support/TempFolder.h"
#include "wistrel/core/CaptureDecode.h"

namespace {

using dnp3sim::Bytes;

struct Decoded {
    int status;
    std::string out, err;
};

Decoded DecodeFile(const Bytes& capture)
{
    testsupport::TempFolder folder("wistrel-decode");
    folder.Write("capture.bin", std::string(capture.begin(), capture.end()));
    std::ostringstream out, err;
    const int status = wistrel::RunDecode({"--rows", folder.File("capture.bin")}, out, err);
    return {status, out.str(), err.str()};
}

TEST(CaptureDecode, ACaptureCutInsideAnEnvelopeSaysItsLastFrameIsIncomplete)
{
    const Bytes first = dnp3sim::Envelope(1, dnp3sim::MinimalFrame()); // 8 + 10 bytes
    const Bytes second = dnp3sim::Envelope(2, dnp3sim::SampleFrames().front());
    const std::size_t frameLength = second.size() - wistrel::kEnvelopeHeader;
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());

    const Decoded all = DecodeFile(whole);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.err, "wistrel-decode: 2 frames, 0 sync rejects, 0 length rejects\n");

    const struct {
        std::size_t keep; // bytes of the second envelope in the capture
        std::string says;
    } cuts[] = {
        {2, "inside its envelope header (2 of 8 bytes)"},
        {7, "inside its envelope header (7 of 8 bytes)"},
        {8, "after 0 of its " + std::to_string(frameLength) + " bytes"},
        {second.size() - 1,
         "after " + std::to_string(frameLength - 1) + " of its " + std::to_string(frameLength) + " bytes"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.keep);
        const Bytes capture(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(first.size() + cut.keep));
        const Decoded d = DecodeFile(capture);
        EXPECT_EQ(d.status, 1);
        EXPECT_EQ(d.err, "wistrel-decode: 1 frames, 0 sync rejects, 0 length rejects\n"
                         "wistrel-decode: the last frame is incomplete: the capture ends " +
                             cut.says + "\n");
        // the whole frame before it is decoded and listed all the same
        EXPECT_NE(d.out.find("REQUEST LINK STATUS"), std::string::npos);
        EXPECT_NE(d.out.find("\n1\t"), std::string::npos);
    }
}

// A file without a single whole frame in it is no capture: it says so and does not end as a
// success, whatever else it held.
TEST(CaptureDecode, AFileWithoutAFrameIsNoCapture)
{
    Bytes random(4096);
    std::uint32_t state = 12345;
    for (auto& byte : random) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    const std::string text = "line one\r\nline two\r\n";
    const struct {
        const char* name;
        Bytes capture;
    } cases[] = {
        {"empty", {}},
        {"random bytes", random},
        {"text", Bytes(text.begin(), text.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = DecodeFile(c.capture);
        EXPECT_EQ(d.status, 1);
        EXPECT_EQ(d.err.rfind("wistrel-decode: 0 frames, ", 0), 0u) << d.err;
        EXPECT_NE(d.err.find("holds no frame"), std::string::npos) << d.err;
        EXPECT_EQ(d.err.find("incomplete"), std::string::npos) << d.err;
    }
}

// The list of a capture has no time: the time a frame was decoded is not when it was received.
TEST(CaptureDecode, RowsLeaveTheTimeEmpty)
{
    Bytes capture;
    for (std::uint16_t sequence = 7; sequence < 10; ++sequence) {
        const Bytes envelope = dnp3sim::Envelope(sequence, dnp3sim::MinimalFrame());
        capture.insert(capture.end(), envelope.begin(), envelope.end());
    }
    const Decoded d = DecodeFile(capture);
    EXPECT_EQ(d.status, 0);
    const std::string rows = d.out.substr(d.out.rfind("\r\n") + 2);
    EXPECT_EQ(rows, "9\t\t5\t1100\tREQUEST LINK STATUS\t00001\t00003\t***\t***\t***\t***\n"
                    "8\t\t5\t1100\tREQUEST LINK STATUS\t00001\t00003\t***\t***\t***\t***\n"
                    "7\t\t5\t1100\tREQUEST LINK STATUS\t00001\t00003\t***\t***\t***\t***\n");
}

// wistrel-decode itself, as a shell runs it: what goes to each stream, and the exit status.
struct Ran {
    int status = -1;
    std::string out, err;
};

Ran RunProgram(const std::vector<std::string>& args, const testsupport::TempFolder& folder)
{
    const std::string out = folder.File("stdout"), err = folder.File("stderr");
    // everything the child needs is made before the fork: it only opens, redirects and runs
    std::vector<char*> argv{const_cast<char*>(WISTREL_DECODE)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
            ::_exit(127);
        ::execv(WISTREL_DECODE, argv.data());
        ::_exit(127);
    }
    Ran ran;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        ran.status = WEXITSTATUS(status);
    ran.out = folder.Read("stdout");
    ran.err = folder.Read("stderr");
    return ran;
}

// Help is asked for, not a mistake: on the standard output with status 0, as the programs give
// it; wrong arguments give the usage on the standard error with status 2.
TEST(CaptureDecode, TheProgramGivesHelpOnTheStandardOutput)
{
    testsupport::TempFolder folder("wistrel-decode-help");
    const std::string capture = folder.Write("capture.bin", "x");
    const struct {
        std::vector<std::string> args;
        int status;
        bool usageOnOut;
    } cases[] = {
        {{"--help"}, 0, true},          {{"-h"}, 0, true}, {{"--rows", "--help"}, 0, true},
        {{capture, "-h"}, 0, true},     {{}, 2, false},    {{"--hex", capture}, 2, false},
        {{capture, capture}, 2, false},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& arg : c.args)
            what += arg + " ";
        SCOPED_TRACE(what);
        const Ran ran = RunProgram(c.args, folder);
        EXPECT_EQ(ran.status, c.status);
        const std::string& usage = c.usageOnOut ? ran.out : ran.err;
        EXPECT_EQ(usage.rfind("Usage: wistrel-decode [--rows] CAPTURE\n", 0), 0u) << usage;
        EXPECT_EQ(c.usageOnOut ? ran.err : ran.out, "");
    }
}

// A capture cut inside its first frame is a capture with its last frame incomplete: that is the
// one fault it reports, not also that the file holds no frame.
TEST(CaptureDecode, TheProgramSaysOnceThatACaptureCutInItsFirstFrameIsIncomplete)
{
    testsupport::TempFolder folder("wistrel-decode-cut");
    const Bytes envelope = dnp3sim::Envelope(1, dnp3sim::MinimalFrame()); // 8 + 10 bytes
    const struct {
        std::size_t keep;
        std::string says;
    } cuts[] = {
        {3, "inside its envelope header (3 of 8 bytes)"},
        {wistrel::kEnvelopeHeader + 4, "after 4 of its 10 bytes"},
        {envelope.size() - 1, "after 9 of its 10 bytes"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.keep);
        const std::string file = folder.Write(
            "cut.bin", std::string(envelope.begin(), envelope.begin() + static_cast<std::ptrdiff_t>(cut.keep)));
        const Ran ran = RunProgram({"--rows", file}, folder);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err, "wistrel-decode: 0 frames, 0 sync rejects, 0 length rejects\n"
                           "wistrel-decode: the last frame is incomplete: the capture ends " +
                               cut.says + "\n");
    }
}

TEST(CaptureDecode, ArgumentsAndUnreadableFilesAreRefused)
{
    std::ostringstream out, err;
    EXPECT_EQ(wistrel::RunDecode({}, out, err), 2);
    EXPECT_EQ(wistrel::RunDecode({"--hex", "x"}, out, err), 2);
    EXPECT_EQ(wistrel::RunDecode({"/nonexistent/capture.bin"}, out, err), 1);
    EXPECT_NE(err.str().find("wistrel-decode: "), std::string::npos);
}

} // namespace
