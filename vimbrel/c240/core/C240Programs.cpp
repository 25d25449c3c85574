/*
 * Turns the text files of the board-programs folder into the scan templates and algorithm blocks
 * that CC240Jtag works with. LoadC240Programs reads the template file first and then one file per
 * algorithm, passing each text to its parser. The parsers return a short reason, which the loader
 * wraps in a message with the file's path. The first failure ends the load, and programs are
 * handed over only when every file was accepted.
 */
#include "vimbrel/c240/core/C240Programs.h"

#include <cctype>
#include <sstream>

#include "core/FileIo.h"
#include "vimbrel/common/TextExcerpt.h"
#include "vimbrel/shell/core/BoardPrograms.h"

namespace vimbrel {
namespace {

// Indexed by JtagTemplate, so the order must follow that enum; the names are also the keywords of
// the template file.
constexpr std::array<const char*, kJtagTemplateCount> kTemplateNames{
    "StateTemplate",        "ResultTemplate", "DataReadTemplate", "DataWriteTemplate", "ProgramReadTemplate",
    "ProgramWriteTemplate", "IoReadTemplate", "IoWriteTemplateA", "IoWriteTemplateB",  "RunTemplate"};

// Indexed by C240Algorithm, as is the table of lengths below; a change to the enum's order must be
// made in both.
constexpr std::array<const char*, kC240AlgorithmCount> kAlgorithmFiles{
    "c240-algorithm-clear.txt", "c240-algorithm-erase.txt",  "c240-algorithm-program.txt",
    "c240-algorithm-check.txt", "c240-algorithm-verify.txt", "c240-algorithm-startup.txt"};

// Lengths in words before padding. A file must match exactly: the clear algorithm is refused with
// 173 or 175 words.
constexpr std::array<std::size_t, kC240AlgorithmCount> kAlgorithmLengths{174, 218, 252, 126, 134, 18};

bool IsPlaceholder(std::string_view text) { return text.substr(0, kPlaceholderHeader.size()) == kPlaceholderHeader; }

std::string WithoutComment(const std::string& line)
{
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

bool IsTemplateDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == 'A'; }

} // namespace

const char* JtagTemplateName(JtagTemplate id) { return kTemplateNames[static_cast<std::size_t>(id)]; }
const char* C240AlgorithmFileName(C240Algorithm id) { return kAlgorithmFiles[static_cast<std::size_t>(id)]; }
std::size_t C240AlgorithmLength(C240Algorithm id) { return kAlgorithmLengths[static_cast<std::size_t>(id)]; }

bool ParseJtagTemplates(std::string_view text, std::array<std::string, kJtagTemplateCount>& templates,
                        std::string& error)
{
    std::array<bool, kJtagTemplateCount> seen{};
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(WithoutComment(line));
        std::string name, digits;
        // A line that is blank or holds only a comment has no name and is skipped, but still
        // counts for the line number in errors.
        if (!(fields >> name))
            continue;
        // A name without digits leaves this empty and fails the length check below.
        fields >> digits;
        std::size_t index = kJtagTemplateCount;
        for (std::size_t i = 0; i < kJtagTemplateCount; ++i)
            if (name == kTemplateNames[i])
                index = i;
        if (index == kJtagTemplateCount) {
            error = "line " + std::to_string(number) + ": unknown template " + QuotedExcerpt(name);
            return false;
        }
        for (const char c : digits)
            if (!IsTemplateDigit(c)) {
                error = "line " + std::to_string(number) + ": " + name + " holds a character that is not 0-9 or a-f";
                return false;
            }
        // Relies on State and Result being the first two values of the enum.
        const bool capture = index <= static_cast<std::size_t>(JtagTemplate::Result);
        // Four bits to a digit: 185 digits hold the 740 bits of a captured state, 181 digits the
        // 724 bits of a path.
        const std::size_t least = capture ? 185 : kPathTemplateChars;
        if (digits.size() < least) {
            error = name + " has " + std::to_string(digits.size()) + " characters, fewer than " + std::to_string(least);
            return false;
        }
        // Room for the samples a 740-bit capture writes past its own length.
        if (capture && digits.size() < kStateTemplateChars)
            digits.append(kStateTemplateChars - digits.size(), '0');
        // When a name appears twice, the later line replaces the earlier one.
        templates[index] = digits;
        seen[index] = true;
    }
    // Checked only after the last line, so the templates may stand in any order in the file.
    for (std::size_t i = 0; i < kJtagTemplateCount; ++i)
        if (!seen[i]) {
            error = std::string("template ") + kTemplateNames[i] + " is missing";
            return false;
        }
    return true;
}

