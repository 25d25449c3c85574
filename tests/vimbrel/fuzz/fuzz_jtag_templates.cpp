// The C240 JTAG templates file, and the scans Vimbrel then runs over the templates it read.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "vimbrel/c240/core/C240Programs.h"
#include "vimbrel/c240/core/CC240Jtag.h"

namespace {

// A board that answers every status read alike.
class QuietPort final : public vimbrel::ParallelPort {
public:
    void WriteData(std::uint8_t) override {}
    std::uint8_t ReadStatus() override { return static_cast<std::uint8_t>(++m_reads * 0x35); }
    void WriteControl(std::uint8_t) override {}

private:
    std::uint8_t m_reads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    C240Programs programs;
    std::string error;
    if (!ParseJtagTemplates(std::string_view(reinterpret_cast<const char*>(data), size), programs.templates, error)) {
        // a refusal quotes the file by a short, printable excerpt, whatever the file holds
        if (error.empty() || error.size() > 300)
            std::abort();
        for (const char c : error)
            if (c < 0x20 || c == 0x7F)
                std::abort();
        return 0;
    }
    for (const std::string& text : programs.templates) {
        if (text.size() < kPathTemplateChars)
            std::abort();
    }
    for (auto& algorithm : programs.algorithms)
        algorithm.assign(kAlgorithmBlockWords, 0xFFFF);
    QuietPort port;
    CC240Jtag jtag(port);
    jtag.SetPrograms(programs);
    jtag.Bind(port, nullptr);
    jtag.Reset();
    jtag.BeginDataRead(kDataBufferAddress);
    (void)jtag.ReadDataWord();
    jtag.EndDataRead();
    jtag.BeginProgramRead(kAlgorithmAddress);
    (void)jtag.ReadProgramWord();
    jtag.EndProgramRead();
    (void)jtag.ReadIoWord(0xFFFF);
    jtag.BeginDataWrite(kParameterAddress, 0x1234);
    jtag.WriteNextWord(0x5678);
    jtag.EndWrite();
    jtag.WriteIoWord(0xFFFF, 0x0001);
    jtag.StartAt(kAlgorithmAddress);
    std::string state = jtag.Template(JtagTemplate::State);
    jtag.SaveState(state);
    jtag.LoadState(state);
    return 0;
}
