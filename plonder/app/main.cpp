#include <QApplication>
#include <clocale>
#include <string>

#include "core/PromptService.h"
#include "plonder/widgets/CMainFrame.h"
#include "qt/Profile.h"
#include "qt/QtPromptService.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // .TCD numbers are written and read with a decimal point whatever the user's locale
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Plonder"));

    platform::Profile profile(QStringLiteral("Velmora"), QStringLiteral("Plonder"));
    if (!profile.Contains(QStringLiteral("Settings"), QStringLiteral("PreviewPages"))) {
        profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 1);
        profile.Sync();
    }

    plonder::CMainFrame frame(&profile);
    platform::QtPromptService prompts(&frame);
    platform::ScopedPrompts scoped(prompts);
    frame.show(); // sized and placed inside the screen's available area by the frame itself
    frame.SetReady();

    // the shell's open verb: a curve file named on the command line, by its bytes (argv, which
    // Qt has rid of its own options: arguments() would turn a name that is not UTF-8 into another)
    if (argc > 1)
        frame.LoadCurveFileFrom(std::string(argv[1]));
    return app.exec();
}
