#pragma once

class CVimbrelApp;
class CBufEditFrame;

// Plugs the buffer editor window and the commands "버퍼 저장" (32951) and the
// ROM-boot file maker (32961) into the application. Call before InitInstance.
void InstallBufferWindows(CVimbrelApp& app);

// The open buffer editor, opening it when there is none.
CBufEditFrame* BufferEditor(CVimbrelApp& app);

// Command 32951: the buffer editor's save.
void OnBufferSave(CVimbrelApp& app);
// Command 32961: the ROM-boot file dialog, then the split of the loaded table.
void OnRomBootFiles(CVimbrelApp& app);
