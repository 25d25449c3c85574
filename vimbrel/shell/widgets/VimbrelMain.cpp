#include "vimbrel/shell/widgets/VimbrelMain.h"

#include <QApplication>

#include "core/ProgramLocale.h"
#include "qt/QtPromptService.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ProgramIcons.h"

int RunVimbrel(int argc, char** argv, vimbrel::PortProvider& ports, const VimbrelSetup& setup)
{
    QApplication qapp(argc, argv);
    platform::PinProgramLocale();
    QApplication::setOrganizationName(QString::fromLatin1(CVimbrelApp::kProfileKey));
    QApplication::setApplicationName(QString::fromLatin1(CVimbrelApp::kApplication));
    QApplication::setApplicationDisplayName(QStringLiteral("DSP"));
    molt4k::icons::InstallIcons(vimbrel::kProgramIcons);

    platform::QtPromptService prompts;
    platform::ScopedPrompts scope(prompts);

    CVimbrelApp app(ports);
    if (setup)
        setup(app);
    // argv rather than arguments(): Qt has taken its own options out, and a file name stays
    // the system's bytes (a name that is not UTF-8 would not survive a QString).
    if (!app.InitInstance(argc, argv))
        return 1;
    prompts.SetParent(app.MainFrame());
    return QApplication::exec();
}
