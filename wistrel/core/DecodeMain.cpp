// wistrel-decode: the monitor's view text (and, with --rows, the frame list) of a captured
// monitor stream, without a window or a port.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "wistrel/core/CFrameCapture.h"

namespace {

class StreamOutput final : public wistrel::MonitorOutput {
public:
    explicit StreamOutput(bool rows) : m_rows(rows) {}
    void AppendText(const std::string& text) override { std::cout << text; }
    void AddRow(const wistrel::FrameColumns& columns) override
    {
        ++m_count;
        if (!m_rows)
            return;
        std::string line;
        for (const auto& column : columns)
            line += (line.empty() ? "" : "\t") + column;
        m_list.push_back(line);
    }
    int RowCount() const override { return m_count; }
    void PrintRows() const
    {
        // newest first, as the list shows them
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
            std::cout << *it << "\n";
    }

private:
    bool m_rows;
    int m_count = 0;
    std::vector<std::string> m_list;
};

} // namespace

int main(int argc, char** argv)
{
    bool rows = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows")
            rows = true;
        else if (path.empty() && arg.rfind("--", 0) != 0)
            path = arg;
        else {
            std::cerr << "usage: wistrel-decode [--rows] CAPTURE\n"
                         "Decodes a captured monitor stream (envelopes 16 64 05 16, sequence, length, frame).\n";
            return 2;
        }
    }
    if (path.empty()) {
        std::cerr << "usage: wistrel-decode [--rows] CAPTURE\n";
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (platform::FileError error = platform::ReadFile(path, 256u << 20, bytes)) {
        std::cerr << "wistrel-decode: " << error.Text() << "\n";
        return 1;
    }
    StreamOutput output(rows);
    wistrel::CFrameCapture capture;
    capture.SetOutput(&output);
    capture.OnBytes(bytes);
    if (rows)
        output.PrintRows();
    const auto& counters = capture.Assembler().Counters();
    std::cerr << "wistrel-decode: " << counters.frames << " frames, " << counters.syncRejects << " sync rejects, "
              << counters.lengthRejects << " length rejects\n";
    return 0;
}
