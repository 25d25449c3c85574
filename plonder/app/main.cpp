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

constexpr const char* kUsage =
    "Usage: plonder [FILE.TCD]\n"
    "       plonder --print FILE.TCD\n"
    "Opens the curve file, or prints it on the default printer without a dialog and ends\n"
    "(MOLT4K_PRINT_PDF=out.pdf writes the page to that PDF file instead).\n";

// The print verb runs with no window a user watches: every message goes to the standard error
// as well, so a script that prints learns why it failed.
class EchoedPrompts final : public platform::PromptService {
public:
    explicit EchoedPrompts(platform::PromptService& shown) : m_shown(shown) {}
    platform::PromptAnswer Ask(const platform::Prompt& prompt) override
    {
        std::fprintf(stderr, "plonder: %s\n", prompt.text.c_str());
        std::fflush(stderr);
        return m_shown.Ask(prompt);
    }

private:
    platform::PromptService& m_shown;
};

} // namespace

int main(int argc, char* argv[])
{
    if (platform::PrintedHelp(argc, argv, kUsage))
        return 0;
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

    plonder::CMainFrame frame(&profile);
    platform::QtPromptService prompts(&frame);
    platform::ScopedPrompts scoped(prompts);

    // Arguments by their bytes (argv, which Qt has rid of its own options): arguments() would
    // turn a file name that is not UTF-8 into another.
    const bool printVerb = argc >= 2 && std::string_view(argv[1]) == "--print";
    if (printVerb) {
        // the shell's print verb: no window, the page goes out and the program ends
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        EchoedPrompts echoed(prompts);
        platform::ScopedPrompts scopedEcho(echoed);
        return frame.PrintCurveFile(std::string(argv[2])) ? 0 : 1;
    }

    frame.show(); // sized and placed inside the screen's available area by the frame itself
    frame.SetReady();

    // the shell's open verb: a curve file named on the command line
    if (argc > 1)
        frame.LoadCurveFileFrom(std::string(argv[1]));
    return app.exec();
}
