#include <QApplication>

#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "qt/QtPromptService.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    CProjectApp::NameApplication();

    platform::QtPromptService prompts;
    platform::ScopedPrompts scope(prompts);

    CProjectApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return 1;
    prompts.SetParent(app.MainFrame());
    return QApplication::exec();
}
