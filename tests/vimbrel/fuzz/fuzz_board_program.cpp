// The board programs a user puts in the board-programs folder: the C3x flash kernels and words,
// and the six C240 flash algorithms, each read as every kind of program.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "vimbrel/c240/core/C240Programs.h"
#include "vimbrel/shell/core/BoardPrograms.h"

namespace {

// A refusal quotes the file by a short, printable excerpt, whatever the file holds.
void CheckMessage(const std::string& error)
{
    if (error.size() > 300)
        std::abort();
    for (const char c : error)
        if (c < 0x20 || c == 0x7F)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const BoardProgramId id : {BoardProgramId::C3xKernelA, BoardProgramId::C3xKernelB, BoardProgramId::C3xKernelC,
                                    BoardProgramId::C3xKernelCheck, BoardProgramId::C3xLinkTest}) {
        const BoardProgramResult result = ParseBoardProgram(text, id, BoardProgramFileName(id));
        if (result.program.has_value() == !result.error.empty())
            std::abort();
        CheckMessage(result.error);
        if (!result.program)
            continue;
        const std::vector<std::uint32_t>& words = result.program->words;
        if (id == BoardProgramId::C3xKernelCheck || id == BoardProgramId::C3xLinkTest) {
            if (words.size() != 1)
                std::abort();
            continue;
        }
        // a kernel the flash commands send: one boot-loader stream, then three 0 words
        std::size_t end = 0;
        const CpuType cpu = id == BoardProgramId::C3xKernelA ? CpuType::C31C33 : CpuType::C32;
        if (!IsBootStream(words, cpu, end) || end + 3 != words.size())
            std::abort();
    }
    for (int i = 0; i < kC240AlgorithmCount; ++i) {
        const auto id = static_cast<C240Algorithm>(i);
        std::vector<std::uint16_t> words;
        std::string error;
        const bool ok = ParseC240Algorithm(text, id, words, error);
        if (ok != error.empty())
            std::abort();
        CheckMessage(error);
        if (ok && words.size() != kAlgorithmBlockWords)
            std::abort();
    }
    return 0;
}
