/*
 * Stores user tools in ten numbered slots of the profile, four string keys to a slot, and works
 * out how to start them. A tool counts as registered only if each slot before it has a name, since
 * RegisteredToolNames and UserToolsList::Load both stop at the first blank one. PlanUserTool turns
 * a slot into a ToolLaunch, which ToolStartProblem can check and ToolArgumentList flattens into
 * the arguments to pass. UserToolsList mirrors the names in m_lines, so an edit has to change
 * lines and store together to keep line i equal to slot i; Load comes first.
 */
#include "vimbrel/shell/core/UserTools.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vimbrel {
namespace {

constexpr const char* kBlank = " \t\r\n\v\f";

// Key(3, "_Command") gives "Menuitem3_Command"; the empty suffix gives "Menuitem3", the key of the
// name itself.
std::string Key(int index, const char* suffix) { return "Menuitem" + std::to_string(index) + suffix; }

} // namespace

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(kBlank);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(kBlank);
    return first == std::string::npos ? std::string() : TrimRight(text.substr(first));
}

UserTool ReadUserTool(const SettingsStore& store, int index)
{
    UserTool tool;
    tool.name = store.GetString(kConfigurationSection, Key(index, ""), "");
    tool.command = store.GetString(kConfigurationSection, Key(index, "_Command"), "");
    tool.arguments = store.GetString(kConfigurationSection, Key(index, "_Arguments"), "");
    tool.directory = store.GetString(kConfigurationSection, Key(index, "_Directory"), "");
    return tool;
}

// Empty fields are written too, so a default UserTool blanks a slot; Delete relies on this.
void WriteUserTool(SettingsStore& store, int index, const UserTool& tool)
{
    store.WriteString(kConfigurationSection, Key(index, "_Arguments"), tool.arguments);
    store.WriteString(kConfigurationSection, Key(index, "_Directory"), tool.directory);
    store.WriteString(kConfigurationSection, Key(index, "_Command"), tool.command);
    store.WriteString(kConfigurationSection, Key(index, ""), tool.name);
}

std::vector<std::string> RegisteredToolNames(const SettingsStore& store)
{
    std::vector<std::string> names;
    for (int i = 0; i < kUserToolCount; ++i) {
        // A missing key reads as the blank default, trims to nothing and ends the list just as a
        // stored empty name does.
        const std::string name = TrimRight(store.GetString(kConfigurationSection, Key(i, ""), " "));
        if (name.empty())
            break;
        names.push_back(name);
    }
    return names;
}

// The remainder turns the tenth tool into key 0: index 0 gives 1, index 8 gives 9, index 9 gives
// 10 % 10 = 0.
std::string ToolKeyText(int index) { return "Ctrl+Shift+" + std::to_string((index + 1) % 10); }

std::string ToolMenuText(const std::string& name, int index) { return name + "\t" + ToolKeyText(index); }

std::string ToolTipText(const std::string& name, int index) { return name + "(" + ToolKeyText(index) + ")"; }

