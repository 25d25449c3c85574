// The point-class dialogs, driven through their widgets with a scripted link.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

#include "core/PromptService.h"
#include "ostrel/link/classes/widgets/CClassChangeDlg.h"
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "support/ScreenFit.h"
#include "support/UnreadableFiles.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using platform::PromptIcon;

namespace {

// A receive copies next into flags, as if the control had answered, so a test fills next before
// the receive and the dialog sees the words only afterwards. Sent values are kept in sent, which
// stays empty until the first upload.
class ScriptedLink final : public ClassInfoLink {
public:
    bool IsOnline() const override { return online; }
    int ReceiveClassInfo() override
    {
        ++receives;
        // A failed receive is still counted but leaves flags as they were, which lets a test tell
        // an attempt from a success.
        if (!receiveSucceeds)
            return 0;
        flags = next;
        return 1;
    }
    LinkResult SendClassInfo(std::span<const std::int32_t, kClassValueCount> values) override
    {
        sent.assign(values.begin(), values.end());
        return LinkResult::Complete;
    }
    std::span<const std::uint16_t> ClassFlags() const override { return flags; }

    bool online = true;
    bool receiveSucceeds = true;
    int receives = 0;
    std::vector<std::uint16_t> flags = std::vector<std::uint16_t>(800, 0);
    std::vector<std::uint16_t> next = std::vector<std::uint16_t>(800, 0);
    std::vector<std::int32_t> sent;
};

QString Cell(const CClassDefineDlg& d, int row, int column) { return d.List()->item(row, column)->text(); }

// A file that cannot be opened reads as empty, so a missing file shows up in the caller's
// comparison of the contents.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper only. The test is marked as failed, but its body goes on
    // after the call.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// QTest runs each private slot as a test, with init before it and cleanup after it. The prompt
// service and the temporary folder belong to the object and outlive a single test, so prompts are
// cleared in init, while files stay in the folder and each test uses names of its own.
class ClassDefineDlgTest : public QObject {
    Q_OBJECT

private:
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scoped;
    QTemporaryDir m_dir;

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& p : m_prompts.Shown())
            t.push_back(p.text);
        return t;
    }
    // An online dialog on the scripted link whose file dialogs answer `path`.
    static void Answer(CClassDefineDlg& d, const QString& path)
    {
        // The path is captured by value because the dialog keeps the chooser after this call has
        // returned. Both arguments are ignored, so the same answer serves load and save.
        d.SetFileChooser([path](bool, const QString&) { return path; });
    }

