/*
 * Starts the GUI program: it answers a help request, sets up the application, fills in the port
 * map and runs the main window until the event loop ends. Help comes first, so it needs no
 * QApplication. The organization and application names must be set before the profile, which is
 * constructed from them.
 */
#include <QApplication>
#include <QStringList>

#include "core/HelpOption.h"
#include "core/ProgramLocale.h"
#include "core/PromptService.h"
#include "qt/Profile.h"
#include "qt/QtPromptService.h"
#include "wistrel/widgets/CMainFrame.h"
#include "wistrel/widgets/CSplashScreen.h"
#include "wistrel/widgets/ProgramIcons.h"

int main(int argc, char* argv[])
{
    if (platform::PrintedHelp(argc, argv,
                              "Usage: wistrel [--no-splash]\nMonitors a control's DNP3 stream on a serial port.\n"))
        return 0;
    QApplication app(argc, argv);
    platform::PinProgramLocale();
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setApplicationName(QStringLiteral("Wistrel"));
    molt4k::icons::InstallIcons(wistrel::kProgramIcons);

    bool splash = true;
    for (const QString& arg : QApplication::arguments().mid(1))
        if (arg == QLatin1String("--no-splash") || arg.compare(QLatin1String("/nologo"), Qt::CaseInsensitive) == 0 ||
            arg.compare(QLatin1String("-nologo"), Qt::CaseInsensitive) == 0)
            splash = false;
    wistrel::CSplashScreen::EnableSplashScreen(splash);

    // Only the port map lives in the profile; written at first start so a user can find it.
    platform::Profile profile(QApplication::organizationName(), QApplication::applicationName());
    // Only missing keys are written, so a user's own device paths survive a restart. Device1
    // defaults to /dev/ttyS0 and Device9 to /dev/ttyS8.
    for (int n = 1; n <= 9; ++n) {
        const QString key = QStringLiteral("Device%1").arg(n);
        if (!profile.Contains(QStringLiteral("Communication"), key))
            profile.WriteString(QStringLiteral("Communication"), key, QStringLiteral("/dev/ttyS%1").arg(n - 1));
    }
    profile.Sync();

    wistrel::CMainFrame frame(profile);
    // Locals are destroyed in reverse order, so the scope ends before the prompt service it refers
    // to, and both go before the frame and its profile.
    platform::QtPromptService prompts(&frame);
    platform::ScopedPrompts scoped(prompts);
    frame.showMaximized();
    wistrel::CSplashScreen::ShowSplashScreen(&frame);
    return app.exec();
}
