#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimbrel {

// The ten emulation scan-path templates of the C240 JTAG path.
enum class JtagTemplate {
    State,
    Result,
    DataRead,
    DataWrite,
    ProgramRead,
    ProgramWrite,
    IoRead,
    IoWriteA,
    IoWriteB,
    Run,
};
inline constexpr int kJtagTemplateCount = 10;
const char* JtagTemplateName(JtagTemplate id);

// The six DSP algorithms loaded at 0xFE00.
enum class C240Algorithm { Clear, Erase, Program, Check, Verify, Startup };
inline constexpr int kC240AlgorithmCount = 6;
inline constexpr std::size_t kAlgorithmBlockWords = 256;
const char* C240AlgorithmFileName(C240Algorithm id);
// The words of code at the start of each 256-word block.
std::size_t C240AlgorithmLength(C240Algorithm id);

inline constexpr const char* kJtagTemplatesFileName = "c240-jtag-templates.txt";

// Bits a template holds at least: 740-bit capture targets take samples up to bit 754.
inline constexpr std::size_t kStateTemplateChars = 189;
inline constexpr std::size_t kPathTemplateChars = 181;

struct C240Programs {
    std::array<std::string, kJtagTemplateCount> templates;
    std::array<std::vector<std::uint16_t>, kC240AlgorithmCount> algorithms; // 256 words each
    bool placeholder = false;
};

struct C240ProgramsResult {
    std::optional<C240Programs> programs;
    std::string error; // what the user is told when there are none
};

// Template file: "Name hexdigits" per line ('#' comments; a placeholder's first
// line is kPlaceholderHeader). Names as JtagTemplateName.
bool ParseJtagTemplates(std::string_view text, std::array<std::string, kJtagTemplateCount>& templates,
                        std::string& error);
// Algorithm file: 16-bit hexadecimal words, its algorithm's length, padded to 256 words with 0xFFFF.
bool ParseC240Algorithm(std::string_view text, C240Algorithm id, std::vector<std::uint16_t>& words, std::string& error);

// Reads the templates and the six algorithms from the board-programs folder.
// Placeholders are refused unless allowed, naming the file to supply.
C240ProgramsResult LoadC240Programs(const std::filesystem::path& folder, bool allowPlaceholder);

} // namespace vimbrel
