// Plonder's main window offscreen: typing into the parameter fields, ADD and DELETE with their
// messages, drawing and editing points with the mouse, zoom, Save and Open, a screenshot of two
// curves with their legends, and the printed diagram as PDF.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "core/PromptService.h"
#include "plonder/core/TcdFile.h"
#include "plonder/widgets/CAboutDlg.h"
#include "plonder/widgets/CCurveListDlg.h"
#include "plonder/widgets/CMainFrame.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowPlacement.h"
#include "support/ModalDriver.h"
#include "support/PdfInfo.h"
#include "support/TempFolder.h"
#include "support/ToolbarSight.h"
#include "testing/ScriptedPromptService.h"
#include "testing/WriteFaults.h"

using namespace plonder;
using platform::PromptAnswer;

namespace {

// Builds one mouse event and delivers it at once, before returning. button is the button that
// caused the event and buttons those held after it: a drag is a press with Left and Left, moves
// with NoButton and Left, and a release with Left and NoButton. Without Left in buttons a move
// would not look like part of a drag.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init before and cleanup after it, so
// each starts with a new window, a new folder and no messages. Controls are found by their object
// name, "c" and a number. Message boxes and file dialogs are answered by the test: m_prompts takes
// the messages, and m_chosen is the path picked, an empty one meaning that the dialog was
// cancelled.
class PlonderWindowTest : public QObject {
    Q_OBJECT

private:
    // m_scoped puts m_prompts in the place of real message boxes. Declared in this order, the
    // prompts outlive the scope that refers to them, and the window, declared later still, goes
    // before both.
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scoped;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<testsupport::TempFolder> m_folder;
    QString m_chosen; // what the file dialog answers

    CMainFrame& F() { return *m_frame; }
    QLineEdit* Field(int id) { return F().findChild<QLineEdit*>(QStringLiteral("c%1").arg(id)); }
    template <typename T>
    T* Control(int id)
    {
        T* w = F().findChild<T*>(QStringLiteral("c%1").arg(id));
        if (!w)
            qFatal("no control %d", id);
        return w;
    }
    QTableWidget* List(int id) { return Control<QTableWidget>(id); }
    void Type(int id, const QString& text)
    {
        // The old text is selected and deleted with a key, and the new one typed key by key, so
        // the field sees what a user's typing would give it; setText would pass by the handling of
        // keys.
        QLineEdit* e = Field(id);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    void Click(int id) { QTest::mouseClick(Control<QWidget>(id), Qt::LeftButton); }
    QWidget* Viewport() { return F().View()->viewport(); }
    // The device point of a diagram position.
    QPoint At(double multiple, double seconds)
    {
        // CurveToScreen wants milliseconds and gives a whole logical unit with the fraction cut
        // off. Adding 0.5 aims at the middle of that unit, so rounding to a device pixel does not
        // slip into the neighbouring one. The mapping is asked at each call, so a position stays
        // right after a zoom or a scroll, but a point taken before one does not. The multiple and
        // the time have to be above zero: the result is used without a test.
        const auto p = CurveToScreen(F().View()->ScreenLayout(), multiple, seconds * 1000);
        return F().View()->LogicalToDevice(QPointF(p->x + 0.5, p->y + 0.5)).toPoint();
    }
    void ClickAt(QPoint at)
    {
        // A real mouse does not press without having moved there, so a move with no button held
        // goes first. What depends on the position under the mouse, such as the point to delete,
        // is then up to date.
        SendMouse(Viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        SendMouse(Viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    std::vector<std::string> Shown() { return m_prompts.Texts(); }
    // Where the major grid's vertical lines are drawn, left to right, along the middle of the graph.
    std::vector<int> GridLineColumns()
    {
        // Pending layout and paint work is done first, so the picture is the present one. One row
        // half way down the graph is scanned for the grid's colour. A hit right beside the last
        // kept column is passed over, so a line two pixels wide counts once: with 10 kept, 11 is
        // skipped.
        QApplication::processEvents();
        const QImage shot = Viewport()->grab().toImage();
        const DiagramLayout l = F().View()->ScreenLayout();
        const int y = static_cast<int>(F().View()->LogicalToDevice(QPointF(0, l.graphTop + l.graphHeight / 2.0)).y());
        std::vector<int> columns;
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(0, 128, 128) && (columns.empty() || columns.back() < x - 1))
                columns.push_back(x);
        return columns;
    }
    // Every parameter field and toolbar button in sight, none behind an overflow arrow.
    void VerifyToolbarsShowEverything()
    {
        // Both parameter toolbars have two rows, each a QToolBar. A failed check returns from this
        // helper and marks the running test as failed.
        for (int which : {1, 2})
            for (int row : {0, 1}) {
                QToolBar* bar = F().ParameterToolbar(which, row);
                // This is the object name Qt gives the arrow button of a toolbar whose contents do
                // not fit. It may be missing or exist unseen; shown, it means that something is
                // hidden behind it.
                const QWidget* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
                QVERIFY2(!more || !more->isVisible(), qPrintable(bar->objectName()));
                for (QAction* action : bar->actions()) {
                    if (action->isSeparator())
                        continue;
                    // Being visible is not enough: the widget's rectangle has to lie wholly inside
                    // the bar, so one cut off at the edge fails too.
                    QWidget* shown = bar->widgetForAction(action);
                    QVERIFY2(
                        shown && shown->isVisible() && bar->rect().contains(shown->geometry()),
                        qPrintable(bar->objectName() + QStringLiteral(": ") + action->text() + action->objectName()));
                }
            }
        for (int field = 0; field < kFieldCount; ++field) {
            QLineEdit* edit = F().FieldEdit(field);
            QVERIFY2(edit->isVisible() && edit->parentWidget()->rect().contains(edit->geometry()),
                     qPrintable(edit->objectName()));
        }
        for (const char* id :
             {"c32772", "c32773", "c32785", "c32786", "c32787", "c32788", "c32789", "c57664", "c32814"}) {
            // A command may sit in any of the four bars, so found gathers the answer over all of
            // them. widgetForAction is asked on the bar the action came from, as a bar without
            // that action would give null.
            bool found = false;
            for (int which : {1, 2})
                for (int row : {0, 1})
                    for (QAction* action : F().ParameterToolbar(which, row)->actions())
                        found |= action->objectName() == QLatin1String(id) &&
                                 F().ParameterToolbar(which, row)->widgetForAction(action)->isVisible();
            QVERIFY2(found, id);
        }
    }

private slots:
    // The scripted prompts are in place before the window is made and until after it is gone, so a
    // message at any time goes to m_prompts and does not open a box that waits for a user.
    void init()
    {
        m_prompts.Clear();
        m_scoped = std::make_unique<platform::ScopedPrompts>(m_prompts);
        m_folder = std::make_unique<testsupport::TempFolder>("plonder");
        m_chosen.clear();
        // The chooser is set for the class, not for one window, and lasts beyond a test. Two tests
        // put in one of their own that refers to their local variables; setting it again before
        // each test keeps such a one from being called later.
        CMainFrame::SetFileChooser([this](QWidget*, bool, const QString&) { return m_chosen; });
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 760);
        m_frame->show();
        // Clicks, focus and pictures of the window need it to be on the screen, so the test waits
        // here for the window system and stops if that does not happen.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->SetReady();
    }

    // The window goes first, while the scripted prompts can still take a message from it. The PDF
    // target is set for the whole program and not for one window, so it is cleared; otherwise a
    // later print would go to a path of a finished test.
    void cleanup()
    {
        m_frame.reset();
        m_scoped.reset();
        platform::ReportPrinter::SetPdfTarget(QString());
    }

    void startState()
    {
        QCOMPARE(Field(32775)->text(), QStringLiteral("1.0"));
        QCOMPARE(Field(32782)->text(), QStringLiteral("0.14"));
        QCOMPARE(Field(32790)->text(), QStringLiteral("0.025"));
        // The constants are locked because a defined curve is chosen at the start (1006 is
        // checked); kindButtonsSetAndEnableTheConstants shows when they open.
        QVERIFY(!Field(32782)->isEnabled());
        QVERIFY(!Field(32790)->isEnabled());
        QVERIFY(Field(32807)->isEnabled());
        QCOMPARE(Control<QComboBox>(1004)->currentText(), QStringLiteral("ANSI-MI"));
        QCOMPARE(Control<QComboBox>(1004)->count(), 53);
        QVERIFY(Control<QRadioButton>(1006)->isChecked());
        // The text at the start is not the one ZoomRateText makes for the same scale: four spaces
        // stand before 100%, where that function puts two. After a zoom the pane has the
        // function's form.
        QCOMPARE(F().PaneText(2), QStringLiteral("Zoom Rate :    100%"));
        QVERIFY(!F().View()->ZoomOutAction()->isEnabled());
        QVERIFY(!F().View()->MoveAction()->isEnabled());
        QCOMPARE(List(1001)->columnCount(), 8);
        QCOMPARE(List(1013)->horizontalHeaderItem(2)->text(), QStringLiteral("Gamma"));
    }

    // A field keeps every character typed (or pasted) and shows it; whichever way the user goes on
    // to ADD, it takes the whole text as one number or refuses it with the field's message, the
    // field kept as typed for putting right. Nothing is listed that was not typed whole.
    void fieldsKeepWhatIsTypedAndAddTakesItWholeOrNotAtAll()
    {
        QPushButton* add = Control<QPushButton>(1002);
        // Each way moves the focus differently before ADD: a click on ADD, Tab, Enter, a click in
        // another field, or the space key on the focused button. A field that tidied its text on
        // losing the focus would show in one of them.
        const struct {
            const char* name;
            std::function<void(QLineEdit*)> leave;
        } waysOut[] = {
            {"ADD clicked", [&](QLineEdit*) { QTest::mouseClick(add, Qt::LeftButton); }},
            {"Tab, then ADD",
             [&](QLineEdit* field) {
                 QTest::keyClick(field, Qt::Key_Tab);
                 QTest::mouseClick(add, Qt::LeftButton);
             }},
            {"Enter, then ADD",
             [&](QLineEdit* field) {
                 QTest::keyClick(field, Qt::Key_Return);
                 QTest::mouseClick(add, Qt::LeftButton);
             }},
            {"another field clicked, then ADD",
             [&](QLineEdit*) {
                 QTest::mouseClick(Field(32777), Qt::LeftButton);
                 QTest::mouseClick(add, Qt::LeftButton);
             }},
            {"ADD from the keyboard",
             [&](QLineEdit*) {
                 add->setFocus();
                 QTest::keyClick(add, Qt::Key_Space);
             }},
        };
        // 0.123456789 is refused although it is a plain number, since six decimals in the file
        // would drop its last digits; 2.5000000 has more than six too but loses only zeros and is
        // taken. Eleven texts, five ways out, and typing or pasting make 110 passes.
        const struct {
            const char* keys;
            bool taken;
        } typed[] = {
            {"12,5", false}, {"4-11", false},  {"1 5", false},         {"1e2", false},
            {"0x10", false}, {"1.2.3", false}, {"0.123456789", false}, // a file would not keep it
            {"+3", true},    {"0.0500", true}, {"12345678", true},     {"2.5000000", true},
        };
        for (const bool paste : {false, true})
            for (const auto& way : waysOut)
                for (const auto& t : typed) {
                    const QString keys = QString::fromLatin1(t.keys);
                    const QString what = QStringLiteral("%1 %2, %3").arg(paste ? "pasted" : "typed", keys, way.name);
                    // The diagram is emptied before each pass, since a curve already listed would
                    // be refused as a duplicate and the row count would not speak of this pass.
                    F().NewDiagram();
                    m_prompts.Clear();
                    QLineEdit* field = Field(32775);
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClick(field, Qt::Key_Delete);
                    if (paste) {
                        QGuiApplication::clipboard()->setText(keys);
                        QTest::keySequence(field, QKeySequence::Paste);
                    } else {
                        QTest::keyClicks(field, keys);
                    }
                    QVERIFY2(field->text() == keys,
                             qPrintable(what + QStringLiteral(": the field shows ") + field->text()));
                    way.leave(field);
                    // The text is compared a second time after the way out, so neither leaving the
                    // field nor ADD may change it.
                    QVERIFY2(field->text() == keys,
                             qPrintable(what + QStringLiteral(": the field shows ") + field->text()));
                    if (t.taken) {
                        QVERIFY2(Shown().empty(), qPrintable(what));
                        QVERIFY2(List(1001)->rowCount() == 1 && List(1001)->item(0, 1)->text() == keys,
                                 qPrintable(what));
                    } else {
                        // Exactly one message is expected, the one for the time dial, which is
                        // field 32775. The field then has the focus with its whole text selected,
                        // so that typing replaces it.
                        QVERIFY2(Shown() == std::vector<std::string>{FieldMessage(kTimeDial)}, qPrintable(what));
                        QVERIFY2(List(1001)->rowCount() == 0 && F().Lists().Empty(), qPrintable(what));
                        QVERIFY2(QApplication::focusWidget() == field && field->selectedText() == keys,
                                 qPrintable(what));
                    }
                }
        // a text the program puts in is as long as it is
        Field(32775)->setText(QStringLiteral("1.000000"));
        QCOMPARE(Field(32775)->text(), QStringLiteral("1.000000"));
    }

    void kindButtonsSetAndEnableTheConstants()
    {
        Click(1007);
        QCOMPARE(F().CurveListDlg()->Kind(), CurveKind::UserIec);
        QVERIFY(Field(32782)->isEnabled());
        QVERIFY(!Field(32790)->isEnabled());
        // The 9 typed here is overwritten when User ANSI (1012) is chosen, which puts in 6.285 and
        // 2.0. Going back to Defined (1006) just locks the fields.
        Type(32782, QStringLiteral("9"));
        Click(1012);
        QCOMPARE(Field(32782)->text(), QStringLiteral("6.285"));
        QCOMPARE(Field(32783)->text(), QStringLiteral("2.0"));
        QVERIFY(Field(32790)->isEnabled());
        Click(1006);
        QVERIFY(!Field(32782)->isEnabled());
        QCOMPARE(Field(32782)->text(), QStringLiteral("6.285")); // no text changes
    }

    void addAndDeleteThroughTheDialog()
    {
        Type(32775, QStringLiteral("0.5"));
        // A 50-1 delay of 0.03 is below the least allowed, 0.045. ADD still lists the curve, with
        // the delay raised to 0.045, and says so; the field keeps 0.03. In the list column 0 is
        // the name, 1 the time dial and 5 the 50-1 delay.
        Type(32807, QStringLiteral("2"));
        Type(32808, QStringLiteral("0.03"));
        Click(1002);
        QCOMPARE(List(1001)->rowCount(), 1);
        QCOMPARE(List(1001)->item(0, 0)->text(), QStringLiteral("ANSI-MI"));
        QCOMPARE(List(1001)->item(0, 1)->text(), QStringLiteral("0.5"));
        QCOMPARE(List(1001)->item(0, 5)->text(), QStringLiteral("0.045"));
        QCOMPARE(Field(32808)->text(), QStringLiteral("0.03")); // the field keeps its text
        QCOMPARE(Shown(), std::vector<std::string>{"50-1 Time Delay must be larger than 0.045ms."});
        QCOMPARE(m_prompts.Shown().back().caption, std::string("Plonder"));
        m_prompts.ForgetShown();
        // the listed row holds 0.045: the same curve typed that way is a duplicate
        Type(32808, QStringLiteral("0.0450"));
        Click(1002);
        QCOMPARE(Shown(), std::vector<std::string>{"Registerd data.\r\nSelect again."});
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Information);
        QCOMPARE(List(1001)->rowCount(), 1);

        Control<QComboBox>(1004)->setCurrentIndex(7);
        Click(1002);
        Control<QComboBox>(1004)->setCurrentIndex(8);
        Click(1002);
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 3);
        m_prompts.ForgetShown();
        // DELETE works on the kind chosen, not on the list with a selection
        List(1001)->selectRow(1);
        Click(1007);
        Click(1003);
        QCOMPARE(Shown(), std::vector<std::string>{"No data exist on the list."});
        Click(1006);
        List(1001)->selectRow(1);
        Click(1003);
        QCOMPARE(List(1001)->rowCount(), 2);
        // With IEC-VI gone the next curve moves up into its place, in the table and in the lists
        // alike. Row number and slot number have to stay the same, or the next DELETE would take
        // another curve.
        QCOMPARE(List(1001)->item(1, 0)->text(), QStringLiteral("IEC-EI"));
        QCOMPARE(F().Lists().Slot(CurveKind::Defined, 1).name, std::string("IEC-EI"));
        m_prompts.ForgetShown();
        List(1001)->clearSelection();
        Click(1003);
        QCOMPARE(Shown(), std::vector<std::string>{"Select data what you delete."});
    }

