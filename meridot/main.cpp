#include <QApplication>
#include <QTimer>

#include "core/HelpOption.h"
#include "core/ProgramLocale.h"
#include "core/PromptService.h"
#include "meridot/CMeridotDlg.h"
#include "qt/QtPromptService.h"
#include "shared/icons/Icons.h"

int main(int argc, char* argv[])
{
    if (platform::PrintedHelp(
            argc, argv,
            "Usage: meridot\n"
            "Asks for an actual-value log file (WORK/*.BIN) at start and steps through its records.\n"))
        return 0;
    QApplication app(argc, argv);
    platform::PinProgramLocale();
    QApplication::setOrganizationName(QStringLiteral("Orvex K&M Co. Ltd."));
    QApplication::setApplicationName(QStringLiteral("Meridot"));
    // no button of Meridot's carries a picture: only the program's icon
    molt4k::icons::InstallIcons({}, QStringLiteral("molt4k-meridot"));

    meridot::CMeridotDlg dlg;
    platform::QtPromptService prompts(&dlg);
    platform::ScopedPrompts scoped(prompts);
    dlg.show();
    // The file dialog opens at start, once the window is up.
    QTimer::singleShot(0, &dlg, &meridot::CMeridotDlg::OnOpen);
    return app.exec();
}
