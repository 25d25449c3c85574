#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "plonder/widgets/CMainFrame.h"
#include "qt/Profile.h"
#include "qt/WindowPlacement.h"
#include "wistrel/widgets/CMainFrame.h"

// A main window opens at the size it wants, less what its frame takes where the screen is too
// small, centred on the screen's available area with its whole frame inside: placed again once
// the window system has told the frame it put around it.
class MainWindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtItsSizeCentredWithItsFrameOnTheScreen_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QSize>("wanted");
        QTest::newRow("Plonder") << "Plonder" << QSize(790, 580);
        QTest::newRow("Wistrel") << "Wistrel" << QSize(900, 650);
    }

    void opensAtItsSizeCentredWithItsFrameOnTheScreen()
    {
        QFETCH(QString, program);
        QFETCH(QSize, wanted);
        QTemporaryDir dir;
        platform::Profile profile(dir.filePath(QStringLiteral("profile.ini")));
        std::unique_ptr<QMainWindow> window;
        if (program == QLatin1String("Plonder"))
            window = std::make_unique<plonder::CMainFrame>(&profile);
        else
            window = std::make_unique<wistrel::CMainFrame>(profile);
        // as a user restores it (Wistrel opens maximised)
        window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(!platform::KnownFrameMargins(*window).isNull());
        const QMargins frame = platform::KnownFrameMargins(*window);
        const QRect area = window->screen()->availableGeometry();
        QTRY_COMPARE(window->size(), wanted.boundedTo(area.size().shrunkBy(frame)));
        const QRect outer = window->frameGeometry();
        QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                      .arg(outer.x())
                                                      .arg(outer.y())
                                                      .arg(outer.width())
                                                      .arg(outer.height())));
        QVERIFY(std::abs(outer.center().x() - area.center().x()) <= 1);
        QVERIFY(std::abs(outer.center().y() - area.center().y()) <= 1);
    }
};

QTEST_MAIN(MainWindowPlacementTest)
#include "MainWindowPlacementTest.moc"