    // A field takes a plain decimal number or says so: a text in exponent form, which the file
    // would not keep, is refused with the field's message and the field is left to be put right.
    void addRefusesATextThatIsNotAPlainNumber()
    {
        Type(32775, QStringLiteral("1e-7"));
        Click(1002);
        QCOMPARE(Shown(), std::vector<std::string>{FieldMessage(kTimeDial)});
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Warning);
        QCOMPARE(List(1001)->rowCount(), 0);
        QVERIFY(F().Lists().Empty());
        QCOMPARE(QApplication::focusWidget(), Field(32775));
        QCOMPARE(Field(32775)->selectedText(), QStringLiteral("1e-7"));
        m_prompts.Clear();
        // The time dial now passes and the time adder is the one refused: the message follows the
        // field concerned, and nothing is listed for the part that was in order.
        Type(32775, QStringLiteral("0.0001"));
        Type(32776, QStringLiteral("1e30"));
        Click(1002);
        QCOMPARE(Shown(), std::vector<std::string>{FieldMessage(kTimeAdder)});
        QCOMPARE(List(1001)->rowCount(), 0);
        m_prompts.Clear();
        Type(32776, QStringLiteral("0.5"));
        Click(1002);
        QCOMPARE(Shown(), std::vector<std::string>{});
        QCOMPARE(List(1001)->item(0, 1)->text(), QStringLiteral("0.0001"));
    }

