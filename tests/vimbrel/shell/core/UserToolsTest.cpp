/*
 * Follows a user tool from its stored settings to the point of launch: names and key texts, the
 * launch plan, argument splitting, and the message for a launch that cannot start. Tests that need
 * stored tools put them in a fresh store through Register, and read the results back through the
 * free functions. Edits made with UserToolsList are thus checked against what reached the store as
 * well as against the list's own lines. The list is filled by Load, which has to run before its
 * lines are read or changed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "MemorySettingsStore.h"
#include "support/TempFolder.h"
#include "vimbrel/shell/core/UserTools.h"

using namespace vimbrel;

namespace {

// Passes empty arguments and an empty directory. A test that needs either writes the Menuitem keys
// itself, after this call.
void Register(vimbreltest::MemorySettingsStore& store, int index, const std::string& name,
              const std::string& command = "")
{
    WriteUserTool(store, index, {name, command, "", ""});
}

// Fills indexes 0 to count - 1 without a gap. The index is part of both name and command, so T9
// must go with /bin/t9 wherever a swap puts it.
vimbreltest::MemorySettingsStore WithTools(int count)
{
    vimbreltest::MemorySettingsStore store;
    for (int i = 0; i < count; ++i)
        Register(store, i, "T" + std::to_string(i), "/bin/t" + std::to_string(i));
    return store;
}

} // namespace

TEST(UserTools, RegisteredNamesStopAtTheFirstEmptyOne)
{
    vimbreltest::MemorySettingsStore store;
    EXPECT_TRUE(RegisteredToolNames(store).empty());
    // Trailing blanks are cut, so this reads back as "Hex", while the three blanks at index 1
    // count as an empty name. The names end there, and "Behind" is left out although it is stored.
    Register(store, 0, "Hex  ");
    Register(store, 1, "   ");
    Register(store, 2, "Behind");
    EXPECT_EQ(RegisteredToolNames(store), std::vector<std::string>{"Hex"});
    EXPECT_EQ(RegisteredToolNames(WithTools(10)).size(), 10U);
}

// The texts name the key that runs the tool, Ctrl included.
TEST(UserTools, MenuAndTipTextsNameTheKeys)
{
    // The digit is index + 1 for the first nine tools, and the tenth, index 9, takes the 0 key.
    // Index 4 therefore gives Ctrl+Shift+5.
    for (const auto& [index, key] : std::initializer_list<std::pair<int, const char*>>{
             {0, "Ctrl+Shift+1"}, {4, "Ctrl+Shift+5"}, {8, "Ctrl+Shift+9"}, {9, "Ctrl+Shift+0"}}) {
        EXPECT_EQ(ToolKeyText(index), key);
        EXPECT_EQ(ToolMenuText("HEX30", index), std::string("HEX30\t") + key);
        EXPECT_EQ(ToolTipText("HEX30", index), std::string("HEX30(") + key + ")");
    }
}

TEST(UserTools, ACommandNamesItsTool)
{
    // The name runs from the last slash or backslash to the first dot after it, so
    // "hexconv.old.exe" gives "hexconv" and not "hexconv.old".
    for (const auto& [command, name] :
         std::initializer_list<std::pair<const char*, const char*>>{{"C:\\TOOLS\\HEX30.EXE", "HEX30"},
                                                                    {"hexconv.old.exe", "hexconv"},
                                                                    {"/usr/bin/meld", "meld"},
                                                                    {"/opt/ti/cl2000.sh", "cl2000"},
                                                                    {"plain", "plain"}})
        EXPECT_EQ(ToolNameFromCommand(command), name) << command;
}

TEST(UserTools, RunningLooksAtTheCommandOnly)
{
    vimbreltest::MemorySettingsStore store;
    Register(store, 0, "A");
    // Index 1 stays empty on purpose. A plan is made by index, so the gap that would end
    // RegisteredToolNames does not keep tool 2 from running.
    Register(store, 2, "C", "/usr/bin/env  ");
    store.WriteString(kConfigurationSection, "Menuitem2_Arguments", "\"a b\" ;rm -rf x");
    store.WriteString(kConfigurationSection, "Menuitem2_Directory", "/tmp");
    // A name alone is not enough: without a command there is no plan.
    EXPECT_FALSE(PlanUserTool(store, 0, false));
    const auto plain = PlanUserTool(store, 2, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->program, "/usr/bin/env");
    EXPECT_TRUE(plain->leadingArguments.empty());
    // The plan carries the arguments as one string, quotes and semicolon untouched. Cutting them
    // up is left to SplitToolArguments.
    EXPECT_EQ(plain->arguments, "\"a b\" ;rm -rf x");
    EXPECT_EQ(plain->directory, "/tmp");
    const auto console = PlanUserTool(store, 2, true);
    ASSERT_TRUE(console);
    // For a console the terminal becomes the program and the tool moves into leadingArguments
    // behind -e. The tool's own directory is not carried into this plan.
    EXPECT_EQ(console->program, "x-terminal-emulator");
    EXPECT_EQ(console->leadingArguments, (std::vector<std::string>{"-e", "/usr/bin/env"}));
    EXPECT_EQ(console->directory, "");
}

TEST(UserTools, TheListHoldsTenLinesAtMost)
{
    for (const int tools : {0, 3, 9, 10}) {
        auto store = WithTools(tools);
        UserToolsList list(store);
        list.Load();
        EXPECT_EQ(list.ToolCount(), tools);
        // One blank line follows the tools, up to the limit of ten: 3 tools give 4 lines, 9 give
        // 10, and 10 still give 10.
        EXPECT_EQ(list.Lines().size(), static_cast<std::size_t>(std::min(tools + 1, 10)));
        // Naming the last line adds a blank line only while there is room for one.
        const int last = static_cast<int>(list.Lines().size()) - 1;
        // With 0, 3 or 9 tools this names the blank line and so adds a tool; with 10 it renames
        // the tenth.
        ASSERT_TRUE(list.CommitName(last, "  Named  "));
        EXPECT_EQ(list.Lines()[static_cast<std::size_t>(last)], "Named");
        EXPECT_LE(list.Lines().size(), 10U);
        EXPECT_FALSE(list.CommitName(last, "   "));
    }
}

TEST(UserTools, TheTenthToolMovesAndGoesLikeTheOthers)
{
    auto store = WithTools(10);
    UserToolsList list(store);
    list.Load();
    ASSERT_TRUE(list.Swap(9, 8));
    EXPECT_EQ(list.Lines()[8], "T9");
    EXPECT_EQ(ReadUserTool(store, 8).command, "/bin/t9");
    EXPECT_EQ(ReadUserTool(store, 9).command, "/bin/t8");
    EXPECT_FALSE(list.Swap(9, 10));
    // This removes T8, which the swap had put last. Nine tools remain, and the blank line returns
    // at index 9, so the count of lines stays at ten.
    ASSERT_TRUE(list.Delete(9));
    EXPECT_EQ(list.Lines().size(), 10U);
    EXPECT_EQ(list.Lines()[9], "");
    EXPECT_EQ(ReadUserTool(store, 9).command, "");
    EXPECT_EQ(RegisteredToolNames(store).size(), 9U);
}

TEST(UserTools, DeletingMovesTheRestUpAndClearsTheEnd)
{
    vimbreltest::MemorySettingsStore store;
    Register(store, 0, "A", "/bin/a");
    Register(store, 1, "B", "/bin/b");
    // Belongs to B, and shows that a tool's arguments move up with its name and command.
    store.WriteString(kConfigurationSection, "Menuitem1_Arguments", "-x");
    UserToolsList list(store);
    list.Load();
    EXPECT_FALSE(list.Delete(2)); // the blank line
    ASSERT_TRUE(list.Delete(0));
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"B", ""}));
    const UserTool first = ReadUserTool(store, 0);
    EXPECT_EQ(first.name, "B");
    EXPECT_EQ(first.arguments, "-x");
    // Index 1 is where B stood before it moved up; anything left there would list it twice.
    // Joining the four fields checks them in one comparison.
    for (const int index : {1, 2}) {
        const UserTool cleared = ReadUserTool(store, index);
        EXPECT_EQ(cleared.name + cleared.command + cleared.arguments + cleared.directory, "");
    }
}

TEST(UserTools, ACommittedCommandRenamesItsTool)
{
    vimbreltest::MemorySettingsStore store;
    UserToolsList list(store);
    list.Load();
    EXPECT_EQ(list.CommitCommand(0, "  /opt/bin/hex30.sh "), "hex30");
    EXPECT_EQ(ReadUserTool(store, 0).command, "/opt/bin/hex30.sh");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"hex30", ""}));
    list.CommitName(0, "Mine");
    // The command decides the name even when it has not changed, so "Mine" is overwritten.
    EXPECT_EQ(list.CommitCommand(0, "/opt/bin/hex30.sh"), "hex30");
    EXPECT_EQ(list.CommitCommand(0, "   "), "");
    list.CommitArguments(0, "  -v  ");
    EXPECT_EQ(ReadUserTool(store, 0).arguments, "-v");
}

TEST(UserTools, BrowserFiltersFollowTheLastExtension)
{
    for (const auto& [given, first, after] :
         std::initializer_list<std::tuple<const char*, const char*, const char*>>{{"EXE", "*.EXE", "EXE"},
                                                                                  {"com", "*.COM", "com"},
                                                                                  {"BAT", "*.BAT", "BAT"},
                                                                                  {"Bat", "*.EXE", "EXE"},
                                                                                  {"sh", "*.EXE", "EXE"}}) {
        // The extension goes in and comes out through the same variable. "com" is kept as given,
        // but the mixed case "Bat" is not recognised and is replaced by EXE.
        std::string ext = given;
        EXPECT_EQ(ToolFileFilters(ext).front(), first) << given;
        EXPECT_EQ(ext, after);
    }
}

TEST(UserTools, ArgumentsAreSplitAsWindowsProgramsReadThem)
{
    struct Case {
        const char* text;
        std::vector<std::string> arguments;
    };
    // A backslash is special only before a quote: there a pair gives one backslash, and an odd one
    // left over makes the quote literal. Three backslashes and a quote thus give \", while two
    // close the quoted part after one backslash. Shell signs such as $HOME stay as text, and an
    // unclosed quote runs to the end.
    const Case cases[] = {
        {"", {}},
        {"  plain \t two  ", {"plain", "two"}},
        {"\"a b\" c", {"a b", "c"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"\"in \\\"quotes\\\" too\"", {"in \"quotes\" too"}},
        {"C:\\TOOLS\\HEX30.EXE \\\\server\\share", {"C:\\TOOLS\\HEX30.EXE", "\\\\server\\share"}},
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"odd\\\\\\\"quote", {"odd\\\"quote"}},
        {"\"\" empty", {"", "empty"}},
        {"x;y $HOME `id` 'q'", {"x;y", "$HOME", "`id`", "'q'"}},
        {"un\"closed quote", {"unclosed quote"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitToolArguments(c.text), c.arguments) << c.text;
    // The leading arguments are taken as they are, ahead of the split ones.
    ToolLaunch console;
    console.leadingArguments = {"-e", "/bin/tool"};
    console.arguments = "\\\"x\\\"";
    EXPECT_EQ(ToolArgumentList(console), (std::vector<std::string>{"-e", "/bin/tool", "\"x\""}));
}

TEST(UserTools, AToolThatCannotStartSaysWhy)
{
    testsupport::TempFolder folder;
    const std::string script = folder.Write("tool.sh", "#!/bin/sh\n");
    ::chmod(script.c_str(), 0755);
    const std::string data = folder.Write("data.txt", "x");
    struct Case {
        const char* name;
        ToolLaunch launch;
        std::string problem;
    };
    // An empty problem means the launch may start. A relative program is looked up from the
    // launch's own folder, and behind -e it is the tool that is checked, not just the program that
    // hosts it.
    const Case cases[] = {
        {"a program that runs", {script, {}, "", ""}, ""},
        {"found on the search path", {"sh", {}, "", ""}, ""},
        {"relative to its folder", {"./tool.sh", {}, "", folder.String()}, ""},
        {"missing", {folder.File("gone"), {}, "", ""}, folder.File("gone") + ": no such file"},
        {"not on the search path",
         {"no-such-tool-28", {}, "", ""},
         "no-such-tool-28: no such program on the search path"},
        {"no program", {data, {}, "", ""}, data + ": not a program that may be run"},
        {"a folder", {folder.String(), {}, "", ""}, folder.String() + ": not a program that may be run"},
        {"its folder missing", {script, {}, "", folder.File("nowhere")}, folder.File("nowhere") + ": no such folder"},
        {"in a terminal, the tool missing",
         {"sh", {"-e", folder.File("gone")}, "", ""},
         folder.File("gone") + ": no such file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolStartProblem(c.launch), c.problem) << c.name;
}
