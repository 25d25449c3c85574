#include <QApplication>

#include "core/HelpOption.h"
#include "core/ProgramLocale.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/ProgramIcons.h"
#include "qt/QtPromptService.h"

int main(int argc, char** argv)
{
    if (platform::PrintedHelp(argc, argv,
                              "Usage: ostrel [--no-splash] [FILE.RDB | FILE.SYS]\n"
                              "Opens the data file offline, or the setting file as Setting Open does.\n"))
        return 0;
    QApplication qapp(argc, argv);
    platform::PinProgramLocale();
    CProjectApp::NameApplication();
    molt4k::icons::InstallIcons(ostrel::kProgramIcons);

    platform::QtPromptService prompts;
    platform::ScopedPrompts scope(prompts);

    CProjectApp app;
    // argv rather than arguments(): Qt has taken its own options out, and a file name stays
    // the system's bytes (a name that is not UTF-8 would not survive a QString).
    if (!app.InitInstance(argc, argv))
        return 1;
    prompts.SetParent(app.MainFrame());
    return QApplication::exec();
}
