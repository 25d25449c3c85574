#pragma once
#include <QString>
#include <vector>

class QAction;

// The source editor's editing commands as the main menu's edit popup lists them: the
// label (with its keys after a tab), and the prompt the status bar shows while the
// item or button is highlighted (status text, then tooltip after a line feed).
struct EditorCommand {
    int id = 0; // 0: a separator
    const char* label = nullptr;
    const char* prompt = nullptr;
    const char* submenu = nullptr; // the popup inside the edit popup that holds it, or null
};

const std::vector<EditorCommand>& EditMenuCommands();
// Gives the action its command's status text and tooltip, when the command has a prompt.
void SetCommandPrompt(QAction* action, int id);

// Commands of the edit popup that nothing carries out.
inline constexpr int kReadOnlyCommand = 32966;
inline constexpr int kBackspaceAtStartCommand = 32967;
inline constexpr int kDragAndDropCommand = 32968;
