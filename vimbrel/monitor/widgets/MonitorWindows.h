#pragma once

class CVimbrelApp;

// Plugs the disassembly window into the application. Call before InitInstance.
void InstallMonitorWindows(CVimbrelApp& app);
