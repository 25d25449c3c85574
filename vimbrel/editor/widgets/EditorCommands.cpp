/*
 * Holds the table of editing commands in menu order and gives actions their status text and
 * tooltip from it. The table is built once, on the first call of EditMenuCommands, and later calls
 * return the same list. SetCommandPrompt looks a command up there by id, so the popup of a view
 * and other users of the table share one set of prompts.
 */
#include "vimbrel/editor/widgets/EditorCommands.h"

#include <QAction>

namespace {

std::vector<EditorCommand> MakeCommands()
{
    // Empty entries have id 0 and stand for separators. The texts are UTF-8 literals and the table
    // keeps bare pointers to them, so an entry must not point to a temporary string.
    std::vector<EditorCommand> commands = {
        {57643, "취소(&U)\tCtrl+Z", "마지막으로 한 동작을 취소합니다\n실행 취소"},
        {57644, "다시 실행(&R)\tCtrl+Y", "이전에 취소한 동작을 다시 수행합니다\n다시 실행"},
        {},
        {57635, "잘라내기(&T)\tCtrl+X", "선택 부분을 잘라내어 클립보드에 넣습니다\n잘라내기"},
        {57634, "복사(&C)\tCtrl+C", "선택 부분을 복사하여 클립보드에 넣습니다\n복사"},
        {57637, "붙여넣기(&P)\tCtrl+V", "클립보드의 내용을 붙여 넣습니다\n붙여넣기"},
        {37000, "삭제(&D)\tDel", nullptr},
        {57642, "전체 선택(&L)\tCtrl+A", "문서 전체를 선택합니다\n전체 선택"},
        {},
        {57636, "찾기(&F)...\tCtrl+F", "지정한 문자열을 찾습니다\n찾기"},
        {57640, "다음 찾기(&I)\tF3", "마지막으로 실행한 동작을 반복합니다\n반복"},
        {37126, "전것 찾기\tShift+F3", "전에 선택한 문자열을 찾읍니다.\n전것 찾기"},
        {57641, "바꾸기(&E)\tCtrl+H", "지정한 문자열을 다른 문자열로 바꿉니다\n바꾸기"},
        {},
        {37223, "Toggle Bookmark\tCtrl+F2", "Bookmark를 선택합니다.\nToggle Bookmark"},
        {37224, "Next Bookmark\tF2", "다음의 Bookmark로 이동합니다.\nNext Bookmark"},
        {37225, "Previous Bookmark\tShift+F2", "전의 Bookmark로 이동합니다.\nPrevious Bookmark"},
        {37226, "Clear All Bookmarks\tCtrl+Shift+F2", "선택한 Bookmark를 지웁니다.\nClear All Bookmarks"},
        {},
    };
    static const char* const kToggle[10] = {
        "Bookmark 0\tCtrl+0", "Bookmark 1\tCtrl+1", "Bookmark 2\tCtrl+2", "Bookmark 3\tCtrl+3", "Bookmark 4\tCtrl+4",
        "Bookmark 5\tCtrl+5", "Bookmark 6\tCtrl+6", "Bookmark 7\tCtrl+7", "Bookmark 8\tCtrl+8", "Bookmark 9\tCtrl+9"};
    static const char* const kGo[10] = {
        "Bookmark 0\tAlt+0", "Bookmark 1\tAlt+1", "Bookmark 2\tAlt+2", "Bookmark 3\tAlt+3", "Bookmark 4\tAlt+4",
        "Bookmark 5\tAlt+5", "Bookmark 6\tAlt+6", "Bookmark 7\tAlt+7", "Bookmark 8\tAlt+8", "Bookmark 9\tAlt+9"};
    // Ids run on from a base, so 37200 + 3 sets bookmark 3 and 37210 + 3 goes to it. Both groups
    // carry the same names and differ by keys and submenu, which is why the id has to tell them
    // apart.
    for (int number = 0; number < 10; ++number)
        commands.push_back({37200 + number, kToggle[number], nullptr, "Toggle Bookmark"});
    for (int number = 0; number < 10; ++number)
        commands.push_back({37210 + number, kGo[number], nullptr, "Go To Bookmark"});
    // No submenu is named, so this one stands in the edit popup itself.
    commands.push_back({37220, "Clear Bookmarks", nullptr});
    commands.push_back({});
    commands.push_back({kReadOnlyCommand, "Read Only(&O)", nullptr});
    commands.push_back({kBackspaceAtStartCommand, "Backspace At Start Of Line", nullptr});
    commands.push_back({kDragAndDropCommand, "Drag-and-Drop Text Editing", nullptr});
    return commands;
}

} // namespace

const std::vector<EditorCommand>& EditMenuCommands()
{
    static const std::vector<EditorCommand> commands = MakeCommands();
    return commands;
}

void SetCommandPrompt(QAction* action, int id)
{
    // A command without a prompt, or an id not in the table, leaves the action as it was.
    for (const EditorCommand& command : EditMenuCommands())
        if (command.id == id && command.prompt) {
            const QStringList parts = QString::fromUtf8(command.prompt).split(QLatin1Char('\n'));
            action->setStatusTip(parts.value(0));
            // value gives an empty string when the prompt has no second part, where indexing would
            // run past the list.
            action->setToolTip(parts.value(1));
            return;
        }
}
