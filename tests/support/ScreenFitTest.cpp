// The rule the screen checks share for a control that shows its text whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
