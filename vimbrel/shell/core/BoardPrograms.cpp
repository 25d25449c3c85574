/*
 * Finds, reads and checks the text files that hold the words a board runs or answers with.
 * LoadBoardProgram joins the folder and the name for an id, reads the file and hands its text to
 * ParseBoardProgram, which turns it into words and tests their shape. A kernel has to pass
 * IsBootStream and end in three 0 words; the other programs are a single word. A failure comes
 * back as an error text without a program, so callers test the program and show the error.
 * Placeholders are refused last, so a malformed one is reported as malformed.
 */
#include "vimbrel/shell/core/BoardPrograms.h"

#include <cctype>
#include <sstream>

#include "core/FileIo.h"
#include "vimbrel/common/LineText.h"
#include "vimbrel/common/TextExcerpt.h"

namespace vimbrel {
namespace {

bool IsKernel(BoardProgramId id)
{
    return id == BoardProgramId::C3xKernelA || id == BoardProgramId::C3xKernelB || id == BoardProgramId::C3xKernelC;
}

CpuType KernelCpu(BoardProgramId id) { return id == BoardProgramId::C3xKernelA ? CpuType::C31C33 : CpuType::C32; }

std::optional<std::uint32_t> ParseHexWord(std::string_view token)
{
    // The prefix goes only when something follows it: "0x1F" becomes "1F", while a bare "0x" stays
    // whole and fails on its x.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        token.remove_prefix(2);
    // Eight digits fill 32 bits, so the shift below cannot push any out. Nine digits are refused
    // even when the leading ones are 0.
    if (token.empty() || token.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : token) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

const char* BoardProgramFileName(BoardProgramId id)
{
    switch (id) {
    case BoardProgramId::C3xKernelA: return "c3x-kernel-a.txt";
    case BoardProgramId::C3xKernelB: return "c3x-kernel-b.txt";
    case BoardProgramId::C3xKernelC: return "c3x-kernel-c.txt";
    case BoardProgramId::C3xKernelCheck: return "c3x-kernel-check.txt";
    case BoardProgramId::C3xLinkTest: return "c3x-link-test.txt";
    }
    return "";
}

BoardProgramId KernelFor(CpuType cpu, FlashType flash)
{
    if (cpu == CpuType::C31C33)
        return BoardProgramId::C3xKernelA;
    // The choice rests on the numeric values of FlashType: for a C32, those below 3 take kernel B
    // and the rest kernel C. Renumbering or inserting a chip type can therefore change which
    // kernel is sent.
    return static_cast<std::int32_t>(flash) < 3 ? BoardProgramId::C3xKernelB : BoardProgramId::C3xKernelC;
}

bool IsBootStream(std::span<const std::uint32_t> words, CpuType cpu, std::size_t& streamEnd)
{
    const bool c32 = cpu == CpuType::C32;
    // A C32 stream has three words before its first block and three header words per block, the
    // count being the first; other streams start with a block and have two.
    std::size_t i = c32 ? 3 : 0;
    const std::size_t blockHeader = c32 ? 3 : 2;
    while (i < words.size()) {
        // For a C31, the words 2, address, a, b, 0 read as a count of 2 at index 0, then a step of
        // 2 + 2 to index 4, where the 0 ends the stream and streamEnd becomes 5.
        const std::uint32_t count = words[i];
        if (count == 0) {
            streamEnd = i + 1;
            return true;
        }
        // Testing the count by itself first keeps the sum from wrapping where size_t is 32 bits
        // wide.
        if (count > words.size() || i + blockHeader + count > words.size())
            return false;
        i += blockHeader + count;
    }
    // The words ran out before a 0 count; streamEnd is left as it was.
    return false;
}

BoardProgramResult ParseBoardProgram(std::string_view text, BoardProgramId id, const std::string& fileName)
{
    BoardProgramResult result;
    BoardProgram program;
    const std::size_t firstLineEnd = text.find('\n');
    // The header has to be looked for in the raw text, because the loop below strips it as a
    // comment. With no line break, the whole text is the first line.
    program.placeholder = WithoutTrailingBlanks(text.substr(0, firstLineEnd)) == kPlaceholderHeader;

    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            const auto word = ParseHexWord(token);
            if (!word) {
                result.error = "The board program " + fileName + " has " + QuotedExcerpt(token) + " on line " +
                               std::to_string(lineNumber) + ", which is not a 32-bit hexadecimal word.";
                return result;
            }
            program.words.push_back(*word);
        }
    }

    if (IsKernel(id)) {
        std::size_t end = 0;
        const bool stream = IsBootStream(program.words, KernelCpu(id), end);
        // The order of these tests matters: end means something only after a complete stream, and
        // the size must be exactly end + 3 before the three words are indexed. A stream ending at
        // 5 needs 8 words in all.
        if (!stream || program.words.size() != end + 3 || program.words[end] != 0 || program.words[end + 1] != 0 ||
            program.words[end + 2] != 0) {
            result.error = "The board program " + fileName + " is not a boot-loader stream for the " +
                           (KernelCpu(id) == CpuType::C31C33 ? "TMS320C31/C33" : "TMS320C32") +
                           " followed by three 0 words.";
            return result;
        }
    } else if (program.words.size() != 1) {
        result.error = "The board program " + fileName + " must hold exactly one 32-bit word.";
        return result;
    }
    result.program = std::move(program);
    return result;
}

BoardProgramResult LoadBoardProgram(const std::filesystem::path& folder, BoardProgramId id, bool allowPlaceholder)
{
    const std::filesystem::path path = folder / BoardProgramFileName(id);
    BoardProgramResult result;
    // a FIFO or device by that name is refused before a byte is read, so it cannot hang the program
    std::vector<std::uint8_t> bytes;
    if (const platform::FileError failed = platform::ReadFile(path.string(), kMaxBoardProgramBytes, bytes)) {
        if (failed.kind == platform::FileErrorKind::NotFound)
            result.error = "The board program " + path.string() +
                           " is missing. Put the program for your board there (see the README of the board "
                           "programs folder).";
        else
            result.error = failed.Text() + "\nPut the program for your board there (" + path.string() + ").";
        return result;
    }
    // The full path goes in as the name, so a parse error tells the user which file to mend.
    result = ParseBoardProgram(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), id,
                               path.string());
    if (result.program && result.program->placeholder && !allowPlaceholder) {
        result.program.reset();
        result.error = "The board program " + path.string() +
                       " is a placeholder that only the simulated board runs. Put the real program for your "
                       "board in its place.";
    }
    return result;
}

std::filesystem::path FindBoardProgramsFolder(const std::string& configured, const std::filesystem::path& programFolder,
                                              const std::filesystem::path& installed)
{
    // A configured folder is taken as it is, without a look at the disk; if it is wrong, that
    // shows when a program is loaded from it.
    if (!configured.empty())
        return configured;
    const std::filesystem::path beside = programFolder / "boardprograms";
    // With the error code, a folder that cannot be examined counts as not there instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec))
        return beside;
    // The path is tidied as text only: /opt/bin with ../share/x becomes /opt/share/x, without
    // following symbolic links.
    return (programFolder / installed).lexically_normal();
}

} // namespace vimbrel
