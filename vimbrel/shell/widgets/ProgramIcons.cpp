/*
 * Holds the table that ties a window's object name and a button's or command's object name to a
 * picture name, and wraps it in the one object the program installs. RunVimbrel hands that object
 * to InstallIcons before it builds the application object, so the rules are in place before the
 * main frame exists. The names are plain strings that the compiler cannot check against the
 * windows: renaming an object means changing its row as well. A toolbar button and its menu
 * command need separate rows, as t32852 and a32852 both name "open", while t32802 has a button row
 * only.
 */
#include "vimbrel/shell/widgets/ProgramIcons.h"

namespace vimbrel {
namespace {

using molt4k::icons::IconRule;

// The main toolbar's buttons ("t" + id) and the menu commands they stand for ("a" + id), the
// user-tools toolbar, the source editor's toolbar and the user-tools dialog's arrow buttons.
constexpr IconRule kRules[] = {
    {"CMainFrame", "t32852", "open"},
    {"CMainFrame", "a32852", "open"},
    {"CMainFrame", "t32773", "buffer-editor"},
    {"CMainFrame", "a32773", "buffer-editor"},
    {"CMainFrame", "t32771", "disassembly"},
    {"CMainFrame", "a32771", "disassembly"},
    {"CMainFrame", "t32772", "data-monitor"},
    {"CMainFrame", "a32772", "data-monitor"},
    {"CMainFrame", "t32822", "registers"},
    {"CMainFrame", "a32822", "registers"},
    {"CMainFrame", "t32917", "flash-write"},
    {"CMainFrame", "a32917", "flash-write"},
    {"CMainFrame", "t32820", "flash-write-verify"},
    {"CMainFrame", "a32820", "flash-write-verify"},
    {"CMainFrame", "t32842", "flash-read"},
    {"CMainFrame", "a32842", "flash-read"},
    {"CMainFrame", "t32804", "reset"},
    {"CMainFrame", "a32804", "reset"},
    {"CMainFrame", "t32802", "serial-boot"},
    {"CMainFrame", "t32808", "boot-verify"},
    {"CMainFrame", "t32817", "configuration"},
    {"CMainFrame", "a32817", "configuration"},
    {"CMainFrame", "t32933", "memory-save"},
    {"CMainFrame", "t32932", "memory-save"},
    {"CMainFrame", "a32932", "memory-save"},
    {"CMainFrame", "t32949", "dos-rom"},
    {"CMainFrame", "a32949", "dos-rom"},
    {"CMainFrame", "t32880", "user-tool-1"},
    {"CMainFrame", "t32881", "user-tool-2"},
    {"CMainFrame", "t32882", "user-tool-3"},
    {"CMainFrame", "t32883", "user-tool-4"},
    {"CMainFrame", "t32884", "user-tool-5"},

    {"CEditerFrame", "a57635", "cut"},
    {"CEditerFrame", "a57634", "copy"},
    {"CEditerFrame", "a57637", "paste"},
    {"CEditerFrame", "a57643", "undo"},
    {"CEditerFrame", "a57644", "redo"},
    {"CEditerFrame", "a57636", "search"},
    {"CEditerFrame", "a57640", "find-next"},
    {"CEditerFrame", "a37126", "find-previous"},
    {"CEditerFrame", "a57641", "replace"},
    {"CEditerFrame", "a37223", "bookmark-toggle"},
    {"CEditerFrame", "a37224", "bookmark-next"},
    {"CEditerFrame", "a37225", "bookmark-previous"},
    {"CEditerFrame", "a37226", "bookmark-clear"},

    {"d163", "c1022", "new-item"},
    {"d163", "c1020", "cancel"},
    {"d163", "c1011", "go-up"},
    {"d163", "c1012", "go-down"},
};

} // namespace

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this source. kRules is constexpr, so it is ready before any
// constructor runs.
const molt4k::icons::ProgramIcons kProgramIcons{kRules, "molt4k-vimbrel"};

} // namespace vimbrel
