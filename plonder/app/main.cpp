#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <clocale>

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
    frame.show();
    if (const QScreen* screen = frame.screen())
        frame.move(screen->availableGeometry().center() - frame.rect().center());
    frame.SetReady();

    // the shell's open verb: a curve file named on the command line
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        frame.LoadCurveFileFrom(args.at(1));
    return app.exec();
}
