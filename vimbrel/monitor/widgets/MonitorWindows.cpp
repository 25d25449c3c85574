#include "vimbrel/monitor/widgets/MonitorWindows.h"

#include "vimbrel/monitor/widgets/CDisassemView.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

void InstallMonitorWindows(CVimbrelApp& app)
{
    app.SetViewFactory(CVimbrelApp::Disassembly, [](CVimbrelApp& owner, const QString&) -> QWidget* {
        return new CDisassemView(owner.MainFrame()->State(), owner.Profile());
    });
}
