// Fuzzes the monitor stream: the envelope assembler and the frame decoder behind it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dnp3Frames.h"
#include "wistrel/core/CFrameCapture.h"

namespace {

// Stands in for the view and aborts on output that a view should not get: empty text, or a row
// with an empty column from index 2 on. Columns 0 and 1 may be empty. The row count is later
// compared with the assembler's frame count.
class CheckingOutput final : public wistrel::MonitorOutput {
public:
    void AppendText(const std::string& text) override
    {
        if (text.empty())
            std::abort();
    }
    void AddRow(const wistrel::FrameColumns& columns) override
    {
        for (std::size_t i = 1; i < columns.size(); ++i)
            if (columns[i].empty() && i != 1)
                std::abort();
        ++rows;
    }
    int RowCount() const override { return rows; }
    int rows = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Shared by all inputs of the process, while the capture and output are new for each.
    static platform::FakeClock clock;
    CheckingOutput output;
    wistrel::CFrameCapture capture(clock);
    capture.SetOutput(&output);
    capture.OnBytes(std::span<const std::uint8_t>(data, size));
    const auto& counters = capture.Assembler().Counters();
    if (counters.frames != static_cast<std::uint64_t>(output.rows))
        std::abort();
    // the same bytes as one frame
    const auto decoded = wistrel::DecodeFrame(std::span<const std::uint8_t>(data, size));
    // Only the size decides whether decoding succeeds, whatever the bytes are. A link frame has 10
    // bytes without user data and 292 with 250 octets: 10 + 250 + 16 blocks of 2 CRC bytes.
    if ((size >= 10 && size <= 292) != (decoded.error == wistrel::DecodeError::None))
        std::abort();
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<std::uint8_t>> seeds;
    std::uint16_t sequence = 0;
    // Each sample goes in twice: enveloped for the assembler, and bare for the direct DecodeFrame
    // call.
    for (const auto& frame : dnp3sim::SampleFrames()) {
        seeds.push_back(dnp3sim::Envelope(sequence++, frame));
        seeds.push_back(frame);
    }
    return seeds;
}