    void drawEditAndResample()
    {
        F().View()->DrawAction()->trigger();
        QVERIFY(F().View()->InDrawMode());
        ClickAt(At(1.5, 10));
        ClickAt(At(4, 1));
        ClickAt(At(15, 0.2));
        ClickAt(QPoint(2, 2)); // outside the grid: no point
        // The click at (2, 2) lies left of and above the graph, which starts at x = 49 and y = 3
        // in the layout, so three of the four clicks count.
        QCOMPARE(F().View()->Curve().Count(), 3);
        QVERIFY(F().Doc()->Samples().empty()); // no resampling while drawing
        F().View()->EditAction()->trigger();
        QVERIFY(F().View()->InEditMode());
        QVERIFY(!F().View()->DrawAction()->isEnabled());
        QVERIFY(F().View()->MoveAction()->isChecked());
        const auto samples = F().Doc()->Samples().size();
        // Entering Edit fills the document's samples: from 1.5 to 15 in steps of 0.1 makes about
        // 135, hence more than 100.
        QVERIFY(samples > 100);

        // insert between the first two points
        F().View()->InsertAction()->trigger();
        ClickAt(At(2.5, 3));
        QCOMPARE(F().View()->Curve().Count(), 4);
        // The new point goes in by its multiple, between 1.5 and 4, and so gets index 1. A click
        // hits whole pixels only, which is why the multiple is allowed 0.05 to either side.
        QVERIFY(std::fabs(F().View()->Curve().Points()[1].multiple - 2.5) < 0.05);

        // drag the third point to 5 s
        F().View()->MoveAction()->trigger();
        // After the insert the point at 4 and 1 s is the third, index 2. The drag holds the left
        // button through two moves, one at the start and one at the end, and takes the time from
        // 1000 to 5000 ms, within 150 for the pixel grid.
        const QPoint from = At(4, 1), to = At(4, 5);
        SendMouse(Viewport(), QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        SendMouse(Viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QVERIFY(std::fabs(F().View()->Curve().Points()[2].ms - 5000) < 150);

        // delete the point under the mouse; a second click without moving deletes nothing
        F().View()->DeleteAction()->trigger();
        // Four points less the one at 15 and 0.2 s leaves three. The second press comes at the
        // same place with no move in between.
        const QPoint last = At(15, 0.2);
        SendMouse(Viewport(), QEvent::MouseMove, last, Qt::NoButton, Qt::NoButton);
        SendMouse(Viewport(), QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(F().View()->Curve().Count(), 3);
        SendMouse(Viewport(), QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(F().View()->Curve().Count(), 3);
    }

    void theHundredAndFirstPointIsRefused()
    {
        F().View()->DrawAction()->trigger();
        // The points run from 1.0 to 15.85 and from 100 s down to 10.9 s, so all hundred clicks
        // are inside the grid and left of the next one at 20.
        for (int i = 0; i < 100; ++i)
            ClickAt(At(1.0 + i * 0.15, 100 - i * 0.9));
        QCOMPARE(F().View()->Curve().Count(), 100);
        ClickAt(At(20, 1));
        QCOMPARE(F().View()->Curve().Count(), 100);
        QCOMPARE(m_prompts.LastText(), std::string("You can select number 100 in maximum."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
        // Insert is held to the same limit
        F().View()->EditAction()->trigger();
        F().View()->InsertAction()->trigger();
        m_prompts.ForgetShown();
        // The click is well below the drawn line, whose times are above 90 s at this multiple, so
        // it is an attempt to insert and not a hit on a point.
        ClickAt(At(2.05, 50));
        QCOMPARE(F().View()->Curve().Count(), 100);
        QCOMPARE(Shown(), std::vector<std::string>{"You can select number 100 in maximum."});
    }

    void readoutAndZoom()
    {
        const DiagramLayout l = F().View()->ScreenLayout();
        // Ten units left of the graph and two above it is outside on both axes, so the read-out is
        // held at the grid's corner, 0.5 and 1000 s.
        const QPoint left = F().View()->LogicalToDevice(QPointF(l.graphLeft - 10, l.graphTop - 2)).toPoint();
        QTest::mouseMove(Viewport(), left);
        SendMouse(Viewport(), QEvent::MouseMove, left, Qt::NoButton, Qt::NoButton);
        QCOMPARE(F().PaneText(1), QStringLiteral("  X : 0.500,   Y : 1000.000 [sec]"));

        F().View()->ZoomInAction()->trigger();
        QVERIFY(F().View()->Zooming());
        ClickAt(At(3, 1)); // a point: 1.25 about it
        QCOMPARE(F().View()->ZoomScale(), 1.25f);
        QCOMPARE(F().PaneText(2), QStringLiteral("Zoom Rate :  125%"));
        QVERIFY(F().View()->ZoomOutAction()->isEnabled());
        // Sixteen steps of 1.25 from 1.0 would give about 35.5, so the limit of 32 is reached well
        // within these 40 clicks; the rest show that it holds.
        for (int i = 0; i < 40; ++i)
            ClickAt(QPoint(Viewport()->width() / 2, Viewport()->height() / 2));
        QCOMPARE(F().View()->ZoomScale(), CZoomView::kMaxZoomScale);
        QCOMPARE(F().PaneText(2), QStringLiteral("Zoom Rate :  3200%"));
        F().View()->ZoomOutAction()->trigger();
        // ZoomTool is 2 for zooming out and 0 for none. One click then divides the scale by 1.25:
        // 32 becomes 25.6.
        QCOMPARE(F().View()->ZoomTool(), 2);
        ClickAt(QPoint(10, 10));
        QCOMPARE(F().View()->ZoomScale(), CZoomView::kMaxZoomScale / 1.25f);
    }

    void zoomToADraggedRectangle()
    {
        F().View()->ZoomInAction()->trigger();
        const QPoint from = At(2, 10), to = At(5, 1);
        // The corners are turned into logical units before the drag, since the release changes the
        // mapping.
        const QRect logical(F().View()->DeviceToLogical(from).toPoint(), F().View()->DeviceToLogical(to).toPoint());
        SendMouse(Viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(Viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        const QSize client = Viewport()->size();
        const QRect r = logical.normalized();
        // The zoom fits the whole rectangle into the view, so the smaller of the two ratios
        // decides. right() - left() is the distance between the corners; QRect's width() would be
        // one more. The 5 per cent cover the rounding to whole pixels, and a scale above 2 cannot
        // come from a point zoom, which gives 1.25 here.
        const float expected = std::min(float(client.width() + 1) / float(r.right() - r.left()),
                                        float(client.height() + 1) / float(r.bottom() - r.top()));
        QVERIFY(std::fabs(F().View()->ZoomScale() - expected) < 0.05f * expected);
        QVERIFY(F().View()->ZoomScale() > 2.0f);
        // a right click while zooming ends the tool, zooming stays
        SendMouse(Viewport(), QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        QCOMPARE(F().View()->ZoomTool(), 0);
        QVERIFY(F().View()->Zooming());
    }

    void contextMenuFollowsTheModes()
    {
        // Looks an entry up by its text and gives whether it is enabled and whether it is checked.
        // An entry that is not there gives false and false, the same as one that is greyed and
        // unchecked. The menu is asked for again at each call, so the answer is that of the
        // present mode.
        auto state = [this](const char* name) {
            for (QAction* a : F().View()->ContextMenu()->actions())
                if (a->text() == QLatin1String(name))
                    return std::make_pair(a->isEnabled(), a->isChecked());
            return std::make_pair(false, false);
        };
        F().View()->DrawAction()->trigger();
        QCOMPARE(state("Draw"), std::make_pair(true, true));
        QCOMPARE(state("Move"), std::make_pair(false, false));
        QCOMPARE(state("Zoom Out"), std::make_pair(false, false));
        F().View()->EditAction()->trigger();
        F().View()->InsertAction()->trigger();
        QCOMPARE(state("Draw"), std::make_pair(false, false));
        QCOMPARE(state("Edit"), std::make_pair(true, true));
        QCOMPARE(state("Insert"), std::make_pair(true, true));
        QCOMPARE(state("Move"), std::make_pair(true, false));
        // a right click outside zooming leaves Draw mode only
        F().OnFileNew();
        F().View()->DrawAction()->trigger();
        SendMouse(Viewport(), QEvent::MouseButtonPress, At(3, 3), Qt::RightButton, Qt::RightButton);
        QVERIFY(!F().View()->InDrawMode());
    }

    void viewToolbarHidesTheFirstToolbarOnly()
    {
        // The command toggles: the first trigger hides both rows of toolbar 1, the second shows
        // them again. Toolbar 2 has no part in it.
        QAction* toolbar = F().findChild<QAction*>(QStringLiteral("c59392"));
        QVERIFY(toolbar);
        toolbar->trigger();
        QVERIFY(!F().ParameterToolbar(1)->isVisible());
        QVERIFY(!F().ParameterToolbar(1, 1)->isVisible()); // both rows of the first toolbar
        QVERIFY(F().ParameterToolbar(2)->isVisible());
        QVERIFY(F().ParameterToolbar(2, 1)->isVisible());
        toolbar->trigger();
        QVERIFY(F().ParameterToolbar(1)->isVisible());
        QVERIFY(F().ParameterToolbar(1, 1)->isVisible());
    }

    void longPathsAreAccepted()
    {
        // Two folder names of 60 characters make the path longer than 100. The file written
        // beforehand holds one letter, so the header read back at the end can only come from the
        // save.
        const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/curve.TCD";
        m_folder->Write(deep, "x"); // makes the folders
        m_chosen = QString::fromStdString(m_folder->File(deep));
        QVERIFY(m_chosen.size() > 100);
        Click(1002);
        F().OnFileSave();
        QVERIFY(m_prompts.Texts().empty());
        QVERIFY(m_folder->Read(deep).rfind("Orvex VO Zivid Data File", 0) == 0);
    }

    void sizeRuleFollowsTheView()
    {
        // the client width without scroll bars: a zoom's scroll bars do not change the size
        const int width = F().View()->ClientWidth();
        // A client width of 801, for example, gives 781 by 663. Both the document and the view
        // hold the size, so both are checked after the resize.
        const GraphSize expected = DiagramSizeFor(width);
        QCOMPARE(F().Doc()->GraphSize(), QSize(expected.width, expected.height));
        F().resize(1200, 900);
        QApplication::processEvents();
        const GraphSize bigger = DiagramSizeFor(F().View()->ClientWidth());
        QCOMPARE(F().Doc()->GraphSize(), QSize(bigger.width, bigger.height));
        QCOMPARE(F().View()->TotalLogicalSize(), QSize(bigger.width, bigger.height));
    }

    void saveAndOpenRoundTrip()
    {
        Type(32775, QStringLiteral("0.5"));
        Click(1002);
        Click(1007);
        Click(1002);
        F().View()->DrawAction()->trigger();
        ClickAt(At(1.5, 10));
        ClickAt(At(4, 1));
        // The same path answers Save here and Open further down. The save also settles the unsaved
        // work, so New goes through without a question.
        m_chosen = QString::fromStdString(m_folder->File("one.TCD"));
        F().OnFileSave();
        const std::string saved = m_folder->Read("one.TCD");
        QVERIFY(saved.rfind("Orvex VO Zivid Data File\r\r\nTotal Data Number :2\r\r\n", 0) == 0);

        F().OnFileNew();
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 0);
        QCOMPARE(List(1001)->rowCount(), 0);
        QCOMPARE(Field(32775)->text(), QStringLiteral("0.5")); // New keeps the fields
        QCOMPARE(F().View()->Curve().Count(), 0);

        F().OnFileOpen();
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
        QCOMPARE(F().Lists().Count(CurveKind::UserIec), 1);
        QCOMPARE(List(1009)->rowCount(), 1);
        QCOMPARE(F().View()->Curve().Count(), 2);
        // An opened diagram with points starts in edit mode, with the samples computed from the
        // points, since the reader does not take them from the file.
        QVERIFY(F().View()->InEditMode());
        QVERIFY(F().View()->LoadedFromFile());
        QVERIFY(!F().Doc()->Samples().empty());
        QCOMPARE(Field(32775)->text(), QStringLiteral("1.0")); // the fields are back at their start
        QCOMPARE(F().CurveListDlg()->Kind(), CurveKind::Defined);
    }

    // "courbe\xE9" is Latin-1: bytes a UTF-8 system cannot decode (Qt shows them as U+FFFD)
    void fileNamedInBytesThatAreNotUtf8OpensByItsBytes()
    {
        Click(1002);
        F().View()->DrawAction()->trigger();
        ClickAt(At(1.5, 10));
        ClickAt(At(4, 1));
        m_chosen = QString::fromStdString(m_folder->File("plain.TCD"));
        F().OnFileSave();
        // The window saves under a plain name and the file is then renamed on the disk by its
        // bytes, because a path passed through a QString would lose the byte 0xE9.
        // LoadCurveFileFrom is given the bytes as they are, and LoadedPath holds the decoded name.
        const std::string raw = m_folder->File("courbe\xE9.TCD");
        std::filesystem::rename(m_folder->File("plain.TCD"), raw);
        F().OnFileNew();
        QCOMPARE(F().View()->Curve().Count(), 0);

        m_prompts.Clear();
        QVERIFY(F().LoadCurveFileFrom(raw));
        QCOMPARE(Shown(), std::vector<std::string>{});
        QCOMPARE(F().View()->Curve().Count(), 2);
        QCOMPARE(F().View()->LoadedPath(), QFile::decodeName(QByteArray::fromStdString(raw)));

        // a name that really is not there still says so
        QVERIFY(!F().LoadCurveFileFrom(m_folder->File("gone\xE9.TCD")));
        QCOMPARE(m_prompts.LastText(), "Error to creage a new document.\nCannot open " +
                                           m_folder->File("gone\xE9.TCD") + ": " + std::strerror(ENOENT));
        QCOMPARE(F().View()->Curve().Count(), 2);
    }

    void openCancelledOrRefusedKeepsTheDiagram()
    {
        Click(1002);
        F().View()->DrawAction()->trigger();
        ClickAt(At(1.5, 10));
        ClickAt(At(4, 1));
        ClickAt(At(9, 0.5));
        // unsaved points and lists: asked first; No goes on, Cancel in the dialog keeps all
        m_prompts.QueueAnswer(PromptAnswer::No);
        m_chosen.clear();
        // No goes on without saving, the empty m_chosen cancels the dialog, and the window has to
        // be as it was before, down to the draw mode.
        F().OnFileOpen();
        QCOMPARE(Shown(), std::vector<std::string>{"Save Graph Data that you edit?"});
        QCOMPARE(m_prompts.Shown().back().buttons, platform::PromptButtons::YesNo);
        QCOMPARE(F().View()->Curve().Count(), 3);
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
        QVERIFY(F().View()->InDrawMode());

        // An entry without bytes gets no file. name.txt therefore does not exist either, yet its
        // message is about the extension, so the extension is looked at before the file is opened.
        // cut.TCD announces three points and has one.
        const struct {
            const char* name;
            std::string bytes;
            const char* message;
        } refused[] = {
            {"bad.TCD", "Something else\r\r\n", "The selected file isn't Orvex VO Zivid File Format."},
            {"cut.TCD", "Orvex VO Zivid Data File\r\r\nTotal Data Number :3\r\r\n001 , XData:1.0000,  YData:5.0\r\r\n",
             "The selected file is damaged (the file ends inside the points).\nThe diagram was not changed."},
            {"name.txt", "", "Wrong expansion(.TCD)."},
            {"missing.TCD", "", "Error to creage a new document.\nCannot open "},
        };
        for (const auto& r : refused) {
            if (!r.bytes.empty())
                m_folder->Write(r.name, r.bytes);
            m_prompts.Clear();
            m_prompts.QueueAnswer(PromptAnswer::No);
            m_chosen = QString::fromStdString(m_folder->File(r.name));
            F().OnFileOpen();
            const std::string expected = std::string(r.name) == "missing.TCD"
                                             ? r.message + m_folder->File(r.name) + ": " + std::strerror(ENOENT)
                                             : std::string(r.message);
            QCOMPARE(m_prompts.LastText(), expected);
            QCOMPARE(F().View()->Curve().Count(), 3);
            QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
            QCOMPARE(List(1001)->rowCount(), 1);
        }
    }

    void aSavedAddExampleComesBack()
    {
        Type(32807, QStringLiteral("2"));
        Type(32808, QStringLiteral("0.03"));
        Type(32811, QStringLiteral("4"));
        Type(32813, QStringLiteral("0.02"));
        Click(1002);
        // Columns 5 and 7 are the two delays; 0.03 and 0.02 are both raised to 0.045. The file
        // keeps them as typed, and Open adds the curve again, so the raising happens a second time
        // and has to give the same row.
        QCOMPARE(List(1001)->item(0, 5)->text(), QStringLiteral("0.045"));
        QCOMPARE(List(1001)->item(0, 7)->text(), QStringLiteral("0.045"));
        m_chosen = QString::fromStdString(m_folder->File("delays.TCD"));
        F().OnFileSave();
        F().OnFileNew();
        m_prompts.Clear();
        F().OnFileOpen();
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
        QCOMPARE(List(1001)->item(0, 5)->text(), QStringLiteral("0.045"));
        QCOMPARE(List(1001)->item(0, 7)->text(), QStringLiteral("0.045"));
    }

    // Zoom In shows the diagram larger with scroll bars; the view's own scroll bars do not put
    // the scale back; Zoom Out undoes it.
    void zoomEnlargesTheDiagramScrollsAndZoomOutUndoesIt()
    {
        QScrollBar* across = F().View()->horizontalScrollBar();
        const QSize before = F().View()->TotalDeviceSize();
        const QSize graph = F().Doc()->GraphSize();
        const std::vector<int> lines = GridLineColumns();
        QVERIFY(lines.size() >= 20);
        QCOMPARE(across->maximum(), 0);

        F().View()->ZoomInAction()->trigger();
        ClickAt(At(3, 1)); // a point: 1.25 about it
        QApplication::processEvents();
        QCOMPARE(F().View()->ZoomScale(), 1.25f);
        QCOMPARE(F().PaneText(2), QStringLiteral("Zoom Rate :  125%"));
        // The scroll bars that the zoom brings take room from the view. The size rule must not see
        // that, or the document's size would shrink while the scale grows.
        QCOMPARE(F().Doc()->GraphSize(), graph);
        QCOMPARE(F().View()->TotalDeviceSize(), QSize(int(before.width() * 1.25f), int(before.height() * 1.25f)));
        QVERIFY(across->maximum() > 0);
        const std::vector<int> zoomed = GridLineColumns();
        QVERIFY(zoomed.size() >= 2);
        // The grid is logarithmic, so gaps differ from line to line. The comparison needs the same
        // two lines to be the first in view before and after the zoom. Each line sits on a whole
        // pixel, hence the 2 pixels allowed.
        const double gap = lines[1] - lines[0], zoomedGap = zoomed[1] - zoomed[0];
        QVERIFY2(std::fabs(zoomedGap - 1.25 * gap) <= 2, qPrintable(QStringLiteral("%1 %2").arg(gap).arg(zoomedGap)));

        // it scrolls: the picture moves with the bar
        across->setValue(0);
        const std::vector<int> left = GridLineColumns();
        across->setValue(across->maximum());
        const std::vector<int> right = GridLineColumns();
        QVERIFY(!left.empty() && !right.empty() && right.front() != left.front());

        F().View()->ZoomOutAction()->trigger();
        ClickAt(QPoint(Viewport()->width() / 2, Viewport()->height() / 2));
        QApplication::processEvents();
        // 1.25 divided by 1.25 is exactly 1, so the scale, the size and each grid column can be
        // compared for equality.
        QCOMPARE(F().View()->ZoomScale(), 1.0f);
        QCOMPARE(F().View()->TotalDeviceSize(), before);
        QCOMPARE(across->maximum(), 0);
        QCOMPARE(GridLineColumns(), lines);
    }

    // New and quitting ask before drawn work is lost, as Open does, with Cancel besides: Yes saves
    // first, and when nothing got saved nothing is thrown away; Cancel and Escape keep it all.
    void newAndQuittingAskBeforeUnsavedWorkIsLost()
    {
        // An empty answer means Escape, which closes the question without choosing a button. In
        // the table No throws the drawing away, Yes does so only with a file to save to, and
        // Cancel and Escape keep it.
        const std::optional<PromptAnswer> escape;
        const struct {
            bool quit;
            std::optional<PromptAnswer> answer; // none: Escape
            bool chooseFile;
            bool gone; // the diagram emptied, or the window closed
        } cases[] = {
            {false, PromptAnswer::No, false, true},
            {false, PromptAnswer::Yes, false, false},
            {false, PromptAnswer::Yes, true, true},
            {false, PromptAnswer::Cancel, true, false},
            {false, escape, true, false},
            {true, PromptAnswer::No, false, true},
            {true, PromptAnswer::Yes, false, false},
            {true, PromptAnswer::Yes, true, true},
            {true, PromptAnswer::Cancel, true, false},
            {true, escape, true, false},
        };
        int n = 0;
        for (const auto& c : cases) {
            // A case that quit has closed the window, which hides it; the object lives on and is
            // shown again for the next case.
            if (!F().isVisible())
                F().show();
            F().NewDiagram(); // what the case before kept goes without a question
            m_prompts.Clear();
            F().View()->DrawAction()->trigger();
            ClickAt(At(1.5, 10));
            ClickAt(At(4, 1));
            const std::string file = "saved" + std::to_string(++n) + ".TCD";
            m_chosen = c.chooseFile ? QString::fromStdString(m_folder->File(file)) : QString();
            if (c.answer)
                m_prompts.QueueAnswer(*c.answer);
            else
                m_prompts.QueueEscape();
            bool closed = false;
            if (c.quit)
                closed = F().close();
            else
                F().OnFileNew();
            QCOMPARE(Shown(), std::vector<std::string>{"Save Graph Data that you edit?"});
            QCOMPARE(m_prompts.Shown().back().buttons, platform::PromptButtons::YesNoCancel);
            QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Question);
            if (c.quit) {
                QCOMPARE(closed, c.gone);
                QCOMPARE(F().isVisible(), !c.gone);
            }
            // Closing does not empty the diagram, so after a quit the two points are still counted
            // whether or not the window went. Only a New that went through gives 0.
            QCOMPARE(F().View()->Curve().Count(), c.gone && !c.quit ? 0 : 2);
            const bool saved = c.answer == PromptAnswer::Yes && c.chooseFile;
            // Each case has a file name of its own, so a file from an earlier case cannot be taken
            // for this one's. Where nothing was saved, the read has to give a text without the
            // header.
            QCOMPARE(m_folder->Read(file).rfind("Orvex VO Zivid Data File", 0) == 0, saved);
        }
        // saved work: nothing to ask
        F().show();
        // The last case kept its two points; once they are saved here, neither New nor the close
        // box has anything to ask.
        QVERIFY(F().SaveCurveFileTo(QString::fromStdString(m_folder->File("kept.TCD"))));
        m_prompts.Clear();
        F().OnFileNew();
        QVERIFY(F().close());
        QCOMPARE(Shown(), std::vector<std::string>{});
    }

    // Unsaved work is whatever changed since the last New, Open or Save, whatever tool is active
    // now: New, Open, the close box and Exit ask before each tool's drawing is lost, Open before
    // its file dialog.
    void everyToolLeavesUnsavedWorkToTheQuestion()
    {
        QAction* newCommand = F().findChild<QAction*>(QStringLiteral("c57600"));
        QAction* open = F().findChild<QAction*>(QStringLiteral("c57601"));
        QAction* exit = F().findChild<QAction*>(QStringLiteral("c57665"));
        QVERIFY(newCommand && open && exit);
        QCOMPARE(newCommand->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        std::vector<std::size_t> askedBeforeDialog; // questions shown as each file dialog opened
        // Each time a file dialog would open, the number of messages shown so far is noted; 1
        // means that the question came first. The empty answer cancels the dialog, so Open changes
        // nothing.
        CMainFrame::SetFileChooser([&](QWidget*, bool, const QString&) {
            askedBeforeDialog.push_back(m_prompts.Shown().size());
            return QString();
        });
        CPlonderView* view = F().View();
        const auto pointZoom = [&] {
            view->ZoomInAction()->trigger();
            ClickAt(At(3, 1));
        };
        // pick runs when two points have been drawn with the pencil and leaves the window in the
        // state the entry is named after. Insert and Delete are reached through Edit, and a second
        // trigger of Zoom In turns the tool off.
        const struct {
            const char* name;
            std::function<void()> pick; // after two points drawn with the pencil
                                        // clang-format off
        } tools[] = {
            {"pencil", [] {}},
                                        // clang-format on
            {"edit", [&] { view->EditAction()->trigger(); }},
            {"insert",
             [&] {
                 view->EditAction()->trigger();
                 view->InsertAction()->trigger();
             }},
            {"delete",
             [&] {
                 view->EditAction()->trigger();
                 view->DeleteAction()->trigger();
             }},
            {"zoom in", [&] { view->ZoomInAction()->trigger(); }},
            {"zoom in after a point zoom", pointZoom},
            {"zoom in after a rectangle zoom",
             [&] {
                 view->ZoomInAction()->trigger();
                 SendMouse(Viewport(), QEvent::MouseButtonPress, At(2, 10), Qt::LeftButton, Qt::LeftButton);
                 SendMouse(Viewport(), QEvent::MouseMove, At(5, 1), Qt::NoButton, Qt::LeftButton);
                 SendMouse(Viewport(), QEvent::MouseButtonRelease, At(5, 1), Qt::LeftButton, Qt::NoButton);
             }},
            {"zoom out",
             [&] {
                 pointZoom();
                 view->ZoomOutAction()->trigger();
             }},
            {"zoom in and off again",
             [&] {
                 view->ZoomInAction()->trigger();
                 view->ZoomInAction()->trigger();
             }},
            {"none (right click)",
             [&] { SendMouse(Viewport(), QEvent::MouseButtonPress, At(3, 3), Qt::RightButton, Qt::RightButton); }},
        };
        // Open's question has Yes and No only. No keeps the drawing all the same, since the
        // chooser then cancels the dialog; the other three commands have Cancel for that.
        const struct {
            const char* name;
            std::function<void()> run;
            platform::PromptButtons buttons;
            PromptAnswer keep; // the answer that keeps the drawing
        } commands[] = {
            {"New", [&] { newCommand->trigger(); }, platform::PromptButtons::YesNoCancel, PromptAnswer::Cancel},
            {"Open", [&] { open->trigger(); }, platform::PromptButtons::YesNo, PromptAnswer::No},
            {"close box", [&] { F().close(); }, platform::PromptButtons::YesNoCancel, PromptAnswer::Cancel},
            {"Exit", [&] { exit->trigger(); }, platform::PromptButtons::YesNoCancel, PromptAnswer::Cancel},
        };
        for (const auto& tool : tools)
            for (const auto& command : commands) {
                const QString what =
                    QStringLiteral("%1, %2").arg(QLatin1String(tool.name), QLatin1String(command.name));
                F().NewDiagram();
                view->DrawAction()->trigger();
                ClickAt(At(1.5, 10));
                ClickAt(At(4, 1));
                tool.pick();
                QVERIFY2(view->Curve().Count() == 2, qPrintable(what));
                m_prompts.Clear();
                askedBeforeDialog.clear();
                m_prompts.QueueAnswer(command.keep);
                command.run();
                QVERIFY2(Shown() == std::vector<std::string>{"Save Graph Data that you edit?"}, qPrintable(what));
                QVERIFY2(m_prompts.Shown().back().buttons == command.buttons, qPrintable(what));
                QVERIFY2(askedBeforeDialog == (std::string(command.name) == "Open" ? std::vector<std::size_t>{1}
                                                                                   : std::vector<std::size_t>{}),
                         qPrintable(what));
                QVERIFY2(view->Curve().Count() == 2 && F().isVisible(), qPrintable(what));
            }

        // a listed curve is work too, under any tool
        F().NewDiagram();
        Click(1002);
        view->ZoomInAction()->trigger();
        for (const auto& command : commands) {
            m_prompts.Clear();
            m_prompts.QueueAnswer(command.keep);
            command.run();
            QVERIFY2(Shown() == std::vector<std::string>{"Save Graph Data that you edit?"}, command.name);
            QVERIFY2(F().Lists().Count(CurveKind::Defined) == 1 && F().isVisible(), command.name);
        }

        // what the last New, Open or Save left, or the same again, asks nothing
        const QString file = QString::fromStdString(m_folder->File("kept.TCD"));
        // These run in order: the second opens the file that the first saved. The third ends with
        // the same empty lists it began with, so what counts is whether the content differs and
        // not whether it was touched.
        const struct {
            const char* name;
            std::function<void()> make;
        } unchanged[] = {
            {"saved, then zoom in",
             [&] {
                 view->DrawAction()->trigger();
                 ClickAt(At(1.5, 10));
                 ClickAt(At(4, 1));
                 QVERIFY(F().SaveCurveFileTo(file));
                 view->ZoomInAction()->trigger();
             }},
            {"opened, then zoom in",
             [&] {
                 QVERIFY(F().LoadCurveFileFrom(file));
                 view->ZoomInAction()->trigger();
             }},
            {"a curve added and deleted",
             [&] {
                 Click(1002);
                 List(1001)->selectRow(0);
                 Click(1003);
             }},
        };
        for (const auto& c : unchanged) {
            F().NewDiagram();
            c.make();
            m_prompts.Clear();
            newCommand->trigger();
            QVERIFY2(Shown().empty(), c.name);
        }
    }

    // Yes to "Save Graph Data that you edit?" asks for the save first: when that save does not
    // happen (Save As cancelled, its name refused, the write failed) the command that asked stops
    // and the drawing stays; once saved, the command goes on.
    void aSaveThatDidNotHappenStopsTheCommandThatAsked()
    {
        QAction* newCommand = F().findChild<QAction*>(QStringLiteral("c57600"));
        QAction* open = F().findChild<QAction*>(QStringLiteral("c57601"));
        QAction* exit = F().findChild<QAction*>(QStringLiteral("c57665"));
        QVERIFY(newCommand && open && exit);
        QString saveAs; // what Save As answers; Open's dialog is always cancelled
        int openDialogs = 0;
        // The bool tells the two dialogs apart. Save As gets the answer of the case; Open's dialog
        // is counted, which shows whether the command went on after the save.
        CMainFrame::SetFileChooser([&](QWidget*, bool save, const QString&) {
            if (save)
                return saveAs;
            ++openDialogs;
            return QString();
        });
        const struct {
            const char* name;
            std::function<void()> run;
        } commands[] = {
            {"New", [&] { newCommand->trigger(); }},
            {"Open", [&] { open->trigger(); }},
            {"close box", [&] { F().close(); }},
            {"Exit", [&] { exit->trigger(); }},
        };
        // The "failed" case has a proper name, but its write is made to fail. A message is
        // compared by its beginning only, so the table need not spell out the reason that may
        // follow.
        const struct {
            const char* name;
            const char* file; // empty: Save As cancelled with Escape
            bool failWrite;
            std::string message; // after the question; empty: none
            bool saved;
        } saves[] = {
            {"cancelled", "", false, "", false},
            {"refused", "curve.txt", false, "Wrong expansion(.TCD).", false},
            {"failed", "full.TCD", true, "Error to create a new document.\n", false},
            {"saved", "kept.TCD", false, "", true},
        };
        for (const auto& command : commands)
            for (const auto& save : saves) {
                const QString what =
                    QStringLiteral("%1, save %2").arg(QLatin1String(command.name), QLatin1String(save.name));
                if (!F().isVisible())
                    F().show();
                F().NewDiagram();
                F().View()->DrawAction()->trigger();
                ClickAt(At(1.5, 10));
                ClickAt(At(4, 1));
                const std::string file = save.file;
                // The same names come back with every command, so a file left from the command
                // before is removed; the check for existence further down then speaks of this
                // pass.
                if (!file.empty())
                    std::filesystem::remove(m_folder->File(file));
                saveAs = file.empty() ? QString() : QString::fromStdString(m_folder->File(file));
                openDialogs = 0;
                m_prompts.Clear();
                m_prompts.QueueAnswer(PromptAnswer::Yes);
                {
                    // The write failure is in force only inside this block, around the command
                    // itself, and ends before anything is checked.
                    std::optional<platform::ScopedWriteFailure> fullDisk;
                    if (save.failWrite)
                        fullDisk.emplace(0);
                    command.run();
                }
                const std::vector<std::string> shown = Shown();
                QVERIFY2(!shown.empty() && shown.front() == "Save Graph Data that you edit?", qPrintable(what));
                QVERIFY2(shown.size() == (save.message.empty() ? 1u : 2u), qPrintable(what));
                if (!save.message.empty())
                    QVERIFY2(shown.back().rfind(save.message, 0) == 0,
                             qPrintable(what + QString::fromStdString(": " + shown.back())));
                // A failed save may not leave a file behind, not even a part of one. With Save As
                // cancelled there is no name to ask about, so "none", which no case writes, is
                // asked for.
                QVERIFY2(std::filesystem::exists(m_folder->File(file.empty() ? "none" : file)) == save.saved,
                         qPrintable(what));
                const std::string name = command.name;
                // Open's own dialog comes only after the save happened
                QVERIFY2(openDialogs == (name == "Open" && save.saved ? 1 : 0), qPrintable(what));
                // After a successful save New empties the diagram, and the close box and Exit hide
                // the window. Open goes on to its dialog, which is cancelled here, so its drawing
                // stays.
                const bool gone = save.saved && name != "Open";
                if (name == "New")
                    QVERIFY2(F().View()->Curve().Count() == (gone ? 0 : 2), qPrintable(what));
                else
                    QVERIFY2(F().View()->Curve().Count() == 2, qPrintable(what));
                QVERIFY2(F().isVisible() == !(gone && name != "New"), qPrintable(what));
            }
    }

    // One printer set-up for the window: Print Config edits it, Print Preview shows it, Print uses it.
    void printConfigCarriesOverToPrintAndPreview()
    {
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdfinfo is not installed");
        Click(1002);
        QPrinter* configured = nullptr;
        // WhenModalOf is set up before the command is triggered, because the trigger does not
        // return until the dialog is closed. The dialog may be gone by then, so what is checked
        // later is copied out in the callback.
        testsupport::WhenModalOf<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            configured = dialog->printer();
            dialog->reject();
        });
        F().findChild<QAction*>(QStringLiteral("c57606"))->trigger();
        // The addresses are compared: each dialog has to work on the window's own QPrinter, not on
        // a copy, or a change of paper in one would not reach the others.
        QCOMPARE(configured, &F().Printer());
        // what the set-up dialog would choose
        F().Printer().setPageSize(QPageSize(QPageSize::A5));
        F().Printer().setPageOrientation(QPageLayout::Landscape);

        QPrinter* previewed = nullptr;
        QStringList hidden;
        QRect placed;
        testsupport::WhenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
            previewed = dialog->printer();
            hidden = testsupport::ToolbarCommandsOutOfSight(*dialog);
            placed = dialog->frameGeometry();
            dialog->reject();
        });
        F().findChild<QAction*>(QStringLiteral("c57609"))->trigger();
        QCOMPARE(previewed, &F().Printer());
        // the preview opens wide enough for its whole toolbar, on the screen
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(placed));

        const QString pdf = QString::fromStdString(m_folder->File("config.pdf"));
        platform::ReportPrinter::SetPdfTarget(pdf);
        F().findChild<QAction*>(QStringLiteral("c57607"))->trigger();
        const QString size = testsupport::PdfInfo(pdf, QStringLiteral("Page size:"));
        QVERIFY2(size.contains(QRegularExpression(testsupport::kA5LandscapePageSize)), qPrintable(size));
    }

    // The caption names the file opened or saved; New names its untitled document.
    void captionNamesTheOpenFile()
    {
        const QString title = QStringLiteral(" - ORVEX K&M Co. Ltd. - Plonder");
        QCOMPARE(F().windowTitle(), QStringLiteral("\uc81c\ubaa9\uc5c6\uc74c") + title);
        Click(1002);
        QVERIFY(F().SaveCurveFileTo(QString::fromStdString(m_folder->File("first.TCD"))));
        QCOMPARE(F().windowTitle(), QStringLiteral("first.TCD") + title);
        QVERIFY(F().SaveCurveFileTo(QString::fromStdString(m_folder->File("second.TCD"))));
        QVERIFY(F().LoadCurveFileFrom(QString::fromStdString(m_folder->File("first.TCD"))));
        QCOMPARE(F().windowTitle(), QStringLiteral("first.TCD") + title);
        F().findChild<QAction*>(QStringLiteral("c57600"))->trigger();
        QCOMPARE(F().windowTitle(), QStringLiteral("\uc81c\ubaa9\uc5c6\uc74c") + title);
        // New after saving at its question: the saved file is not the new document
        Click(1002);
        // The lists hold one unsaved curve, so New asks, saves under NEWYES.TCD on Yes and then
        // empties the diagram. The name just saved must not stay in the caption, where it would
        // tie the empty diagram to that file.
        m_chosen = QString::fromStdString(m_folder->File("NEWYES.TCD"));
        m_prompts.QueueAnswer(PromptAnswer::Yes);
        F().findChild<QAction*>(QStringLiteral("c57600"))->trigger();
        QVERIFY(F().Lists().Empty());
        QVERIFY(QFile::exists(m_chosen));
        QCOMPARE(F().windowTitle(), QStringLiteral("\uc81c\ubaa9\uc5c6\uc74c") + title);
        // a file that does not open leaves the caption
        QVERIFY(F().LoadCurveFileFrom(QString::fromStdString(m_folder->File("first.TCD"))));
        QVERIFY(!F().LoadCurveFileFrom(QString::fromStdString(m_folder->File("none.TCD"))));
        QCOMPARE(F().windowTitle(), QStringLiteral("first.TCD") + title);
    }

    // At the default size, and on an 800x600 screen, every field and button shows.
    void toolbarsShowEveryFieldAndButton()
    {
        // The least size the window accepts plus the room for its frame has to fit on an 800 x 600
        // screen. Longer labels or more fields in one toolbar row can push it over.
        QVERIFY(F().minimumSizeHint().width() + platform::kWindowFrameAllowance.width() <= 800);
        QVERIFY(F().minimumSizeHint().height() + platform::kWindowFrameAllowance.height() <= 600);
        for (const QSize size : {QSize(790, 580), QSize(784, 560)}) {
            F().resize(size);
            QApplication::processEvents();
            // A window whose contents need more room does not shrink to the size asked for; this
            // makes sure that the toolbars are looked at in that very size.
            QCOMPARE(F().size(), size);
            VerifyToolbarsShowEverything();
        }
        // the labels keep their texts
        QCOMPARE(F().findChild<QLabel*>(QStringLiteral("c56"))->text(), QStringLiteral("50-1 Multi. of CT Ratio"));
        QCOMPARE(F().findChild<QLabel*>(QStringLiteral("c52"))->text(), QStringLiteral("Minimum response"));
    }

    // A file that cannot be read says why, under the usual text, and changes nothing.
    void unreadableFilesSayWhy()
    {
        Click(1002);
        const std::string fifo = m_folder->File("pipe.TCD");
        // Opening a named pipe for reading normally waits until there is a writer, so the kind of
        // file has to be found out without such a wait. /dev/zero has no end, and it is reached
        // through a link here, so the target's kind counts and not the link's name.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string zero = m_folder->File("zero.TCD");
        std::filesystem::create_symlink("/dev/zero", zero);
        // The large file begins with the right header, so its size is what it is refused for. 2 <<
        // 30 is 2147483648, the number in the message; a sparse file takes next to no room on the
        // disk.
        const std::string big = m_folder->Write("big.TCD", "Orvex VO Zivid Data File\r\r\n");
        std::filesystem::resize_file(big, std::uintmax_t{2} << 30); // 2 GiB, sparse
        const struct {
            std::string path;
            std::string reason;
        } cases[] = {
            {fifo, fifo + " is not a regular file."},
            {zero, zero + " is not a regular file."},
            {big, big + " is too large (2147483648 bytes)."},
        };
        for (const auto& c : cases) {
            m_prompts.Clear();
            QVERIFY(!F().LoadCurveFileFrom(c.path));
            QCOMPARE(Shown(), std::vector<std::string>{"Error to creage a new document.\n" + c.reason});
            QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
            QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
        }
    }

    void screenshotShowsTwoCurvesAndTheirLegend()
    {
        Click(1002); // ANSI-MI, slot 0: blue
        Control<QComboBox>(1004)->setCurrentIndex(7);
        Click(1002); // IEC-VI, slot 1: cyan
        QApplication::processEvents();
        const QImage shot = F().grab().toImage();
        QVERIFY(!shot.isNull());
        // Exact blue and cyan pixels are counted over the whole window, and more than 200 of each
        // are asked for. That shows both curves are drawn without fixing where they or their
        // legends stand.
        int blue = 0, cyan = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                blue += c == qRgb(0, 0, 255);
                cyan += c == qRgb(0, 255, 255);
            }
        QVERIFY2(blue > 200, qPrintable(QString::number(blue)));
        QVERIFY2(cyan > 200, qPrintable(QString::number(cyan)));
        // painting again maps the kept points; the curves are not computed again
        const int computed = F().View()->Renderer().Computations();
        // Two paints, one of the view and one of the whole window, must not raise the count;
        // computing while painting would repeat the work at every redraw.
        F().View()->viewport()->repaint();
        F().grab();
        QCOMPARE(F().View()->Renderer().Computations(), computed);
        // With PLONDER_SCREENSHOT set to a path the picture is kept there for looking at; unset,
        // nothing is written.
        const QString out = qEnvironmentVariable("PLONDER_SCREENSHOT");
        if (!out.isEmpty())
            shot.save(out);
    }

    // The About box is as wide as its caption needs beside the title bar's icon and buttons; it
    // asks for no minimise or maximise button and keeps one size (nothing to maximise).
    void aboutBoxShowsItsWholeTitle()
    {
        QString title;
        int width = 0;
        Qt::WindowFlags flags;
        QSize smallest, largest;
        testsupport::WhenModalOf<CAboutDlg>([&](CAboutDlg* box) {
            title = box->windowTitle();
            width = box->width();
            flags = box->windowFlags();
            smallest = box->minimumSize();
            largest = box->maximumSize();
            box->accept();
        });
        F().findChild<QAction*>(QStringLiteral("c57664"))->trigger();
        QCOMPARE(title, QStringLiteral("Plonder Information"));
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(largest, smallest);
        // The caption is measured in the bold form of the title bar font and given 96 pixels more,
        // four places of 24 each, for the icon and the buttons.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int caption = QFontMetrics(bold).horizontalAdvance(title) + 4 * 24;
        QVERIFY2(width >= caption, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(caption)));
    }

    // Nothing of a legend passes the graph's right edge: a defined curve's text wider than its box
    // moves the boxes left, and one wider than the room left is cut short; on the window, on a
    // narrow diagram and on paper.
    void legendsStayInsideTheDiagram()
    {
        // wide texts, seven characters each (a longer one is cut short all the same)
        Type(32775, QStringLiteral("0"));
        // The adder carries its own sign into the text: -123456 gives "ANSI-MI-123456.00", where
        // an adder of 0 gives "ANSI-MI+0.00". Numbers are shown with two decimals, so seven typed
        // characters become ten in the legend.
        Type(32776, QStringLiteral("-123456"));
        Type(32777, QStringLiteral("-999999"));
        Click(1002);
        Click(1007);
        Click(1002);
        QCOMPARE(F().Lists().Count(CurveKind::Defined), 1);
        QCOMPARE(F().Lists().Count(CurveKind::UserIec), 1);
        QCOMPARE(LegendText(CurveKind::Defined, F().Lists().Slot(CurveKind::Defined, 0), 1),
                 std::string("(ANSI-MI-123456.00)*0.00:-999999.00"));

        // A picture with the layout and the mapping it was drawn with, so the same pixel check
        // serves the window, the narrow diagram and the paper.
        struct Drawn {
            QImage image;
            DiagramLayout layout;
            DiagramMapping mapping;
        };
        const auto onWindow = [this] {
            QApplication::processEvents();
            Drawn d{Viewport()->grab().toImage(), F().View()->ScreenLayout(), {}};
            // The mapping is worked out from two points: where (0, 0) lands is the origin, and the
            // step from there to (1, 1) gives the scale on each axis.
            const QPointF origin = F().View()->LogicalToDevice(QPointF(0, 0));
            const QPointF unit = F().View()->LogicalToDevice(QPointF(1, 1)) - origin;
            d.mapping.originX = origin.x();
            d.mapping.originY = origin.y();
            d.mapping.scaleX = unit.x();
            d.mapping.scaleY = unit.y();
            return d;
        };
        const auto byRenderer = [this](const DiagramLayout& layout, bool paper, double scale) {
            // The picture is 600 units wider and 60 higher than the graph's far corner. Anything
            // drawn past the right edge then lands on white and is counted, and is not lost at the
            // end of the picture.
            Drawn d{QImage(int((layout.graphLeft + layout.graphWidth + 600) * scale),
                           int((layout.graphTop + layout.graphHeight + 60) * scale), QImage::Format_RGB32),
                    layout,
                    {}};
            d.image.fill(Qt::white);
            d.mapping.scaleX = d.mapping.scaleY = scale;
            d.mapping.fontPixels = (paper ? 45 : kCharHeight) * scale;
            DiagramScene scene;
            scene.lists = &F().Lists();
            QPainter painter(&d.image);
            DiagramRenderer().Draw(painter, d.mapping, layout, paper, scene);
            return d;
        };
        const struct {
            const char* what;
            bool paper;
            std::function<Drawn()> draw;
        } cases[] = {
            {"window", false, onWindow},
            {"narrow diagram", false, [&] { return byRenderer(LayoutForScreen(300, 255), false, 1.0); }},
            {"paper", true, [&] { return byRenderer(LayoutForPrinter(), true, 0.5); }},
        };
        for (const auto& c : cases) {
            const Drawn d = c.draw();
            const DiagramLayout& l = d.layout;
            const LegendBox box = LegendBoxFor(CurveKind::Defined, l, 1, c.paper);
            const int top = int(d.mapping.Map(0, box.top).y()), bottom = int(d.mapping.Map(0, box.bottom).y());
            // The first column to the right of the graph's border: the edge is rounded up and one
            // more is added, so the border line itself is not counted. The check after it makes
            // sure that such columns exist in the picture.
            const int edge = int(std::ceil(d.mapping.Map(l.graphLeft + l.graphWidth, 0).x())) + 1;
            QVERIFY2(edge < d.image.width() && bottom < d.image.height(), c.what);
            int outside = 0, inside = 0;
            for (int y = top + 1; y < bottom; ++y) {
                // Right of the edge a single pixel that is not white fails. Left of it dark pixels
                // are counted a little inside the box's outline, and more than 50 have to be
                // there; without that an empty picture would pass.
                for (int x = edge; x < d.image.width(); ++x)
                    outside += d.image.pixel(x, y) != qRgb(255, 255, 255);
                for (int x = int(d.mapping.Map(box.left, 0).x()) + 2; x < edge - 2; ++x)
                    inside += qGray(d.image.pixel(x, y)) < 128;
            }
            QVERIFY2(
                outside == 0,
                qPrintable(QStringLiteral("%1: %2 pixels right of the graph").arg(QLatin1String(c.what)).arg(outside)));
            QVERIFY2(inside > 50, c.what); // the text is there
        }
    }

    // On a narrow diagram the three legends stay inside the graph, left of it too, where the y-axis
    // labels are: whatever they draw differs from the empty diagram only inside the graph.
    void legendsStayInsideANarrowGraph()
    {
        // a defined text wider than any box, a user IEC and a user ANSI curve
        Type(32775, QStringLiteral("1"));
        Type(32776, QStringLiteral("-12345678901"));
        Type(32777, QStringLiteral("-999999"));
        Click(1002);
        Click(1007);
        Click(1002);
        Click(1012);
        Click(1002);
        QCOMPARE(F().Lists().Count(CurveKind::UserAnsi), 1);
        CurveLists definedOnly;
        // The Defined curve is built again from the fields, alone in its lists, so its legend is
        // also tried without the two others beside it.
        definedOnly.Add(CurveKind::Defined, F().Fields(), 0);
        const CurveLists none;
        // The widths go from 300, a graph of 248 units, to 520, and the heights follow the 0.85 of
        // the size rule, 300 giving 255.
        for (const int cx : {300, 360, 400, 420, 440, 460, 480, 520}) {
            const DiagramLayout l = LayoutForScreen(cx, int(cx * 0.85));
            const auto draw = [&](const CurveLists& lists) {
                QImage image(cx, int(cx * 0.85), QImage::Format_RGB32);
                image.fill(Qt::white);
                DiagramMapping mapping;
                DiagramScene scene;
                scene.lists = &lists;
                QPainter painter(&image);
                DiagramRenderer().Draw(painter, mapping, l, false, scene);
                return image;
            };
            // Axis labels and grid are in both pictures, so they cancel out: a pixel that differs
            // from the empty diagram comes from a curve or a legend.
            const QImage empty = draw(none);
            for (const CurveLists* lists : {&F().Lists(), &definedOnly}) {
                const QImage drawn = draw(*lists);
                int outside = 0, inside = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x) {
                        // The conditional below picks one of the two counters and adds 1 to it
                        // where the pixels differ. Columns on the graph's border count as inside.
                        const bool differs = drawn.pixel(x, y) != empty.pixel(x, y);
                        (x < l.graphLeft || x > l.graphLeft + l.graphWidth ? outside : inside) += differs;
                    }
                const QString what = QStringLiteral("%1 wide, %2 lists").arg(cx).arg(lists == &definedOnly ? 1 : 3);
                QVERIFY2(outside == 0, qPrintable(what + QStringLiteral(": %1 pixels outside the graph").arg(outside)));
                QVERIFY2(inside > 200, qPrintable(what)); // the curves and legends are there
            }
        }
    }