// Both separators count, so "C:\Tools\make.old.exe" and "/opt/make.sh" both give "make". The
// folder is cut off before the search for a dot, so a dot in a folder name does no harm.
std::string ToolNameFromCommand(const std::string& command)
{
    const auto slash = command.find_last_of("\\/");
    std::string name = slash == std::string::npos ? command : command.substr(slash + 1);
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::optional<ToolLaunch> PlanUserTool(const SettingsStore& store, int index, bool closeConsole)
{
    const UserTool tool = ReadUserTool(store, index);
    const std::string command = TrimRight(tool.command);
    if (command.empty())
        return std::nullopt;
    ToolLaunch launch;
    launch.arguments = tool.arguments;
    if (!closeConsole) {
        launch.program = command;
        launch.directory = tool.directory;
        return launch;
    }
    // The terminal ends with the program; the tool's own folder is not used in this mode.
    launch.program = "x-terminal-emulator";
    // ToolStartProblem recognises terminal mode by exactly this shape, two entries with "-e"
    // first, so the two places must change together.
    launch.leadingArguments = {"-e", command};
    return launch;
}

// One pass with two flags: quoted tells whether blanks separate, inArgument whether an argument
// has begun. The text a "b c" d\"e gives three arguments: a, then b c, then d"e.
std::vector<std::string> SplitToolArguments(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has no specified content, so it must be cleared before the next
            // argument is collected.
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // Set apart from current's length, so that a bare pair of quotes still yields an empty
        // argument.
        inArgument = true;
        if (c == '\\') {
            // The whole run of backslashes is counted first, because its meaning depends on
            // whether a quote follows it.
            std::size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            i += run;
            if (i < text.size() && text[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote, which is
                // consumed here. Two give one backslash and leave the quote for the next pass,
                // where it toggles quoted.
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else
            current.push_back(c);
        ++i;
    }
    // The last argument has no blank after it to close it. An unclosed quote also ends here, with
    // the rest of the text as one argument.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::vector<std::string> ToolArgumentList(const ToolLaunch& launch)
{
    std::vector<std::string> list = launch.leadingArguments;
    for (std::string& argument : SplitToolArguments(launch.arguments))
        list.push_back(std::move(argument));
    return list;
}

namespace {

// Why `program` cannot be started from `folder`; empty when it can as far as can be seen.
std::string ProgramProblem(const std::string& program, const std::string& folder)
{
    namespace fs = std::filesystem;
    // The error_code overloads report an unreadable path as false instead of throwing.
    std::error_code error;
    // A bare name is looked up in PATH and ignores the tool's folder; a name with a slash is taken
    // as a path.
    if (program.find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "";
        // The <= lets an empty entry at the end count as well. "/usr/bin::/bin:" is tried as
        // /usr/bin, the current folder, /bin and the current folder again; an unset PATH gives
        // just the current folder.
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string folder = end == start ? "." : folders.substr(start, end - start);
            const fs::path candidate = fs::path(folder) / program;
            if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
                return {};
            start = end + 1;
        }
        return program + ": no such program on the search path";
    }
    // a relative path starts from the tool's folder
    const fs::path file = program[0] == '/' || folder.empty() ? fs::path(program) : fs::path(folder) / program;
    if (!fs::exists(file, error))
        return program + ": no such file";
    if (!fs::is_regular_file(file, error) || ::access(file.c_str(), X_OK) != 0)
        return program + ": not a program that may be run";
    return {};
}

} // namespace

std::string ToolStartProblem(const ToolLaunch& launch)
{
    if (!launch.directory.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(launch.directory, error))
            return launch.directory + ": no such folder";
    }
    // PlanUserTool leaves the directory empty in terminal mode, so a relative program path is then
    // checked from the current folder of this process.
    std::string problem = ProgramProblem(launch.program, launch.directory);
    // In a terminal the tool's own program comes second.
    if (problem.empty() && launch.leadingArguments.size() == 2 && launch.leadingArguments[0] == "-e")
        problem = ProgramProblem(launch.leadingArguments[1], launch.directory);
    return problem;
}

// The first blank name is kept as the last line, the place for a new tool. Slots behind it are not
// read, and ten named tools leave no blank line.
void UserToolsList::Load()
{
    m_lines.clear();
    for (int i = 0; i < kUserToolCount; ++i) {
        const std::string name = m_store.GetString(kConfigurationSection, Key(i, ""), "");
        m_lines.push_back(name);
        if (TrimRight(name).empty())
            break;
    }
}

// Only the last line can be blank, so looking at it is enough: lines "a", "b", "" make two tools.
int UserToolsList::ToolCount() const
{
    const int lines = static_cast<int>(m_lines.size());
    return lines > 0 && TrimRight(m_lines.back()).empty() ? lines - 1 : lines;
}

void UserToolsList::EnsureBlankLine()
{
    // Ten lines at most: a tenth tool leaves no place for an eleventh.
    if (ToolCount() == static_cast<int>(m_lines.size()) && m_lines.size() < static_cast<std::size_t>(kUserToolCount))
        m_lines.emplace_back();
}

// The index may be that of the blank line; naming it registers a new tool, which is why a fresh
// blank line may be needed afterwards. The slot's other keys stay as they are.
bool UserToolsList::CommitName(int index, const std::string& text)
{
    const std::string name = Trim(text);
    if (name.empty() || index < 0 || index >= static_cast<int>(m_lines.size()))
        return false;
    m_lines[static_cast<std::size_t>(index)] = name;
    m_store.WriteString(kConfigurationSection, Key(index, ""), name);
    EnsureBlankLine();
    return true;
}

// The derived name replaces one typed earlier: " /opt/gdb.sh " stores "/opt/gdb.sh" and renames
// the tool to "gdb".
std::string UserToolsList::CommitCommand(int index, const std::string& text)
{
    const std::string command = Trim(text);
    if (command.empty() || index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    m_store.WriteString(kConfigurationSection, Key(index, "_Command"), command);
    const std::string name = ToolNameFromCommand(command);
    m_lines[static_cast<std::size_t>(index)] = name;
    m_store.WriteString(kConfigurationSection, Key(index, ""), name);
    EnsureBlankLine();
    return name;
}

// Empty text is accepted here, unlike for name and command, and clears the stored value.
void UserToolsList::CommitArguments(int index, const std::string& text)
{
    if (index >= 0 && index < kUserToolCount)
        m_store.WriteString(kConfigurationSection, Key(index, "_Arguments"), Trim(text));
}

void UserToolsList::CommitDirectory(int index, const std::string& text)
{
    if (index >= 0 && index < kUserToolCount)
        m_store.WriteString(kConfigurationSection, Key(index, "_Directory"), Trim(text));
}

bool UserToolsList::Swap(int from, int to)
{
    const int tools = ToolCount();
    if (from < 0 || to < 0 || from >= tools || to >= tools || from == to)
        return false;
    std::swap(m_lines[static_cast<std::size_t>(from)], m_lines[static_cast<std::size_t>(to)]);
    // Both slots are read before either is written; otherwise the second read would return the
    // tool just moved.
    const UserTool a = ReadUserTool(m_store, from);
    const UserTool b = ReadUserTool(m_store, to);
    WriteUserTool(m_store, from, b);
    WriteUserTool(m_store, to, a);
    return true;
}

// Moves the later tools down one slot and blanks the one left over. With four tools and index 1,
// slots 1 and 2 take over 2 and 3, then slot 3 is blanked, and slot 4 as well.
bool UserToolsList::Delete(int index)
{
    const int tools = ToolCount();
    if (index < 0 || index >= tools)
        return false;
    m_lines.erase(m_lines.begin() + index);
    int g = index;
    for (; g < tools - 1; ++g)
        WriteUserTool(m_store, g, ReadUserTool(m_store, g + 1));
    WriteUserTool(m_store, g, UserTool{});
    // The blank line's keys go too, so a stale name behind it cannot come back.
    if (tools < kUserToolCount)
        WriteUserTool(m_store, tools, UserTool{});
    EnsureBlankLine();
    return true;
}

// The match accepts all upper or all lower case only, so "Com" also ends up as "EXE" in the
// caller's string.
std::vector<std::string> ToolFileFilters(std::string& initExt)
{
    if (initExt == "COM" || initExt == "com")
        return {"*.COM", "*.com", "*.EXE", "*.exe", "*.BAT", "*.bat", "*.*"};
    if (initExt == "BAT" || initExt == "bat")
        return {"*.BAT", "*.bat", "*.EXE", "*.exe", "*.COM", "*.com", "*.*"};
    if (initExt != "EXE" && initExt != "exe")
        initExt = "EXE";
    return {"*.EXE", "*.exe", "*.COM", "*.com", "*.BAT", "*.bat", "*.*"};
}

} // namespace vimbrel
