/*
 * Checks the shared icon set, from drawing one picture up to the rules that hand pictures to
 * widgets. The first tests draw the named pictures and the programs' own at several sizes, the
 * next look objects up in an IconTable built from local rules, and the last install rules for the
 * whole application and watch them take effect when a widget is shown. Shown tells which picture
 * an object was given and Drawn what its icon looks like, so both the record and the result can be
 * compared. Installed rules outlive the test that installed them, so those tests use window names
 * of their own.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "shared/icons/Icons.h"
#include "support/IconChecks.h"

using molt4k::icons::IconRule;
using molt4k::icons::IconTable;

namespace {

// Gives an empty string for an object that has not been given a picture, because a property that
// was never set reads as an invalid value.
QString Shown(const QObject* object) { return object->property(molt4k::icons::kIconProperty).toString(); }

// Brings both sides of a comparison to one size and one pixel format, so that two icons differ
// only if their pictures do.
QImage Drawn(const QIcon& icon) { return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32); }

// A window named `name` holding a button and a command named "b" and "a".
struct Window {
    // The button and the action are children of the dialog, so deleting widget deletes them too
    // and leaves the other two pointers dangling.
    explicit Window(const QString& name, QWidget* parent = nullptr) : widget(new QDialog(parent))
    {
        widget->setObjectName(name);
        button = new QPushButton(QStringLiteral("B"), widget);
        button->setObjectName(QStringLiteral("b"));
        action = new QAction(QStringLiteral("A"), widget);
        action->setObjectName(QStringLiteral("a"));
    }
    QDialog* widget;
    QPushButton* button;
    QAction* action;
};

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    // Makes five rows for each picture, among them a size that is not square and two at double
    // pixel density. A picture called "ok" at 16 by 16 and ratio 2 gets the row name "ok 16x16@2".
    void everyPictureDrawsAtTheSizesOfTheToolbarsAndButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        const QStringList names = molt4k::icons::Names();
        // An empty list would make no rows, and the test would then have no picture to look at.
        QVERIFY(names.size() > 0);
        for (const QString& name : names)
            for (const auto& [size, ratio] : {std::pair{QSize(16, 16), 1.0},
                                              {QSize(24, 24), 1.0},
                                              {QSize(25, 24), 1.0},
                                              {QSize(16, 16), 2.0},
                                              {QSize(24, 24), 2.0}})
                QTest::addRow("%s %dx%d@%g", qPrintable(name), size.width(), size.height(), ratio)
                    << name << size << ratio;
    }
    void everyPictureDrawsAtTheSizesOfTheToolbarsAndButtons()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QVERIFY(testsupport::IconDraws(molt4k::icons::OwnIcon(name), size, ratio));
        QVERIFY(testsupport::IconDraws(molt4k::icons::Icon(name), size, ratio));
    }

    void everyProgramHasItsOwnPicture_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"molt4k-ostrel", "molt4k-meridot", "molt4k-plonder", "molt4k-wistrel", "molt4k-vimbrel"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyProgramHasItsOwnPicture()
    {
        QFETCH(QString, name);
        const QIcon icon = molt4k::icons::AppIcon(name);
        for (int size : {16, 24, 48, 128})
            QVERIFY2(testsupport::IconDraws(icon, QSize(size, size)), qPrintable(QString::number(size)));
    }

    void anUnknownNameHasNoPicture()
    {
        QVERIFY(molt4k::icons::Icon(QStringLiteral("no-such-picture")).isNull());
        QVERIFY(molt4k::icons::AppIcon(QStringLiteral("no-such-program")).isNull());
    }

    void theNearestScopeHoldingTheObjectDecides()
    {
        Window outer(QStringLiteral("outer"));
        auto* inner = new QWidget(outer.widget);
        inner->setObjectName(QStringLiteral("inner"));
        auto* button = new QPushButton(inner);
        button->setObjectName(QStringLiteral("b"));
        auto* other = new QPushButton(inner);
        other->setObjectName(QStringLiteral("x"));
        // The outer rule for "b" stands first in the table yet must lose for the inner button, so
        // nesting decides and not the order of the rules. The search goes outwards from the
        // object: "b" is found at "inner" and gives "cancel", while "x" is not, goes on to "outer"
        // and gives "print".
        const IconRule rules[] = {{"outer", "b", "ok"}, {"outer", "x", "print"}, {"inner", "b", "cancel"}};
        const IconTable table(rules);
        QCOMPARE(table.IconFor(button), QStringLiteral("cancel"));
        // the inner scope has no rule for x: the outer one's holds
        QCOMPARE(table.IconFor(other), QStringLiteral("print"));
        QCOMPARE(table.IconFor(outer.button), QStringLiteral("ok"));
        // The outer scope matches but has no rule for "a", which gives an empty name.
        QCOMPARE(table.IconFor(outer.action), QString());
    }

    void aClassNameOrABaseClassNameIsAScope()
    {
        // No rule carries this object name, so a match below can only come from the dialog's class
        // or a base of it.
        Window window(QStringLiteral("unnamed-in-the-rules"));
        const IconRule byClass[] = {{"QDialog", "b", "ok"}};
        QCOMPARE(IconTable(byClass).IconFor(window.button), QStringLiteral("ok"));
        const IconRule byBase[] = {{"QWidget", "b", "cancel"}};
        QCOMPARE(IconTable(byBase).IconFor(window.button), QStringLiteral("cancel"));
        QVERIFY(IconTable(byBase).IsScope(window.widget));
        // Asked of the QDialog rules on purpose: a push button is a QWidget as well, so the base
        // class rules could not show that an object outside the named class is refused.
        QVERIFY(!IconTable(byClass).IsScope(window.button));
    }

    void applyingGivesButtonsAndCommandsTheirPictures()
    {
        Window window(QStringLiteral("w"));
        auto* unnamed = new QPushButton(window.widget);
        const IconRule rules[] = {{"w", "b", "ok"}, {"w", "a", "print"}, {"w", "missing", "save"}};
        // The result counts the objects given a picture, not the rules: three rules go in, but
        // nothing is named "missing", so 2 comes out.
        QCOMPARE(molt4k::icons::ApplyIcons(window.widget, IconTable(rules)), 2);
        QCOMPARE(Shown(window.button), QStringLiteral("ok"));
        QCOMPARE(Shown(window.action), QStringLiteral("print"));
        QCOMPARE(Drawn(window.button->icon()), Drawn(molt4k::icons::Icon(QStringLiteral("ok"))));
        QCOMPARE(Drawn(window.action->icon()), Drawn(molt4k::icons::Icon(QStringLiteral("print"))));
        QVERIFY(unnamed->icon().isNull());
    }

    void installedRulesReachEachWindowAsItIsShown()
    {
        const IconRule rules[] = {{"late", "b", "ok"}, {"late", "a", "save"}, {"frame", "b", "cancel"}};
        molt4k::icons::InstallIcons(rules, QStringLiteral("molt4k-plonder"));
        Window window(QStringLiteral("late"));
        // Building the window is not enough: the picture is still absent here and arrives with
        // show(), without a call to ApplyIcons.
        QCOMPARE(Shown(window.button), QString());
        window.widget->show();
        QCOMPARE(Shown(window.button), QStringLiteral("ok"));
        QCOMPARE(Shown(window.action), QStringLiteral("save"));
        QCOMPARE(Drawn(QApplication::windowIcon()), Drawn(molt4k::icons::AppIcon(QStringLiteral("molt4k-plonder"))));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("molt4k-plonder"));

        // a scope that is no window (a frame inside a shown window) gets its pictures when it shows
        auto* frame = new QWidget;
        // The dialog is already on screen, so its own showing can no longer reach this frame. The
        // button inside is named "b" like the dialog's, and must get "cancel" from the nearer
        // scope instead of "ok".
        frame->setObjectName(QStringLiteral("frame"));
        auto* button = new QPushButton(frame);
        button->setObjectName(QStringLiteral("b"));
        (new QHBoxLayout(window.widget))->addWidget(frame);
        // Shown explicitly because a child added to a visible window starts hidden; the picture
        // must be there at once, with no turn of the event loop in between.
        frame->show();
        QCOMPARE(Shown(button), QStringLiteral("cancel"));
        // The dialog has no parent and Window has no destructor, so it is deleted by hand; the
        // layout made the frame its child, which goes with it.
        delete window.widget;
    }

    void installingAgainReplacesTheRules()
    {
        const IconRule first[] = {{"again", "b", "ok"}};
        const IconRule second[] = {{"again", "b", "print"}};
        molt4k::icons::InstallIcons(first, QStringLiteral("molt4k-ostrel"));
        molt4k::icons::InstallIcons(second, QStringLiteral("molt4k-ostrel"));
        Window window(QStringLiteral("again"));
        window.widget->show();
        QCOMPARE(Shown(window.button), QStringLiteral("print"));
        // The name alone could change while the old picture stayed on the button, so the drawn
        // icon is compared too.
        QCOMPARE(Drawn(window.button->icon()), Drawn(molt4k::icons::Icon(QStringLiteral("print"))));
        delete window.widget;
    }
};

QTEST_MAIN(IconsTest)
#include "IconsTest.moc"
