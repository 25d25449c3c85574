#include "wistrel/core/CaptureDecode.h"

#include <string>
#include <vector>

#include "wistrel/core/CFrameCapture.h"

namespace wistrel {
namespace {

class StreamOutput final : public MonitorOutput {
public:
    StreamOutput(bool rows, std::ostream& out) : m_rows(rows), m_out(out) {}
    void AppendText(const std::string& text) override { m_out << text; }
    void AddRow(const FrameColumns& columns) override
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
            m_out << *it << "\n";
    }

private:
    bool m_rows;
    std::ostream& m_out;
    int m_count = 0;
    std::vector<std::string> m_list;
};

} // namespace

AssemblerCounters DecodeCapture(std::span<const std::uint8_t> capture, bool rows, std::ostream& out,
                                platform::Clock& clock)
{
    StreamOutput output(rows, out);
    CFrameCapture decoder(clock);
    decoder.SetOutput(&output);
    decoder.OnBytes(capture);
    if (rows)
        output.PrintRows();
    return decoder.Assembler().Counters();
}

} // namespace wistrel
