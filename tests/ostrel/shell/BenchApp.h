#pragma once
// What the Ostrel window benchmarks set up before they measure: Qt offscreen unless
// QT_QPA_PLATFORM says otherwise, Ostrel's own names for its settings, and the sizes to run.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"

class OstrelBenchApp {
public:
    OstrelBenchApp(int& argc, char** argv) : m_offscreen(UseOffscreen()), m_qt(argc, argv)
    {
        QApplication::setOrganizationName(QString::fromLatin1(CProjectApp::kOrganisation));
        QApplication::setApplicationName(QString::fromLatin1(CProjectApp::kApplication));
    }

private:
    // Before the QApplication exists, or the platform is already chosen.
    static bool UseOffscreen()
    {
        if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            return false;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    [[maybe_unused]] bool m_offscreen;
    QApplication m_qt;
};

// The sizes given as arguments, or `fallback` when there are none.
inline std::vector<int> SizesFrom(int argc, char** argv, std::vector<int> fallback)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    return sizes.empty() ? fallback : sizes;
}

// Ostrel started as from its shortcut, its window shown; null, said on stderr, when it did not start.
inline CMainFrame* StartShown(CProjectApp& app)
{
    if (!app.InitInstance({"ostrel", "--no-splash"})) {
        std::fprintf(stderr, "Ostrel did not start\n");
        return nullptr;
    }
    CMainFrame* frame = app.MainFrame();
    (void)QTest::qWaitForWindowExposed(frame);
    return frame;
}
