/*
 * Decodes a captured byte stream offline by running it through the same CFrameCapture the monitor
 * uses, with a stream in place of the view and list. RunDecode checks the arguments, loads the
 * file and turns the summary from DecodeCapture into messages and an exit status. Decoded text
 * goes to one stream and diagnostics to the other, so the output can be redirected cleanly. The
 * status is 0 for success, 1 for an unreadable, frameless or cut capture, and 2 for wrong usage.
 */
#include "wistrel/core/CaptureDecode.h"

#include <string>
#include <vector>

#include "core/FileIo.h"
#include "wistrel/core/CFrameCapture.h"

namespace wistrel {
namespace {

class StreamOutput final : public MonitorOutput {
public:
    StreamOutput(bool rows, std::ostream& out) : m_rows(rows), m_out(out) {}
    void AppendText(const std::string& text) override { m_out << text; }
    void AddRow(const FrameColumns& columns) override
    {
        // Counted even when rows are not kept, because CFrameCapture uses RowCount to decide how
        // far to shift its history.
        ++m_count;
        if (!m_rows)
            return;
        // A capture does not say when its frames came: the time they are decoded is no answer.
        std::string line = columns[0] + "\t";
        // The tab already added and the one added here leave column 1 blank, so the later columns
        // keep their positions.
        for (std::size_t column = 2; column < columns.size(); ++column)
            line += "\t" + columns[column];
        // Rows are held back until the whole capture is decoded, so they follow the view text
        // instead of mixing with it.
        m_list.push_back(line);
    }
    int RowCount() const override { return m_count; }
    void PrintRows() const
    {
        // newest first, as the list shows them
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
            m_out << *it << "\n";
    }

private:
    bool m_rows;
    std::ostream& m_out;
    int m_count = 0;
    std::vector<std::string> m_list;
};

} // namespace

CaptureSummary DecodeCapture(std::span<const std::uint8_t> capture, bool rows, std::ostream& out)
{
    // Declared before the decoder, which keeps a plain pointer to it, so it outlives the decoder.
    StreamOutput output(rows, out);
    CFrameCapture decoder;
    decoder.SetOutput(&output);
    decoder.OnBytes(capture);
    if (rows)
        output.PrintRows();
    const FrameAssembler& assembler = decoder.Assembler();
    CaptureSummary summary;
    summary.counters = assembler.Counters();
    summary.cutEnvelopeBytes = assembler.PendingBytes();
    // Filled in only when the capture stops among a frame's own bytes; RunDecode uses it to choose
    // between its two messages about a cut.
    if (assembler.State() == AssemblerState::ReadingFrame)
        summary.cutFrameLength = assembler.DataLength();
    return summary;
}

int RunDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kUsage =
        "Usage: wistrel-decode [--rows] CAPTURE\n"
        "Decodes a captured monitor stream (envelopes 16 64 05 16, sequence, length, frame) to the view's\n"
        "text on the standard output; --rows adds the frame list, newest first, one line per frame.\n";
    // help is asked for, not a mistake: on the standard output, and a success
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
    bool rows = false;
    std::string path;
    for (const std::string& arg : args) {
        if (arg == "--rows") {
            rows = true;
        } else if (path.empty() && arg.rfind("--", 0) != 0) {
            // The first word not starting with "--" becomes the path; a second one, or an unknown
            // "--" option, ends in the usage error.
            path = arg;
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (path.empty()) {
        err << kUsage;
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (platform::FileError error = platform::ReadFile(path, 256u << 20, bytes)) {
        err << "wistrel-decode: " << error.Text() << "\n";
        return 1;
    }
    const CaptureSummary summary = DecodeCapture(bytes, rows, out);
    const AssemblerCounters& counters = summary.counters;
    err << "wistrel-decode: " << counters.frames << " frames, " << counters.syncRejects << " sync rejects, "
        << counters.lengthRejects << " length rejects\n";
    // No pending bytes means the capture ended between envelopes. A cut one returns 1 even if
    // earlier frames were decoded and printed.
    if (summary.cutEnvelopeBytes == 0) {
        if (counters.frames == 0) {
            err << "wistrel-decode: " << path << " holds no frame: it is no capture of the monitor stream\n";
            return 1;
        }
        return 0;
    }
    // a capture cut inside its first frame is a capture all the same: the cut is what is wrong
    err << "wistrel-decode: the last frame is incomplete: the capture ends ";
    // The pending count includes the envelope header, so it is subtracted: the header plus 10
    // bytes of a 24-byte frame prints "after 10 of its 24 bytes".
    if (summary.cutFrameLength > 0)
        err << "after " << summary.cutEnvelopeBytes - kEnvelopeHeader << " of its " << summary.cutFrameLength
            << " bytes\n";
    else
        err << "inside its envelope header (" << summary.cutEnvelopeBytes << " of " << kEnvelopeHeader << " bytes)\n";
    return 1;
}

} // namespace wistrel
