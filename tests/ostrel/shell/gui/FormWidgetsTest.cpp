/*
 * Renders three form widgets into images, or sends them synthetic events, and compares pixels,
 * colours and sizes with fixed expectations. Each test function builds its own widgets, so the
 * functions share nothing but the temporary folder, which is put in place before the first of them
 * runs. A slot whose name ends in _data supplies the rows for the slot of the same name.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "ostrel/shell/widgets/CCaptionLabel.h"
#include "ostrel/shell/widgets/CHoverButton.h"
#include "ostrel/shell/widgets/CWorkspaceBar.h"

class FormWidgetsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QImage Grab(QWidget& widget) { return widget.grab().toImage(); }

private slots:
    void initTestCase() { guitest::UseTemporaryFolders(m_dir); }

    void captionWithoutColourSettersDrawsOnlyItsBackground()
    {
        CCaptionLabel label(QStringLiteral("MMMMMMMM"));
        label.resize(120, 24);
        const QImage image = Grab(label);
        const QColor background = label.palette().color(QPalette::Base);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y), background);
        }
        // The background-only check has to come first, because setting a text colour is what turns
        // the text on.
        label.SetTextColor(Qt::black);
        QVERIFY(label.DrawsText());
        const QImage drawn = Grab(label);
        bool sawText = false;
        // One differing pixel on the middle row is enough, so the check does not depend on the
        // font's exact shapes.
        for (int x = 0; x < drawn.width() && !sawText; ++x)
            sawText = drawn.pixelColor(x, drawn.height() / 2) != background;
        QVERIFY(sawText);
    }

    void gradientFadesToBlackAtTheLeft_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 600;
        QTest::newRow("narrow, 1-pixel strips") << 120;
        QTest::newRow("no strip") << 2;
    }

    void gradientFadesToBlackAtTheLeft()
    {
        QFETCH(int, width);
        CCaptionLabel label;
        label.resize(width, 10);
        label.SetGradient(true);
        label.SetBkColor(QColor(0, 128, 128), false);
        const QImage image = Grab(label);
        QCOMPARE(image.pixelColor(0, 5), QColor(Qt::black));
        QCOMPARE(image.pixelColor(width - 1, 5), QColor(0, 128, 128));
        // The full colour must be reached by five sixths of the width: x 500 of 600 and x 100 of
        // 120. At width 2 integer division gives 1, the last pixel again.
        QCOMPARE(image.pixelColor((5 * width) / 6, 5), QColor(0, 128, 128));
        // Starting at -1 lets the black pixel at x 0, whose green is 0, pass. Equal neighbours are
        // allowed, a drop is not.
        int last = -1;
        for (int x = 0; x < width; ++x) {
            const int green = image.pixelColor(x, 5).green();
            QVERIFY2(green >= last, qPrintable(QStringLiteral("x %1").arg(x)));
            last = green;
        }
    }

    void hoverButtonChangesColourOnlyWhenFlatOrPressed()
    {
        CHoverButton button(QStringLiteral("Register"));
        button.resize(80, 24);
        button.SetFlat(false);
        button.SetInactiveBgColor(QColor(128, 128, 128));
        button.SetActiveBgColor(QColor(192, 192, 192));
        button.show();
        // Sending the event directly makes the hover independent of the real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.CurrentBgColor(), QColor(128, 128, 128));
        QCOMPARE(Grab(button).pixelColor(40, 4), QColor(128, 128, 128));
        button.setDown(true);
        QCOMPARE(button.CurrentBgColor(), QColor(192, 192, 192));
        QCOMPARE(Grab(button).pixelColor(40, 4), QColor(192, 192, 192));
        button.setDown(false);

        // The enter event is sent again once the button is flat; now hovering alone must switch
        // the colour, without a press.
        button.SetFlat(true);
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.IsHovering());
        QCOMPARE(button.CurrentBgColor(), QColor(192, 192, 192));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(button.CurrentBgColor(), QColor(128, 128, 128));
    }

    void workspaceBarClosesFloatsAndKeepsItsSizes()
    {
        QMainWindow frame;
        frame.resize(900, 600);
        frame.setCentralWidget(new QWidget(&frame));
        auto* bar = new CWorkspaceBar(QStringLiteral("RDB File Manager"), &frame);
        auto* content = new QWidget(bar);
        bar->setWidget(content);
        bar->SetInitialSize(450, 260);
        frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(bar->sizeHint().width(), 450);
        QVERIFY(bar->minimumSizeHint().width() <= 32);
        // A request for 10 pixels must end at the minimum of 32.
        frame.resizeDocks({bar}, {10}, Qt::Horizontal);
        QCOMPARE(bar->width(), 32);

        // The floating size must be the initial 450 by 260, although the bar was just docked at 32
        // wide.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() - 2));
        QVERIFY(bar->isFloating());
        QCOMPARE(bar->size(), QSize(450, 260));
        // The height is read again because the bar has been resized by floating.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() - 2));
        QVERIFY(!bar->isFloating());

        // The spy must be connected before the close, or the signal would be missed.
        QSignalSpy hidden(bar, &CWorkspaceBar::hiddenByUser);
        QVERIFY(bar->close());
        QCOMPARE(hidden.count(), 1);
        QVERIFY(bar->isHidden());
    }
};

QTEST_MAIN(FormWidgetsTest)
#include "FormWidgetsTest.moc"
