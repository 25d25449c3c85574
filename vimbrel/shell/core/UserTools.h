#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vimbrel/shell/core/Settings.h"

namespace vimbrel {

inline constexpr int kUserToolCount = 10;
// the user-tools toolbar holds buttons for the first five tools only
inline constexpr int kUserToolButtonCount = 5;
inline constexpr int kFirstUserToolCommand = 32880;

// One registered outside program, as the profile keeps it ("Menuitem%d" and its keys).
struct UserTool {
    std::string name;
    std::string command;
    std::string arguments;
    std::string directory;
};

std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

UserTool ReadUserTool(const SettingsStore& store, int index);
void WriteUserTool(SettingsStore& store, int index, const UserTool& tool);

// The registered tools' names: indices from 0 before the first empty name.
std::vector<std::string> RegisteredToolNames(const SettingsStore& store);
// The key that runs tool i: "Ctrl+Shift+1" for the first, "Ctrl+Shift+0" for the tenth.
std::string ToolKeyText(int index);
// "name\tCtrl+Shift+n": the menu shows the key the tool is bound to.
std::string ToolMenuText(const std::string& name, int index);
// "name(Ctrl+Shift+n)" for the toolbar's tooltip.
std::string ToolTipText(const std::string& name, int index);

// The name a command gives its tool: the file name without its first dot and what follows.
std::string ToolNameFromCommand(const std::string& command);

// What to start for tool i: the program, its argument text (split by the caller,
// never given to a shell) and the working directory; none when the tool has no command.
struct ToolLaunch {
    std::string program;
    std::vector<std::string> leadingArguments; // before the split argument text
    std::string arguments;
    std::string directory;
};
// With closeConsole the program runs inside a terminal that closes when it ends.
std::optional<ToolLaunch> PlanUserTool(const SettingsStore& store, int index, bool closeConsole);

// The argument text as the program gets it, read as Windows programs read their
// command line: blanks part the arguments, double quotes group them, \" is a quote
// of its own and backslashes before a quote halve; other backslashes stay.
std::vector<std::string> SplitToolArguments(const std::string& text);
// Everything after the program: the leading arguments, then the split argument text.
std::vector<std::string> ToolArgumentList(const ToolLaunch& launch);
// Why the tool cannot start (its program is missing or no program, its folder is
// missing), as "program: reason"; empty when nothing is seen to stop it.
std::string ToolStartProblem(const ToolLaunch& launch);

// The registration dialog's list over the profile: every committed edit is written at once.
class UserToolsList {
public:
    explicit UserToolsList(SettingsStore& store) : m_store(store) {}

    // The registered names and, while fewer than ten, one blank line for a new tool.
    void Load();
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Lines that hold a tool (all but the blank one).
    int ToolCount() const;
    UserTool Tool(int index) const { return ReadUserTool(m_store, index); }

    // False when the trimmed text is empty (nothing changes).
    bool CommitName(int index, const std::string& text);
    // Writes the command and names the tool after it; returns the name (empty: nothing changed).
    std::string CommitCommand(int index, const std::string& text);
    void CommitArguments(int index, const std::string& text);
    void CommitDirectory(int index, const std::string& text);
    // Only tool lines move or go; false when nothing changed.
    bool Swap(int from, int to);
    bool Delete(int index);

private:
    void EnsureBlankLine();

    SettingsStore& m_store;
    std::vector<std::string> m_lines;
};

// The file-type list of the dialog's browsers, first the type "InitExt" names; an
// unknown InitExt becomes "EXE".
std::vector<std::string> ToolFileFilters(std::string& initExt);

} // namespace vimbrel
