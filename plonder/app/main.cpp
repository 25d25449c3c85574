#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/HelpOption.h"
#include "core/ProgramLocale.h"
#include "core/PromptService.h"
#include "plonder/widgets/CMainFrame.h"
#include "plonder/widgets/ProgramIcons.h"
#include "qt/Profile.h"
#include "qt/QtPromptService.h"

namespace {

constexpr const char* kUsage = "Usage: plonder [FILE.TCD]\n"
                               "       plonder --print FILE.TCD\n"
                               "Opens the curve file, or prints it on the default printer without a dialog and ends\n"
                               "(MOLT4K_PRINT_PDF=out.pdf writes the page to that PDF file instead).\n";

// The print verb opens no box: nobody may be there to close one. Every message goes to the
// standard error, and a question gets the answer that changes nothing, so a warning lets the
// print go on and an error ends it.
class StandardErrorPrompts final : public platform::PromptService {
public:
    platform::PromptAnswer Ask(const platform::Prompt& prompt) override
    {
        std::fprintf(stderr, "plonder: %s\n", prompt.text.c_str());
        std::fflush(stderr);
        return platform::EscapeAnswer(prompt.buttons);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (platform::PrintedHelp(argc, argv, kUsage))
        return 0;
    // Arguments by their bytes (argv, which Qt rids of its own options): arguments() would turn a
    // file name that is not UTF-8 into another.
    const bool printVerb = argc >= 2 && std::string_view(argv[1]) == "--print";
    // the print verb shows no window, so it needs no display (and waits for none)
    if (printVerb)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::PinProgramLocale();
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Plonder"));
    molt4k::icons::InstallIcons(plonder::kProgramIcons);

    platform::Profile profile(QStringLiteral("Velmora"), QStringLiteral("Plonder"));
    if (!profile.Contains(QStringLiteral("Settings"), QStringLiteral("PreviewPages"))) {
        profile.WriteInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 1);
        profile.Sync();
    }

    if (printVerb) {
        // the shell's print verb: the page goes out and the program ends
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        StandardErrorPrompts toStandardError;
        platform::ScopedPrompts scoped(toStandardError);
        plonder::CMainFrame frame(&profile);
        return frame.PrintCurveFile(std::string(argv[2])) ? 0 : 1;
    }

    plonder::CMainFrame frame(&profile);
    platform::QtPromptService prompts(&frame);
    platform::ScopedPrompts scoped(prompts);
    frame.show(); // sized and placed inside the screen's available area by the frame itself
    frame.SetReady();

    // the shell's open verb: a curve file named on the command line
    if (argc > 1)
        frame.LoadCurveFileFrom(std::string(argv[1]));
    return app.exec();
}