private slots:
    void init()
    {
        // Prompts left by the test before would otherwise count in the checks that nothing was
        // shown.
        m_prompts.Clear();
        m_scoped = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }
    // Ends the redirection of prompts before the next init sets up a new one.
    void cleanup() { m_scoped.reset(); }

    void offlineShowsClassOneAndOffersLoadOnceAtTheFirstPaint()
    {
        ScriptedLink link;
        link.online = false;
        CClassDefineDlg dialog(link, m_dir.path());
        int asked = 0;
        dialog.SetFileChooser([&](bool save, const QString& folder) {
            ++asked;
            // QVERIFY and QCOMPARE can leave their function with a bare return, which a lambda
            // returning QString does not allow, so they sit in an inner lambda without a result.
            [&] {
                QVERIFY(!save);
                QCOMPARE(folder, m_dir.path());
            }();
            // No file is chosen, so the rows must still show class 1 at the end of the test.
            return QString();
        });
        QCOMPARE(link.receives, 0);
        QCOMPARE(dialog.List()->rowCount(), 124);
        for (int r = 0; r < 124; ++r)
            QCOMPARE(Cell(dialog, r, 2), QString("1"));
        QCOMPARE(Cell(dialog, 15, 1), QString("Syatem Warning"));
        QCOMPARE(Cell(dialog, 123, 0), QString("123"));
        // c1 uploads and c1698 receives, as the online tests show. Both need the control, so they
        // are disabled here, while the two buttons below are hidden altogether.
        QVERIFY(!dialog.findChild<QPushButton*>("c1")->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton*>("c1698")->isEnabled());
        QVERIFY(dialog.findChild<QPushButton*>("c1699")->isHidden());
        QVERIFY(dialog.findChild<QPushButton*>("c1700")->isHidden());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The offer comes with the first paint, which the event loop delivers, so the check polls
        // until the count is reached instead of comparing at once.
        QTRY_COMPARE(asked, 1);
        dialog.repaint();
        dialog.update();
        // Running the event loop for a while gives a second offer, set off by the repaints, time
        // to turn up before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(asked, 1);
        QCOMPARE(Cell(dialog, 0, 2), QString("1"));
    }

    void onlineReceivesAtOnceAndReadsTheFlagWords()
    {
        ScriptedLink link;
        // The lowest set bit among bits 0 to 3 gives the class: 6 has bits 1 and 2 and reads as 1,
        // 12 has bits 2 and 3 and reads as 2, and 0x108 has bit 3 and reads as 3. 0 and 16 have
        // none of the four bits and read as 0.
        link.next[0] = 6;
        link.next[1] = 12;
        link.next[2] = 0;
        link.next[3] = 16;
        link.next[4] = 0x108;
        link.next[5] = 2;
        link.next[123] = 8;
        CClassDefineDlg dialog(link, m_dir.path());
        // The constructor itself has received once, before any button was pressed.
        QCOMPARE(link.receives, 1);
        const QStringList expected = {"1", "2", "0", "0", "3", "1"};
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(Cell(dialog, r, 2), expected[r]);
        QCOMPARE(Cell(dialog, 123, 2), QString("3"));
        QCOMPARE(dialog.ClassValues()[4], 3);
        // The values reach past the 124 rows of the list; entry 150 has no row, and its flag word
        // of 0 reads as class 0.
        QCOMPARE(dialog.ClassValues()[150], 0);

        // a receive that fails leaves the list as it is
        link.receiveSucceeds = false;
        // Had this word been taken, row 0 would show class 3 instead of the class 1 that came from
        // the earlier word 6.
        link.next[0] = 8;
        dialog.findChild<QPushButton*>("c1698")->click();
        QCOMPARE(link.receives, 2);
        QCOMPARE(Cell(dialog, 0, 2), QString("1"));
    }

    // Online, the list comes from the flag words even when the receive failed, and these are still
    // 0. The class 1 of the offline list is not used as a fallback.
    void onlineWithNothingReceivedShowsClassZero()
    {
        ScriptedLink link;
        link.receiveSucceeds = false;
        CClassDefineDlg dialog(link, m_dir.path());
        QCOMPARE(Cell(dialog, 0, 2), QString("0"));
        QCOMPARE(Cell(dialog, 123, 2), QString("0"));
    }

    void fitsAnEightHundredBySixHundredScreen()
    {
        ScriptedLink link;
        CClassDefineDlg dialog(link, m_dir.path());
        testsupport::VerifyFitsEightHundredBySixHundred(dialog);
    }

    void uploadSendsTwoHundredFlagWords()
    {
        ScriptedLink link;
        CClassDefineDlg dialog(link, m_dir.path());
        // The four cells cover a plain class, a letter, an empty cell and another class. They go
        // out as 8, 1, 1 and 4, since a cell that does not read as a class is sent as class 0,
        // whose flag word is 1.
        dialog.List()->item(0, 2)->setText("3");
        dialog.List()->item(1, 2)->setText("A");
        dialog.List()->item(2, 2)->setText("");
        dialog.List()->item(3, 2)->setText("2");
        // Upload sends to the control: Enter does not
        dialog.show();
        // Enter in a QDialog presses its default button, so this fails as soon as the upload
        // button becomes the default one.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(link.sent.empty());
        dialog.findChild<QPushButton*>("c1")->click();
        QCOMPARE(link.sent.size(), std::size_t(200));
        QCOMPARE(link.sent[0], 8);
        QCOMPARE(link.sent[1], 1);
        QCOMPARE(link.sent[2], 1);
        QCOMPARE(link.sent[3], 4);
        QCOMPARE(link.sent[4], 1); // received class 0
        // The message has 200 places for 124 points; the places without a point are filled with
        // the word for class 0, not with 0.
        for (std::size_t i = 124; i < 200; ++i)
            QCOMPARE(link.sent[i], 1);
        QVERIFY(m_prompts.Shown().empty());
    }

    void changeInformationStoresTheShownClassHoweverItCloses()
    {
        QCOMPARE(CClassChangeDlg::OrdinalText(1), QString("1st Point"));
        QCOMPARE(CClassChangeDlg::OrdinalText(2), QString("2nd Point"));
        QCOMPARE(CClassChangeDlg::OrdinalText(3), QString("3rd Point"));
        QCOMPARE(CClassChangeDlg::OrdinalText(4), QString("4th Point"));
        QCOMPARE(CClassChangeDlg::OrdinalText(11), QString("11th Point"));
        QCOMPARE(CClassChangeDlg::OrdinalText(21), QString("21th Point"));

        ScriptedLink link;
        link.next[2] = 4; // class 2
        CClassDefineDlg dialog(link, m_dir.path());
        dialog.List()->selectRow(2);
        QString ordinal, description;
        bool startedAtTwo = false;
        // OnDblclkPointList returns only after the modal dialog has closed, so what is to happen
        // inside it has to be arranged before the call. The texts are copied out because the
        // dialog's widgets cannot be relied on afterwards.
        testsupport::WhenModal([&](QWidget* modal) {
            ordinal = modal->findChild<QLabel*>("c1691")->text();
            description = modal->findChild<QLabel*>("c1692")->text();
            startedAtTwo = modal->findChild<QRadioButton*>("c1695")->isChecked();
            // Class 3 is chosen and the dialog is left with Escape. The row still changes from 2
            // to 3, so Escape does not act as a cancel here.
            QTest::mouseClick(modal->findChild<QRadioButton*>("c1696"), Qt::LeftButton);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        dialog.OnDblclkPointList();
        QCOMPARE(ordinal, QString("3rd Point"));
        QCOMPARE(description, QString("Battery Discharge"));
        QVERIFY(startedAtTwo);
        QCOMPARE(Cell(dialog, 2, 2), QString("3"));

        // an unreadable class opens as Class 0
        dialog.List()->item(5, 2)->setText("x");
        dialog.List()->selectRow(5);
        testsupport::WhenModal([&](QWidget* modal) {
            // The variable is used again: this time it tells whether the Class 0 button was
            // checked when the dialog opened.
            startedAtTwo = modal->findChild<QRadioButton*>("c1693")->isChecked();
            // Closing with the button, without choosing anything, stores the class shown, so the
            // unreadable "x" becomes "0".
            modal->findChild<QPushButton*>("c1")->click();
        });
        dialog.OnDblclkPointList();
        QVERIFY(startedAtTwo);
        QCOMPARE(Cell(dialog, 5, 2), QString("0"));
    }

    void saveWritesTheRowsAndLoadReadsThemBack()
    {
        ScriptedLink link;
        // The words 2 and 8 give row 0 class 1 and row 7 class 3, the digits expected at the ends
        // of those lines in the file.
        link.next[0] = 2;
        link.next[7] = 8;
        CClassDefineDlg dialog(link, m_dir.path());
        const QString path = m_dir.filePath("classes.txt");
        WriteAll(path, QByteArray(20000, 'x')); // a longer file is replaced whole
        Answer(dialog, path);
        dialog.findChild<QPushButton*>("c1701")->click();
        QVERIFY(m_prompts.Shown().empty());
        const QByteArray bytes = ReadAll(path);
        // Description and padding together take 59 characters: 17 for "External AC Power" and 42
        // blanks. The comma stands between them and is not counted.
        QVERIFY(bytes.startsWith("0,\tExternal AC Power," + QByteArray(42, ' ') + "\t1\n"));
        QCOMPARE(bytes.count('\n'), 124);
        QVERIFY(!bytes.contains('\r'));
        // The 22 characters of the text need 37 blanks to reach 59; 60 - 23 is the same sum with
        // the comma counted on both sides.
        QVERIFY(bytes.contains("7,\tFault Target - B Phase," + QByteArray(60 - 23, ' ') + "\t3\n"));

        const auto before = dialog.Rows();
        // Every class is overwritten first, so the rows can match again only if the load really
        // put them back.
        for (int r = 0; r < 124; ++r)
            dialog.List()->item(r, 2)->setText("0");
        dialog.findChild<QPushButton*>("c1702")->click();
        QVERIFY(dialog.Rows() == before);

        // CRLF lines load the same
        QByteArray crlf = bytes;
        crlf.replace("\n", "\r\n");
        WriteAll(m_dir.filePath("crlf.TXT"), crlf);
        // This name ends in .TXT and the one before in .txt; both are taken, so the case of the
        // extension does not matter.
        Answer(dialog, m_dir.filePath("crlf.TXT"));
        for (int r = 0; r < 124; ++r)
            dialog.List()->item(r, 2)->setText("0");
        dialog.OnLoadFile();
        QVERIFY(dialog.Rows() == before);
        QVERIFY(m_prompts.Shown().empty());
    }

    void loadRefusesABadFileNamingTheLineAndChangesNothing()
    {
        ScriptedLink link;
        CClassDefineDlg dialog(link, m_dir.path());
        auto rows = DefaultClassRows();
        rows[60].classText.assign(1, '7'); // a literal here trips a false -Wrestrict in GCC 12
        const QString bad = m_dir.filePath("bad.TXT");
        WriteAll(bad, QByteArray::fromStdString(FormatClassFile(rows)));
        rows = DefaultClassRows();
        rows.resize(50);
        const QString shortFile = m_dir.filePath("short.TXT");
        WriteAll(shortFile, QByteArray::fromStdString(FormatClassFile(rows)));
        const auto before = dialog.Rows();

        struct Case {
            QString path;
            std::string text;
            PromptIcon icon;
        };
        // Each case gives a path, the exact prompt and its icon. The long path has 201 characters:
        // the folder, a slash, 201 - folder - 5 letters and the four of ".TXT". That is one more
        // than the length the save test shows to be accepted. The missing file alone gives the
        // error icon.
        std::vector<Case> cases = {
            {bad, "Wrong class in line 61: a point's class is 0 to 3. The file is not loaded.", PromptIcon::Warning},
            {shortFile, "The file has 50 lines; 124 are needed, one for each point. The file is not loaded.",
             PromptIcon::Warning},
            {m_dir.filePath("classes.CSV"), "Wrong expansion(.TXT).", PromptIcon::Warning},
            {m_dir.path() + "/" + QString(201 - m_dir.path().size() - 5, 'a') + ".TXT", "Wrong filename.",
             PromptIcon::Warning},
            {m_dir.filePath("missing.TXT"), "Error to creage a new document.", PromptIcon::Error},
        };
        // a FIFO would block a plain open for ever, /dev/zero and a 2 GiB file would fill the memory
        testsupport::TempFolder unreadable;
        for (const testsupport::UnreadableFile& file : testsupport::MakeUnreadableFiles(unreadable, ".TXT"))
            cases.push_back({QString::fromStdString(file.path), file.message, PromptIcon::Warning});
        // One dialog serves all the cases, so comparing with the rows from before the loop also
        // shows that no earlier refusal left anything behind. The prompts are cleared each time so
        // that exactly one text is expected.
        for (const Case& c : cases) {
            m_prompts.Clear();
            Answer(dialog, c.path);
            dialog.OnLoadFile();
            QCOMPARE(Texts(), std::vector<std::string>{c.text});
            QCOMPARE(m_prompts.Shown()[0].icon, c.icon);
            QVERIFY(dialog.Rows() == before);
        }
    }

    void saveChecksTheNameAndAcceptsTwoHundredCharacters()
    {
        ScriptedLink link;
        CClassDefineDlg dialog(link, m_dir.path());
        const QString stem = m_dir.path() + "/";
        // The stem already holds the slash, so 200 - stem - 4 letters and the four characters of
        // ".txt" make exactly 200, the longest name that is tested to work.
        const QString exact = stem + QString(200 - stem.size() - 4, 'b') + ".txt";
        QCOMPARE(exact.size(), 200);
        Answer(dialog, exact);
        dialog.OnSaveFile();
        QVERIFY(m_prompts.Shown().empty());
        QVERIFY(QFile::exists(exact));

        // One letter more gives 201 characters, and the name is refused before the extension
        // becomes a question: its .TXT is a good one.
        Answer(dialog, stem + QString(201 - stem.size() - 4, 'c') + ".TXT");
        dialog.OnSaveFile();
        QCOMPARE(Texts(), std::vector<std::string>{"Wrong File name."});
        m_prompts.Clear();
        Answer(dialog, m_dir.filePath("list.DOC"));
        dialog.OnSaveFile();
        QCOMPARE(Texts(), std::vector<std::string>{"Wrong File expansion."});
        QCOMPARE(m_prompts.Shown()[0].icon, PromptIcon::Warning);
    }

    void printGivesFourPagesOf35_35_35_19Rows()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        ScriptedLink link;
        CClassDefineDlg dialog(link, m_dir.path());
        const QString pdf = m_dir.filePath("classes.pdf");
        // The target is static and so outlives this test; it is set back to empty right after
        // printing so that a later print does not write to this file.
        platform::ReportPrinter::SetPdfTarget(pdf);
        dialog.findChild<QPushButton*>("c1158")->click();
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(m_prompts.Shown().empty());
        QProcess process;
        process.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        // pdftotext puts a form feed after each page, so the split leaves an empty piece at the
        // end, which the loop removes before the pages are counted.
        QStringList pages = text.split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        QCOMPARE(pages.size(), 4);
        // A printed row starts with its number and ends in a class digit 0 to 3, with text between
        // them. The multiline option lets the anchors match at each line, and headings fall
        // through because they lack the number in front.
        const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\S.*\\s([0-3])\\s*$"),
                                     QRegularExpression::MultilineOption);
        // 35 + 35 + 35 + 19 = 124, one row for each point. With first growing by these counts, the
        // pages must begin at rows 0, 35, 70 and 105.
        const int expected[] = {35, 35, 35, 19};
        int first = 0;
        for (int p = 0; p < 4; ++p) {
            const QString& page = pages[p];
            QVERIFY2(page.contains(QStringLiteral("Class-Defined Information")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("Page %1 / Page 4").arg(p + 1)));
            QVERIFY(page.contains(QStringLiteral("Printed ")));
            // The heading of the text column differs between page 1 and the later pages, and both
            // wordings are fixed here.
            QCOMPARE(page.contains(QStringLiteral("Descripation")), p > 0);
            QCOMPARE(page.contains(QStringLiteral("Description")), p == 0);
            QList<int> numbers;
            for (auto it = row.globalMatch(page); it.hasNext();)
                numbers << it.next().captured(1).toInt();
            QCOMPARE(numbers.size(), expected[p]);
            QCOMPARE(numbers.front(), first);
            first += expected[p];
        }
        QVERIFY(pages[3].contains(QStringLiteral("Program Ram FAIL")));
    }

    // The hour is counted from midnight or noon, so 12:30 prints as PM 0:30 and 23:59 as PM 11:59.
    // Month, day, hour and minute have no leading zero, while the seconds have two digits: five
    // past midnight and nine seconds is "AM 0:5:09".
    void printedTimeCountsHoursFromNoonAfterwards()
    {
        QCOMPARE(CClassDefineDlg::PrintedText(QDateTime(QDate(2024, 3, 7), QTime(0, 5, 9))),
                 QString("Printed 2024/3/7  AM 0:5:09"));
        QCOMPARE(CClassDefineDlg::PrintedText(QDateTime(QDate(2024, 12, 31), QTime(12, 30, 0))),
                 QString("Printed 2024/12/31  PM 0:30:00"));
        QCOMPARE(CClassDefineDlg::PrintedText(QDateTime(QDate(2024, 1, 1), QTime(23, 59, 59))),
                 QString("Printed 2024/1/1  PM 11:59:59"));
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ClassDefineDlgTest)
#include "ClassDefineDlgTest.moc"