bool ParseC240Algorithm(std::string_view text, C240Algorithm id, std::vector<std::uint16_t>& words, std::string& error)
{
    words.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(WithoutComment(line));
        std::string token;
        while (fields >> token) {
            std::size_t used = 0;
            unsigned long value = 0;
            try {
                value = std::stoul(token, &used, 16);
            } catch (...) {
                // A token is never empty, so 0 cannot equal its size and the test below refuses
                // it.
                used = 0;
            }
            // The whole token must be consumed: for 12G4 only two of four characters are used, so
            // it is refused, not read as 0x12.
            if (used != token.size() || value > 0xFFFF) {
                error = QuotedExcerpt(token) + " is not a 16-bit hexadecimal word";
                return false;
            }
            words.push_back(static_cast<std::uint16_t>(value));
        }
    }
    // Must come before the padding, after which a short file could no longer be told from a
    // complete one.
    if (words.size() != C240AlgorithmLength(id)) {
        error =
            "it holds " + std::to_string(words.size()) + " words instead of " + std::to_string(C240AlgorithmLength(id));
        return false;
    }
    // The padding is written to the target too, since RunAlgorithm sends the whole block.
    words.resize(kAlgorithmBlockWords, 0xFFFF);
    return true;
}

// On failure programs stays empty and error is filled, which is what EnsureC240Programs tests;
// nothing half loaded gets out.
C240ProgramsResult LoadC240Programs(const std::filesystem::path& folder, bool allowPlaceholder)
{
    C240ProgramsResult result;
    C240Programs programs;
    // Fills in result.error itself, so a caller only has to return result when this gives false.
    const auto read = [&](const std::string& fileName, std::string& text) {
        const std::filesystem::path path = folder / fileName;
        std::vector<std::uint8_t> bytes;
        if (const platform::FileError failed = platform::ReadFile(path.string(), 1 << 20, bytes)) {
            result.error = failed.Text() + "\nPut the program for your board there (" + path.string() + ").";
            return false;
        }
        text.assign(bytes.begin(), bytes.end());
        if (IsPlaceholder(text)) {
            // One placeholder among the files marks the whole set. When allowed, its text still
            // goes through the same parsing and length checks as a real program.
            programs.placeholder = true;
            if (!allowPlaceholder) {
                result.error = "The board program " + path.string() +
                               " is a placeholder that only the simulated board runs. Put the real program for "
                               "your board in its place.";
                return false;
            }
        }
        return true;
    };
    std::string text;
    if (!read(kJtagTemplatesFileName, text))
        return result;
    std::string error;
    if (!ParseJtagTemplates(text, programs.templates, error)) {
        result.error =
            "The board program " + (folder / kJtagTemplatesFileName).string() + " is not usable: " + error + ".";
        return result;
    }
    for (int i = 0; i < kC240AlgorithmCount; ++i) {
        const auto id = static_cast<C240Algorithm>(i);
        if (!read(C240AlgorithmFileName(id), text))
            return result;
        if (!ParseC240Algorithm(text, id, programs.algorithms[static_cast<std::size_t>(i)], error)) {
            result.error =
                "The board program " + (folder / C240AlgorithmFileName(id)).string() + " is not usable: " + error + ".";
            return result;
        }
    }
    // Reached only after every parser has succeeded.
    result.programs = std::move(programs);
    return result;
}

} // namespace vimbrel
