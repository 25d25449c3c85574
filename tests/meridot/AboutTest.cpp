// Meridot's About item: in the dialog's context menu and on F1, with the program's texts; it
// opens the About box with the program's icon.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "meridot/CAboutDlg.h"
#include "meridot/CMeridotDlg.h"
#include "shared/icons/Icons.h"
#include "support/ModalDriver.h"

using namespace meridot;

// Checks Meridot's About item in two steps: the action c16 can be reached from the dialog, and
// triggering it opens a CAboutDlg with the right title, text and icon. Each test builds its own
// dialog; the icons are installed once before both.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { molt4k::icons::InstallIcons({}, QStringLiteral("molt4k-meridot")); }

    void theAboutItemIsInTheDialogsContextMenu()
    {
        CMeridotDlg dialog;
        auto* about = dialog.findChild<QAction*>(QStringLiteral("c16"));
        QVERIFY(about);
        QCOMPARE(about->text(), QStringLiteral("&About Meridot..."));
        QCOMPARE(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(dialog.actions().contains(about));
        // HelpContents stands for the platform's help key, which is F1 on Linux.
        QCOMPARE(about->shortcut(), QKeySequence(QKeySequence::HelpContents));
    }

    void itOpensTheAboutBoxWithTheProgramsIconAndName()
    {
        CMeridotDlg dialog;
        dialog.show();
        QString title, text;
        bool icon = false;
        // Set up before the trigger, which opens the box. The callback only copies values out and
        // clicks c1; the comparisons wait until afterwards, because a failing QCOMPARE would leave
        // the callback before that click.
        testsupport::WhenModalOf<CAboutDlg>([&](CAboutDlg* box) {
            title = box->windowTitle();
            text = box->findChild<QLabel*>(QStringLiteral("text"))->text();
            icon = box->findChild<QLabel*>(QStringLiteral("icon"))->pixmap().toImage() ==
                   molt4k::icons::AppIcon(QStringLiteral("molt4k-meridot")).pixmap(32, 32).toImage();
            box->findChild<QPushButton*>(QStringLiteral("c1"))->click();
        });
        dialog.findChild<QAction*>(QStringLiteral("c16"))->trigger();
        QCOMPARE(title, QStringLiteral("About Meridot"));
        QCOMPARE(text, QStringLiteral("Meridot Version 1.0\nORVEX K&M Co., Ltd."));
        QVERIFY(icon);
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
