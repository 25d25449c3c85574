#pragma once

class CVimbrelApp;

// Plugs the disassembly window and the C3x memory data save (32933) into the
// application. Call before InitInstance.
void InstallMonitorWindows(CVimbrelApp& app);

// Command 32933: the C31/C32 memory data save dialog.
void OnMemoryDataSave3x(CVimbrelApp& app);
// Command 32932: the C240 memory data save over the monitor link.
void OnMemoryDataSave240(CVimbrelApp& app);
