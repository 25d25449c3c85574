/*
 * Answers a help request on its own; otherwise it loads the settings from the profile, builds the
 * port provider from them and hands control to RunVimbrel. The callback given to RunVimbrel
 * installs the buffer and monitor windows in the application object.
 */
#include <QApplication>
#include <QSettings>

#include "core/HelpOption.h"
#include "qt/Profile.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/core/PpdevPort.h"
#include "vimbrel/shell/core/Settings.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ProfileSettingsStore.h"
#include "vimbrel/shell/widgets/VimbrelMain.h"

int main(int argc, char** argv)
{
    if (platform::PrintedHelp(argc, argv,
                              "Usage: vimbrel [--no-splash] [SOURCE FILE]\n"
                              "Opens the source file in the editor; program images load with File Open.\n"))
        return 0;
    // The devices of LPT1 to LPT3 come from the profile before the program starts.
    platform::Profile profile(QString::fromLatin1(CVimbrelApp::kProfileKey),
                              QString::fromLatin1(CVimbrelApp::kApplication));
    vimbrel::ProfileSettingsStore store(profile);
    vimbrel::Settings settings;
    settings.Load(store);
    // The provider is built from portDevices, so this line has to stay after Load.
    vimbrel::PpdevPortProvider ports(settings.portDevices);
    return RunVimbrel(argc, argv, ports, [](CVimbrelApp& app) {
        InstallBufferWindows(app);
        InstallMonitorWindows(app);
    });
}
