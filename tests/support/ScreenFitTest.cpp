// The rule the screen checks share for a control that shows its text whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "support/ScreenFit.h"

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    // Each control at the room its text takes shows it whole; a pixel less cuts it.
    void aControlOnePixelShortOfItsTextIsCut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "label";
        QTest::newRow("check box, its box beside the text") << "check";
        QTest::newRow("push button") << "push";
        QTest::newRow("edit, its frame around the text") << "edit";
        QTest::newRow("combo box, its longest item") << "combo";
    }

    void aControlOnePixelShortOfItsTextIsCut()
    {
        QFETCH(QString, kind);
        QWidget root;
        root.resize(600, 200);
        QWidget* control = nullptr;
        if (kind == "label")
            control = new QLabel("Minimum response time", &root);
        else if (kind == "check")
            control = new QCheckBox("Send the block again", &root);
        else if (kind == "push")
            control = new QPushButton("OK", &root);
        else if (kind == "edit")
            control = new QLineEdit("0123456789ABCDEF", &root);
        else {
            auto* combo = new QComboBox(&root);
            combo->addItems({"9600", "115200 baud on a fast line"});
            control = combo;
        }
        control->setObjectName("control");
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QSize room = testsupport::detail::TextRoom(control);
        QVERIFY(room.width() > 0 && room.height() > 0);
        control->setGeometry(0, 0, room.width(), std::max(room.height(), control->sizeHint().height()));
        QVERIFY2(testsupport::CutTexts(root).isEmpty(), qPrintable(testsupport::CutTexts(root).join("; ")));
        control->resize(room.width() - 1, control->height());
        const QStringList cut = testsupport::CutTexts(root);
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut.front().startsWith("control ") && cut.front().endsWith(" lacks 1x0 px"), qPrintable(cut.front()));
    }

    // What decides is the text: a check box needs its box too, an edit its frame, a combo box
    // its longest item, and a push button no more than its text.
    void theRoomIsTheTextsAndWhatDrawsBesideIt()
    {
        QWidget root;
        auto* check = new QCheckBox("Send the block again", &root);
        auto* edit = new QLineEdit("0123456789ABCDEF", &root);
        auto* combo = new QComboBox(&root);
        combo->addItems({"9600", "115200 baud on a fast line"});
        auto* push = new QPushButton("OK", &root);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QFontMetrics metrics = root.fontMetrics();
        QVERIFY(testsupport::detail::TextRoom(check).width() > metrics.horizontalAdvance(check->text()) + 4);
        QVERIFY(testsupport::detail::TextRoom(edit).width() > metrics.horizontalAdvance(edit->text()) + 4);
        QVERIFY(testsupport::detail::TextRoom(combo).width() > metrics.horizontalAdvance(combo->itemText(1)));
        QVERIFY(testsupport::detail::TextRoom(push).width() < push->sizeHint().width());
    }

    // A sheet in a scroll area narrower than its widest page: that page scrolls, which hides none
    // of its texts, but a narrow page stretched to the same width keeps its texts out of sight,
    // and so does a tab past the area's edge.
    void aTextOrATabOutOfSightIsCutUnlessItsPageNeedsTheScrolling()
    {
        QWidget root;
        root.resize(300, 200);
        auto* sheet = new QTabWidget;
        auto* narrow = new QWidget;
        auto* stretched = new QLabel("Lag", narrow);
        stretched->setObjectName("stretched");
        auto* wide = new QWidget;
        wide->setMinimumWidth(600);
        auto* far = new QLabel("Reactive Power", wide);
        far->setObjectName("far");
        far->move(500, 0);
        sheet->addTab(narrow, "Current");
        sheet->addTab(wide, "Control Panel, a caption that runs past the edge");
        auto* area = new QScrollArea(&root);
        area->setWidgetResizable(true);
        area->setWidget(sheet);
        area->setGeometry(0, 0, 300, 200);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));

        sheet->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QStringList onWide = testsupport::CutTexts(root);
        QCOMPARE(onWide.size(), 1);
        QVERIFY2(onWide.front().startsWith("tab \"Control Panel, a caption that runs past the edge\" shows"),
                 qPrintable(onWide.front()));

        sheet->setCurrentIndex(0);
        QCoreApplication::processEvents();
        stretched->move(350, 0);
        const QStringList onNarrow = testsupport::CutTexts(root);
        QVERIFY2(
            onNarrow.contains(
                QString("stretched \"Lag\" shows 0x0 of %1x%2 px").arg(stretched->width()).arg(stretched->height())),
            qPrintable(onNarrow.join("; ")));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
