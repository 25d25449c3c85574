#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "qt/QtPromptService.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowFit.h"
#include "qt/WindowPlacement.h"
#include "support/ModalDriver.h"
#include "support/PdfInfo.h"
#include "support/ToolbarSight.h"

using namespace platform;

class PlatformWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void reportGoesToAPdfWithoutADialog()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        ReportPrinter::SetPdfTarget(pdf);
        int pages = 0;
        const auto outcome = ReportPrinter::Print(nullptr, "Test Report", [&](QPainter& painter, QPrinter& printer) {
            painter.drawText(100, 100, "Recloser Control MOLT4K Information Report");
            printer.newPage();
            painter.drawText(100, 100, "Page 2 / Page 2");
            pages = 2;
        });
        ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, ReportPrinter::Outcome::Printed);
        QCOMPARE(pages, 2);
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(10000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains("Recloser Control MOLT4K Information Report"), qPrintable(out));
        QVERIFY(out.contains("Page 2 / Page 2"));
        QCOMPARE(out.count(QChar('\f')), 2);
    }

    // A window's printer set-up (page size, orientation) reaches the PDF that stands in for paper.
    void pdfTargetKeepsThePrintersPageSetUp()
    {
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("pdfinfo is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("set-up.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        ReportPrinter::SetPdfTarget(pdf);
        QSize drawnOn;
        const auto outcome = ReportPrinter::Print(nullptr, printer, "Set-up", [&](QPainter& painter, QPrinter& target) {
            drawnOn = target.pageLayout().fullRect(QPageLayout::Millimeter).size().toSize();
            painter.drawText(100, 100, "landscape");
        });
        ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, ReportPrinter::Outcome::Printed);
        QCOMPARE(drawnOn, QSize(210, 148));
        const QString size = testsupport::PdfInfo(pdf, "Page size:");
        QVERIFY2(size.contains(QRegularExpression(testsupport::kA5LandscapePageSize)), qPrintable(size));
        // the window's printer itself is not turned into a PDF writer
        QCOMPARE(printer.outputFileName(), QString());
    }

    // The print dialog's colour choice and a full-page set-up reach the PDF that stands in for
    // paper as they would the printer: grey for grey, drawn from the paper's corner.
    void pdfTargetKeepsThePrintersColourModeAndFullPage()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("grey.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setColorMode(QPrinter::GrayScale);
        printer.setFullPage(true);
        ReportPrinter::SetPdfTarget(pdf);
        QPrinter::ColorMode drawnIn = QPrinter::Color;
        bool fullPage = false;
        QRectF page;
        QRectF paper;
        const auto outcome = ReportPrinter::Print(nullptr, printer, "Grey", [&](QPainter& painter, QPrinter& target) {
            drawnIn = target.colorMode();
            fullPage = target.fullPage();
            page = target.pageRect(QPrinter::Millimeter);
            paper = target.paperRect(QPrinter::Millimeter);
            painter.drawText(100, 100, "grey");
        });
        ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, ReportPrinter::Outcome::Printed);
        QCOMPARE(drawnIn, QPrinter::GrayScale);
        QVERIFY(fullPage);
        QCOMPARE(page, paper);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // The print preview draws every page of the report on the window's own printer set-up, named
    // as the tests find it, with its whole toolbar in sight and its frame on the screen.
    void previewDrawsOnTheWindowsPrinterWithItsWholeToolbar()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        QSize drawnOn;
        int pages = 0;
        QStringList hidden;
        QRect placed;
        testsupport::WhenModalOf<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            QCOMPARE(preview->objectName(), QStringLiteral("printPreview"));
            QCOMPARE(preview->parentWidget(), &window);
            auto* shown = preview->findChild<QPrintPreviewWidget*>();
            QVERIFY(shown);
            QTRY_COMPARE(shown->pageCount(), 2);
            pages = shown->pageCount();
            hidden = testsupport::ToolbarCommandsOutOfSight(*preview);
            placed = preview->frameGeometry();
            preview->reject();
        });
        ReportPrinter::Preview(&window, printer, [&](QPainter& painter, QPrinter& target) {
            drawnOn = target.pageLayout().fullRect(QPageLayout::Millimeter).size().toSize();
            painter.drawText(100, 100, "Page 1");
            target.newPage();
            painter.drawText(100, 100, "Page 2");
        });
        QCOMPARE(pages, 2);
        QCOMPARE(drawnOn, QSize(210, 148));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
        QVERIFY(window.screen()->availableGeometry().contains(placed));
        // the window's printer keeps its set-up for the next preview or print
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }

    // A main window fits the screen's available area with its title bar and borders.
    void mainWindowsArePlacedInsideTheAvailableArea()
    {
        const struct {
            QSize wanted;
            QRect area;
            QRect placed; // the top left of the frame, the size of the window without it
        } cases[] = {
            {{900, 650}, {0, 0, 800, 600}, {0, 0, 784, 560}},
            {{790, 580}, {0, 0, 800, 600}, {0, 0, 784, 560}},
            {{790, 580}, {0, 30, 1024, 738}, {109, 89, 790, 580}},
            {{900, 650}, {1920, 0, 1920, 1050}, {2422, 180, 900, 650}},
        };
        for (const auto& c : cases) {
            const MainWindowPlace place = AtWantedSize(c.wanted)(c.area, kUsualWindowFrame);
            const QPoint framePos = place.rect.topLeft() - QPoint(kUsualWindowFrame.left(), kUsualWindowFrame.top());
            QCOMPARE(QRect(framePos, place.rect.size()), c.placed);
            QVERIFY(c.area.contains(place.rect.marginsAdded(kUsualWindowFrame)));
            QVERIFY(!place.maximised);
        }
    }

    // A main window is placed on the screen it is on, not on the primary one: the whole frame
    // inside that screen's available area, before and after the window system told the frame.
    void mainWindowsArePlacedOnTheirOwnScreen()
    {
        QScreen* other = nullptr;
        for (QScreen* screen : QGuiApplication::screens())
            if (screen != QGuiApplication::primaryScreen())
                other = screen;
        if (!other)
            QSKIP("one screen only: platform_widgets_two_screens_tests runs this on two");
        const QRect area = other->availableGeometry();
        QMainWindow window;
        window.setScreen(other);
        PlaceMainWindow(window, AtWantedSize(QSize(1000, 700)));
        QCOMPARE(window.size(), QSize(1000, 700));
        QVERIFY(area.contains(QRect(window.pos(), window.size().grownBy(kUsualWindowFrame))));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), other);
        QVERIFY(!KnownFrameMargins(window).isNull());
        QVERIFY(area.contains(window.frameGeometry()));
        QVERIFY(std::abs(window.frameGeometry().center().x() - area.center().x()) <= 1);
    }

    // Margins read while a resize is on its way can have an edge below zero: no frame is known
    // then, so a window is not placed for it and is placed again once the real one comes.
    void aFrameWithAnEdgeBelowZeroIsNotKnownYet()
    {
        const struct {
            QMargins told;
            QMargins frame;
        } cases[] = {
            {{4, 24, 4, 4}, {4, 24, 4, 4}}, {{0, 0, 0, 0}, {}},  {{0, 18, 0, 0}, {0, 18, 0, 0}}, // a title bar alone
            {{-3, 24, 4, 4}, {}},           {{4, -1, 4, 4}, {}}, {{4, 24, -12, 4}, {}},          {{4, 24, 4, -40}, {}},
        };
        for (const auto& c : cases)
            QCOMPARE(ToldFrame(c.told), c.frame);
    }

    // A window resized around its centre is moved as little as it takes to lie whole, frame
    // included, on the area; one larger than the area keeps its top left on it.
    void aWindowPlacedAroundItsCentreStaysWholeInTheArea()
    {
        const QMargins frame(2, 20, 2, 2);
        const struct {
            QSize size;
            QPoint centre;
            QRect area;
            QPoint framePos; // the top left of the frame
        } cases[] = {
            {{400, 300}, {400, 300}, {0, 0, 800, 600}, {199, 131}},
            {{400, 300}, {50, 50}, {0, 0, 800, 600}, {0, 0}},
            {{400, 300}, {790, 590}, {0, 0, 800, 600}, {396, 278}},
            {{400, 300}, {790, 590}, {100, 30, 800, 600}, {496, 308}},
            {{900, 700}, {400, 300}, {0, 0, 800, 600}, {0, 0}},
        };
        for (const auto& c : cases) {
            QWidget window;
            PlaceWhole(window, c.size, frame, c.area, c.centre);
            QCOMPARE(window.size(), c.size);
            // placed by its client area, which lies inside the frame
            QCOMPARE(window.geometry().topLeft() - QPoint(frame.left(), frame.top()), c.framePos);
        }
    }

    // A window placed before the window system told its frame was placed for a usual frame; once
    // it has its real frame (here the small screen's thinner one) it is placed again for that: a
    // window needing more than the screen then takes the whole available area, a print preview
    // its whole height. Placed again once for the frame told, and never for a frame known already.
    void aWindowPlacedBeforeItsFrameIsKnownIsPlacedAgainForIt_data()
    {
        QTest::addColumn<bool>("toolbarWindow");
        QTest::newRow("fitted to the screen") << false;
        QTest::newRow("toolbar window") << true;
    }

    void aWindowPlacedBeforeItsFrameIsKnownIsPlacedAgainForIt()
    {
        QFETCH(bool, toolbarWindow);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QToolBar(&window);
        bar->addAction(QStringLiteral("Print"));
        layout->addWidget(bar);
        auto* content = new QLabel(QStringLiteral("scrolls inside"));
        content->setMinimumSize(1000, 900);
        layout->addWidget(new FitScrollArea(content, &window));
        if (toolbarWindow) {
            FitToolbarWindow(&window);
        } else {
            auto* wide = new QLabel(QStringLiteral("wider than the screen"));
            wide->setMinimumWidth(1000);
            layout->addWidget(wide);
            FitWindowToScreen(&window);
        }
        const QRect area = window.screen()->availableGeometry();
        QCOMPARE(window.height(), area.height() - kWindowFrameAllowance.height());
        int placedAgain = 0;
        PlaceAgainWhenFramed(window, [&placedAgain] { ++placedAgain; });

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!KnownFrameMargins(window).isNull());
        QCOMPARE(placedAgain, 1);
        QCOMPARE(window.frameGeometry().height(), area.height());
        if (!toolbarWindow) {
            QCOMPARE(window.frameGeometry(), area);
            // its minimum, wider than the screen, is bounded by what the real frame leaves of it
            QCOMPARE(window.minimumWidth(), window.width());
        }

        PlaceAgainWhenFramed(window, [&placedAgain] { ++placedAgain; });
        window.resize(window.size() - QSize(10, 10));
        window.move(window.pos() + QPoint(5, 5));
        QCoreApplication::processEvents();
        QCOMPARE(placedAgain, 1);
    }

    void unwritablePdfTargetFails()
    {
        ReportPrinter::SetPdfTarget("/proc/no-such-dir/report.pdf");
        const auto outcome = ReportPrinter::Print(nullptr, "x", [](QPainter&, QPrinter&) {});
        ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, ReportPrinter::Outcome::Failed);
    }

    // A notice shows its box and returns at once: the box is not modal, so the window behind it
    // takes commands, and it goes when it is answered.
    void noticeIsABoxThatIsNotModal()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // a box that waits in its own event loop is noted and answered, so that the test goes on
        bool waited = false;
        QTimer modalWatch;
        connect(&modalWatch, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                waited = true;
                modal->button(QMessageBox::Ok)->click();
            }
        });
        modalWatch.start(20);
        QtPromptService prompts(&window);
        prompts.Notify({"FILE ERROR: <The disk is full.>", "Log", PromptIcon::Error, PromptButtons::Ok});
        QVERIFY(!waited);
        QPointer<QMessageBox> box = window.findChild<QMessageBox*>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(box->text(), QStringLiteral("FILE ERROR: <The disk is full.>"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->windowTitle(), QStringLiteral("Log"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!box);
    }

    void messageBoxShowsPlainTextAndReturnsTheButtonPressed()
    {
        QtPromptService prompts;
        QString seenText, seenCaption;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        testsupport::WhenModalOf<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            QCOMPARE(box->textFormat(), Qt::PlainText);
            box->button(QMessageBox::No)->click();
        });
        const auto answer = prompts.Show("<b>Really quit?</b>", PromptIcon::Warning, PromptButtons::YesNo, "Alert");
        QCOMPARE(answer, PromptAnswer::No);
        QCOMPARE(seenText, QString("<b>Really quit?</b>"));
        QCOMPARE(seenCaption, QString("Alert"));
        QCOMPARE(seenIcon, QMessageBox::Warning);
    }

    // Escape and the close button give the answer that changes nothing: OK alone, No of Yes/No,
    // Cancel wherever there is one.
    void escapeAndTheCloseButtonGiveTheEscapeAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<int>("expected");
        const struct {
            const char* name;
            PromptButtons buttons;
            PromptAnswer expected;
        } cases[] = {
            {"OK", PromptButtons::Ok, PromptAnswer::Ok},
            {"OK/Cancel", PromptButtons::OkCancel, PromptAnswer::Cancel},
            {"Yes/No", PromptButtons::YesNo, PromptAnswer::No},
            {"Yes/No/Cancel", PromptButtons::YesNoCancel, PromptAnswer::Cancel},
            {"Retry/Cancel", PromptButtons::RetryCancel, PromptAnswer::Cancel},
        };
        for (const auto& c : cases)
            for (bool closeButton : {false, true})
                QTest::addRow("%s %s", c.name, closeButton ? "close" : "escape")
                    << int(c.buttons) << closeButton << int(c.expected);
    }

    void escapeAndTheCloseButtonGiveTheEscapeAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(bool, closeButton);
        QFETCH(int, expected);
        QtPromptService prompts;
        testsupport::WhenModalOf<QMessageBox>([&](QMessageBox* box) {
            if (closeButton)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        const auto answer =
            prompts.Show("Save Graph Data that you edit?", PromptIcon::Question, PromptButtons(buttons));
        QCOMPARE(int(answer), expected);
    }

    // Before a change on a device, Enter answers No (or Cancel).
    void questionBeforeAChangeDefaultsToTheNegativeAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes/no") << int(PromptButtons::YesNo) << int(PromptAnswer::No);
        QTest::newRow("ok/cancel") << int(PromptButtons::OkCancel) << int(PromptAnswer::Cancel);
    }

    void questionBeforeAChangeDefaultsToTheNegativeAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, expected);
        QtPromptService prompts;
        testsupport::WhenModalOf<QMessageBox>([&](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        const auto answer = prompts.AskBeforeChange("Send a command for FI RESET?", PromptButtons(buttons));
        QCOMPARE(int(answer), expected);
    }
};

QTEST_MAIN(PlatformWidgetsTest)
#include "PlatformWidgetsTest.moc"
