#pragma once

#include <QTimer>

#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

namespace vimbrel_testing {

// Stops the application's periodic POD status poll and waits for the one in
// flight. Window tests that count their own board passes use it: a status poll
// taking the board at the wrong moment makes such a pass skip its turn.
inline void QuietStatusPoll(CVimbrelApp& app)
{
    if (auto* poll = app.findChild<QTimer*>(QStringLiteral("statusPoll")))
        poll->stop();
    if (app.MainFrame())
        app.MainFrame()->Board().WaitIdle();
}

} // namespace vimbrel_testing