    void printsOnePageToPdf()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        Click(1002);
        Click(1007);
        Click(1002);
        const QString pdf = QString::fromStdString(m_folder->File("diagram.pdf"));
        // With a PDF target set, OnPrint writes to that path. It has to be set before the command
        // and is cleared in cleanup.
        platform::ReportPrinter::SetPdfTarget(pdf);
        F().OnPrint();
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"ORVEX T-C CURVE DIAGRAM", "AVERAGE CLEARING TIME", "VARIATIONS \u00b110% or 0.01 SECONDS",
              "(ANSI-MI+0.00)*1.00:0.00", "IEC1", "Multiples of Pickup", "Min. Clearing Time"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
        // pdftotext ends each page with a form feed, so one form feed means one page.
        QCOMPARE(out.count(QChar('\f')), 1);
    }

    // A PDF that cannot be written is named with the reason, in one message, and nothing is left.
    void printToAPdfInAFolderThatIsNotThereSaysWhichFile()
    {
        Click(1002);
        // The missing folder is not to be made for the sake of the print: "gone" still does not
        // exist afterwards.
        const std::string pdf = m_folder->File("gone/diagram.pdf");
        platform::ReportPrinter::SetPdfTarget(QString::fromStdString(pdf));
        m_prompts.Clear();
        F().OnPrint();
        QCOMPARE(Shown(), std::vector<std::string>{"Cannot write " + pdf + ": " + std::strerror(ENOENT)});
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
        QVERIFY(!std::filesystem::exists(m_folder->File("gone")));
    }

    // The desktop's Print on a curve file (plonder --print): a window that is never shown reads the
    // file as Open reads it and prints its diagram on one page, without a dialog or a message.
    void printVerbPrintsTheNamedFileOnOnePage()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        Click(1002);
        Click(1007);
        Click(1002);
        const QString file = QString::fromStdString(m_folder->File("site.TCD"));
        QVERIFY(F().SaveCurveFileTo(file));
        const QString pdf = QString::fromStdString(m_folder->File("verb.pdf"));
        platform::ReportPrinter::SetPdfTarget(pdf);
        m_prompts.Clear();

        // This is a second window beside the fixture's own. It takes the path as bytes and gets
        // its diagram from the file alone, so the legends found in the PDF show that the curves
        // were read.
        CMainFrame hidden;
        QVERIFY(hidden.PrintCurveFile(QFile::encodeName(file).toStdString()));
        QVERIFY(!hidden.isVisible());
        QVERIFY(m_prompts.Shown().empty());
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected : {"ORVEX T-C CURVE DIAGRAM", "(ANSI-MI+0.00)*1.00:0.00", "IEC1"})
            QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(out.count(QChar('\f')), 1);
    }

    void printVerbOfAFileItCannotReadSaysWhyAndPrintsNothing_data()
    {
        // Qt Test finds these rows by the test's name with _data at the end and runs the test once
        // for each. They are made before init has created the folder, so a path is written as %1
        // and filled in by the test. notes.txt begins with the header, yet its extension decides.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::addColumn<QString>("message");
        QTest::newRow("no such file") << "gone.TCD" << QByteArray()
                                      << QStringLiteral("Error to creage a new document.\nCannot open %1: ") +
                                             QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("another extension")
            << "notes.txt" << QByteArray("Orvex VO Zivid Data File\n") << "Wrong expansion(.TCD).";
        QTest::newRow("another kind of file")
            << "other.TCD" << QByteArray("hello\n") << "The selected file isn't Orvex VO Zivid File Format.";
        // no diagram is shown: nothing to say of one
        QTest::newRow("damaged") << "cut.TCD" << QByteArray("Orvex VO Zivid Data File\r\r\nTotal Data Number :3\r\r\n")
                                 << "The selected file is damaged (the file ends inside the points).";
    }
    void printVerbOfAFileItCannotReadSaysWhyAndPrintsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const std::string file = m_folder->File(name.toStdString());
        if (!content.isEmpty())
            m_folder->Write(name.toStdString(), content.toStdString());
        const QString pdf = QString::fromStdString(m_folder->File("never.pdf"));
        platform::ReportPrinter::SetPdfTarget(pdf);
        m_prompts.Clear();
        CMainFrame hidden;
        QVERIFY(!hidden.PrintCurveFile(file));
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        // arg is called only when the message has a %1; on a text without one Qt prints a warning.
        QCOMPARE(QString::fromStdString(m_prompts.Shown().front().text),
                 message.contains(QLatin1String("%1")) ? message.arg(QString::fromStdString(file)) : message);
        QVERIFY(!QFile::exists(pdf));
    }

    // The print verb of the program itself opens no window and no box, with a display or without
    // one: each message is a line on the standard error; a file it cannot read ends it with status
    // 1 and no page, a warning while reading lets the page go out.
    void printVerbWritesItsMessagesToTheStandardErrorAndEnds()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        // A pipe could hold up a plain open, and a folder has no contents to read as a file; both
        // have to end in the same message.
        QCOMPARE(::mkfifo(m_folder->File("pipe.TCD").c_str(), 0600), 0);
        std::filesystem::create_directory(m_folder->File("folder.TCD"));
        m_folder->Write("empty.TCD", "");
        m_folder->Write("cut.TCD",
                        "Orvex VO Zivid Data File\r\r\nTotal Data Number :3\r\r\n001 , XData:1.0000,  YData:5.0\r\r\n");
        Click(1002);
        QVERIFY(F().SaveCurveFileTo(QString::fromStdString(m_folder->File("plain.TCD"))));
        // delays below 0.045 s: the file keeps them as typed, and ADD warns of each as it reads
        F().NewDiagram();
        Type(32807, QStringLiteral("2"));
        Type(32808, QStringLiteral("0.03"));
        Type(32811, QStringLiteral("4"));
        Type(32813, QStringLiteral("0.02"));
        Click(1002);
        QVERIFY(F().SaveCurveFileTo(QString::fromStdString(m_folder->File("fast.TCD"))));

        const std::string notRegular = " is not a regular file.";
        const std::string noFolder = m_folder->File("no-such-folder/verb.pdf");
        // status is the exit code expected. plain.TCD is used twice: once it prints, and once its
        // PDF should go to a folder that does not exist, which gives 1 although the file was read.
        // fast.TCD gives two warnings and still 0.
        const struct {
            const char* name;
            int status;
            std::vector<std::string> messages; // %1: the file's path
            std::string pdf;                   // empty: verb.pdf in the test's folder
        } cases[] = {
            {"gone.TCD",
             1,
             {"Error to creage a new document.\nCannot open %1: " + std::string(std::strerror(ENOENT))},
             {}},
            {"cut.TCD", 1, {"The selected file is damaged (the file ends inside the points)."}, {}},
            {"empty.TCD", 1, {"The selected file isn't Orvex VO Zivid File Format."}, {}},
            {"pipe.TCD", 1, {"Error to creage a new document.\n%1" + notRegular}, {}},
            {"folder.TCD", 1, {"Error to creage a new document.\n%1" + notRegular}, {}},
            {"plain.TCD", 0, {}, {}},
            {"fast.TCD",
             0,
             {"50-1 Time Delay must be larger than 0.045ms.", "50-2 Time Delay must be larger than 0.045ms."},
             {}},
            // the page cannot go out: the file it was to go to is named, with the reason
            {"plain.TCD", 1, {"Cannot write " + noFolder + ": " + std::strerror(ENOENT)}, noFolder},
        };
        // An empty entry means that QT_QPA_PLATFORM is not set, and Qt then picks the platform
        // itself, with whatever display the test machine has.
        const std::optional<QString> platforms[] = {QStringLiteral("offscreen"), std::nullopt};
        for (const auto& platform : platforms)
            for (const auto& c : cases) {
                const QString file = QString::fromStdString(m_folder->File(c.name));
                const QString what =
                    QStringLiteral("%1 on %2").arg(file, platform.value_or(QStringLiteral("the default platform")));
                const QString pdf = QString::fromStdString(c.pdf.empty() ? m_folder->File("verb.pdf") : c.pdf);
                // Passes share verb.pdf, so the one from the pass before is removed; a PDF found
                // later was made by this run.
                QFile::remove(pdf);
                QProcess plonder;
                // The program runs as a process of its own, so the scripted prompts and the PDF
                // target set in the test do not reach it. The PDF to write and a profile folder
                // inside the test's own are passed through the environment.
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
                if (platform)
                    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), *platform);
                environment.insert(QStringLiteral("MOLT4K_PROFILE_DIR"),
                                   QString::fromStdString(m_folder->File("profile")));
                environment.insert(QStringLiteral("MOLT4K_PRINT_PDF"), pdf);
                plonder.setProcessEnvironment(environment);
                plonder.start(QStringLiteral(PLONDER_PROGRAM), {QStringLiteral("--print"), file});
                // a box would wait for ever: the deadline only ends such a wait
                const bool ended = plonder.waitForFinished(60000);
                if (!ended) {
                    plonder.kill();
                    plonder.waitForFinished();
                }
                const QString err = QString::fromLocal8Bit(plonder.readAllStandardError());
                QVERIFY2(ended, qPrintable(what + QStringLiteral(" still waits: ") + err));
                QCOMPARE(plonder.exitStatus(), QProcess::NormalExit);
                QVERIFY2(plonder.exitCode() == c.status,
                         qPrintable(what + QStringLiteral(": status %1\n").arg(plonder.exitCode()) + err));
                QString expected;
                // Each message begins with "plonder: " once, also when it has two lines, as the
                // one about a file that cannot be opened. The number of prefixes is therefore the
                // number of messages, and a further one would show.
                for (const std::string& m : c.messages)
                    expected += QStringLiteral("plonder: ") +
                                QString::fromStdString(m).replace(QStringLiteral("%1"), file) + QStringLiteral("\n");
                // the program's lines in order, and no other (Qt may add lines of its own about the session)
                QVERIFY2(err.contains(expected) &&
                             err.count(QStringLiteral("plonder: ")) == qsizetype(c.messages.size()),
                         qPrintable(what + QStringLiteral(":\n") + err));
                // nor the printer's own complaints beside them, nor words about a diagram nobody sees
                QVERIFY2(!err.contains(QStringLiteral("QPainter")) && !err.contains(QStringLiteral("Print DC")) &&
                             !err.contains(QStringLiteral("diagram")),
                         qPrintable(what + QStringLiteral(":\n") + err));
                if (c.status != 0) {
                    QVERIFY2(!QFile::exists(pdf), qPrintable(what));
                    continue;
                }
                QProcess text;
                text.start("pdftotext", {pdf, "-"});
                QVERIFY(text.waitForFinished());
                const QString out = QString::fromUtf8(text.readAllStandardOutput());
                QVERIFY2(out.contains(QStringLiteral("ORVEX T-C CURVE DIAGRAM")), qPrintable(what));
                QVERIFY2(out.contains(QStringLiteral("(ANSI-MI+0.00)*1.00:0.00")),
                         qPrintable(what + QStringLiteral(":\n") + out));
                QCOMPARE(out.count(QChar('\f')), 1);
            }
    }

    void printedLayoutFitsThePageInBothOrientations()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        Click(1002);
        for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            const QString pdf = QString::fromStdString(m_folder->File("page.pdf"));
            {
                // The block matters: at its end the painter goes first and the printer after it,
                // which finishes the PDF. Read earlier, the file could be incomplete.
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageOrientation(orientation);
                QPainter painter(&printer);
                F().PrintDiagram(painter, printer);
            }
            // With PLONDER_PDF_DIR set the two pages are kept there. QFile::copy does not
            // overwrite, so pages from an earlier run stay as they are.
            if (const QString keep = qEnvironmentVariable("PLONDER_PDF_DIR"); !keep.isEmpty())
                QFile::copy(pdf, keep + (orientation == QPageLayout::Portrait ? "/portrait.pdf" : "/landscape.pdf"));
            QProcess text;
            // With -bbox pdftotext writes the page size and a rectangle for each word, all in the
            // same units, so the words can be held against the page.
            text.start("pdftotext", {"-bbox", pdf, "-"});
            QVERIFY(text.waitForFinished());
            const QString html = QString::fromUtf8(text.readAllStandardOutput());
            const QRegularExpression page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
            const auto pm = page.match(html);
            QVERIFY(pm.hasMatch());
            const double w = pm.captured(1).toDouble(), h = pm.captured(2).toDouble();
            QCOMPARE(w > h, orientation == QPageLayout::Landscape);
            // The numbers may have a minus sign: a word beyond the left or top edge is then
            // matched and fails the check below, and is not passed over as if it were not there.
            const QRegularExpression word(
                "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)<");
            int words = 0;
            bool title = false;
            for (auto it = word.globalMatch(html); it.hasNext();) {
                const auto m = it.next();
                ++words;
                title |= m.captured(5) == QLatin1String("ORVEX");
                QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(3).toDouble() <= w, qPrintable(m.captured(5)));
                QVERIFY2(m.captured(2).toDouble() >= 0 && m.captured(4).toDouble() <= h, qPrintable(m.captured(5)));
            }
            // The words are counted because a page on which nothing was found would pass the loop
            // without a single check.
            QVERIFY(words > 60);
            QVERIFY(title);
        }
    }
};

// Makes main with a QApplication and runs the slots in the order they are declared. The .moc below
// is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PlonderWindowTest)
#include "PlonderWindowTest.moc"
