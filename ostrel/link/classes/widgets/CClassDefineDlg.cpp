/*
 * Edits the class of each point in a table and moves the classes between that table, the control,
 * a text file and a printed report. The table cells are the working data: Rows() reads them back
 * for upload, save and print, and a double click changes one through CClassChangeDlg. Downloaded
 * flag words go through ShowClassFlags, which fills both m_anClassValue and the class column.
 * Loading a file replaces the rows on screen but sends nothing; that takes an upload. Whether the
 * link is online is asked once, at construction, and offline the dialog offers the file load by
 * itself on first paint.
 */
#include "ostrel/link/classes/widgets/CClassDefineDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/link/classes/widgets/CClassChangeDlg.h"
#include "ostrel/report/widgets/ReportPage.h"
#include "qt/QtClock.h"

using namespace ostrel;
using platform::PromptIcon;

namespace {

// 1 MiB, the most OnLoadFile lets ReadFile accept.
constexpr std::size_t kMaxClassFileBytes = 1u << 20;

// Together with the 6 lines above the rows this gives the 41 lines a page is set up for. Both
// calls that pass 6 + kRowsPerPage and the row positions in DrawReport depend on it.
constexpr int kRowsPerPage = 35;
constexpr int kNoColumn = 0;
constexpr int kDescriptionColumn = 1;
constexpr int kClassColumn = 2;

QPushButton* MakeButton(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QStringLiteral("c%1").arg(id));
    // Qt makes push buttons in a dialog auto-default, so Enter could press one; this turns that
    // off.
    button->setAutoDefault(false);
    return button;
}

// UTF-8 when it is valid, else Latin-1: the file is plain 8-bit text.
std::string DecodeFileText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the data count as an error, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the decoding, so hasError() below has something
    // to report. With auto the conversion would be put off.
    const QString text = utf8.decode(bytes);
    return (utf8.hasError() ? QString::fromLatin1(bytes) : text).toStdString();
}

// Only the part after the last dot counts, in any case: "points.v2.txt" passes, "points.txt.bak"
// does not.
bool HasTxtExtension(const QString& path) { return QFileInfo(path).suffix().toUpper() == QLatin1String("TXT"); }
// The length is taken from the UTF-8 text, and a path of exactly kMaxPathChars is still accepted.
bool PathTooLong(const QString& path) { return Utf8Length(path.toStdString()) > kMaxPathChars; }

} // namespace

CClassDefineDlg::CClassDefineDlg(ClassInfoLink& link, QString workFolder, QWidget* parent)
    : QDialog(parent), m_link(link), m_workFolder(std::move(workFolder)), m_online(link.IsOnline())
{
    setObjectName(QStringLiteral("c257"));
    setWindowTitle(QStringLiteral("Class-Define"));

    m_list = new QTableWidget(static_cast<int>(kClassPointCount), 3, this);
    m_list->setObjectName(QStringLiteral("c1687"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Description"), QStringLiteral("Class")});
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setColumnWidth(kNoColumn, 35);
    m_list->setColumnWidth(kDescriptionColumn, 380);
    m_list->setColumnWidth(kClassColumn, 60);
    // The default rows put an item into the cells, which ShowClassFlags and OnDblclkPointList need
    // because they change existing items.
    const auto rows = DefaultClassRows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        SetRow(i, rows[static_cast<std::size_t>(i)]);
    // The clicked cell's position is dropped; the handler works from the selected row.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnDblclkPointList(); });

    m_btnUpload = MakeButton(this, "Upload", 1); // sends to the control: no default button
    m_btnDownload = MakeButton(this, "Download", 1698);
    auto* print = MakeButton(this, "Print", 1158);
    auto* save = MakeButton(this, "Save", 1701);
    auto* load = MakeButton(this, "Load", 1702);
    auto* close = MakeButton(this, "Close", 2);
    auto* clear = MakeButton(this, "CLEAR", 1699);
    auto* allSet = MakeButton(this, "ALL SET", 1700);
    clear->hide();
    allSet->hide();
    connect(m_btnUpload, &QPushButton::clicked, this, &CClassDefineDlg::OnUpload);
    connect(m_btnDownload, &QPushButton::clicked, this, &CClassDefineDlg::OnDownload);
    connect(print, &QPushButton::clicked, this, &CClassDefineDlg::OnPrint);
    connect(save, &QPushButton::clicked, this, &CClassDefineDlg::OnSaveFile);
    connect(load, &QPushButton::clicked, this, &CClassDefineDlg::OnLoadFile);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_btnUpload, m_btnDownload, print, save, load, close, clear, allSet})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    if (m_online) {
        m_link.ReceiveClassInfo(); // whatever it answers, the block as it now stands is shown
        ShowClassFlags();
    } else {
        m_btnUpload->setEnabled(false);
        m_btnDownload->setEnabled(false);
    }
}

// Puts new items into all three cells of a row. setItem takes ownership and deletes the item that
// was there, so pointers to old items must not be kept across this call.
void CClassDefineDlg::SetRow(int row, const ClassRow& cells)
{
    const auto set = [&](int column, const std::string& text) {
        auto* item = new QTableWidgetItem(QString::fromStdString(text));
        // Leaving out the editable flag keeps the cells read-only; the class is changed through
        // the dialog instead.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_list->setItem(row, column, item);
    };
    set(kNoColumn, cells.number);
    set(kDescriptionColumn, cells.description);
    set(kClassColumn, cells.classText);
}

// Returns the rows as they stand on screen, edits included. A cell without an item gives an empty
// string.
std::vector<ClassRow> CClassDefineDlg::Rows() const
{
    std::vector<ClassRow> rows;
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem* item = m_list->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    for (int r = 0; r < m_list->rowCount(); ++r)
        rows.push_back({cell(r, kNoColumn), cell(r, kDescriptionColumn), cell(r, kClassColumn)});
    return rows;
}

// Converts the link's flag words to classes. A word the link does not supply counts as 0, and
// values from kClassPointCount on have no row, so they are only stored in m_anClassValue.
void CClassDefineDlg::ShowClassFlags()
{
    const auto flags = m_link.ClassFlags();
    for (std::size_t i = 0; i < kClassValueCount; ++i) {
        m_anClassValue[i] = ClassFromFlagWord(i < flags.size() ? flags[i] : 0);
        if (i < kClassPointCount)
            m_list->item(static_cast<int>(i), kClassColumn)->setText(QString::number(m_anClassValue[i]));
    }
}

void CClassDefineDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_bLoadPrompted == 0 && !m_online) {
        // Set before the timer starts, so a second paint before the file dialog opens does not
        // queue another one.
        m_bLoadPrompted = 1;
        // the file dialog must not run inside the paint
        QTimer::singleShot(0, this, &CClassDefineDlg::OnLoadFile);
    }
}

// Opens the class dialog for the selected row and writes its answer into the cell. m_anClassValue
// is not touched; OnUpload builds it again from the table.
void CClassDefineDlg::OnDblclkPointList()
{
    const auto selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.front().row();
    const QString description = m_list->item(row, kDescriptionColumn)->text();
    const int pointClass = ClassFromCellText(m_list->item(row, kClassColumn)->text().toStdString());
    // The dialog counts points from 1, so table row 0 is shown as "1st Point".
    CClassChangeDlg change(row + 1, description, pointClass, this);
    change.exec();
    // The result of exec() is not checked: the class picked last is taken however the dialog was
    // closed.
    m_list->item(row, kClassColumn)->setText(QString::number(change.Class()));
}

void CClassDefineDlg::OnUpload()
{
    if (!m_online)
        return;
    // The values are taken from the table at this moment, so edits and loaded rows go out as
    // shown.
    m_anClassValue = ClassFlagValues(Rows());
    m_link.SendClassInfo(m_anClassValue);
}

void CClassDefineDlg::OnDownload()
{
    // Unlike the constructor, this shows the block only when the answer is 1; otherwise the table
    // keeps its present rows and edits.
    if (m_online && m_link.ReceiveClassInfo() == 1)
        ShowClassFlags();
}

// Returns an empty string when the user cancels, and both callers then stop without a message. A
// chooser that has been set replaces the Qt dialogs completely.
QString CClassDefineDlg::ChooseFile(bool save)
{
    if (m_chooser)
        return m_chooser(save, m_workFolder);
    const QString filter = save ? QStringLiteral("TEXT FILES(*.TXT *.txt)") : QStringLiteral("TXT FILES(*.TXT *.txt)");
    if (save) {
        // A dialog object is used for saving because it can add a default suffix: "points" becomes
        // "points.TXT" and passes the extension check in OnSaveFile.
        QFileDialog dialog(this, QString(), m_workFolder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("TXT"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                       : QString();
    }
    return QFileDialog::getOpenFileName(this, QString(), m_workFolder, filter);
}

void CClassDefineDlg::OnSaveFile()
{
    const QString path = ChooseFile(true);
    if (path.isEmpty())
        return;
    // The default suffix is added only to a name without one, so a name typed as "points.doc"
    // still arrives here and is refused.
    if (!HasTxtExtension(path)) {
        platform::Prompts().Show("Wrong File expansion.", PromptIcon::Warning);
        return;
    }
    if (PathTooLong(path)) {
        platform::Prompts().Show("Wrong File name.", PromptIcon::Warning);
        return;
    }
    const std::string text = FormatClassFile(Rows());
    // This is only a view of the bytes in text, so text has to live until the write returns.
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    if (const platform::FileError error =
            platform::WriteFileAtomically(path.toStdString(), std::span<const std::uint8_t>(data, text.size()))) {
        platform::Prompts().Show("The file could not be written: " + error.reason +
                                     ". The point classes are not saved.",
                                 PromptIcon::Warning);
    }
}

// The table is changed only after the name, the read and the parse have all succeeded, so each
// early return leaves the rows as they were.
void CClassDefineDlg::OnLoadFile()
{
    const QString path = ChooseFile(false);
    if (path.isEmpty())
        return;
    if (!HasTxtExtension(path)) {
        platform::Prompts().Show("Wrong expansion(.TXT).", PromptIcon::Warning);
        return;
    }
    if (PathTooLong(path)) {
        platform::Prompts().Show("Wrong filename.", PromptIcon::Warning);
        return;
    }
    // a FIFO or a device is refused before a byte is read, and a file far longer than 124 lines is no
    // point-class file
    std::vector<std::uint8_t> bytes;
    if (const platform::FileError error = platform::ReadFile(path.toStdString(), kMaxClassFileBytes, bytes)) {
        // These two refusals carry their own text; other read errors share one general message.
        if (error.kind == platform::FileErrorKind::NotRegularFile || error.kind == platform::FileErrorKind::TooLarge)
            platform::Prompts().Show(error.Text(), PromptIcon::Warning);
        else
            platform::Prompts().Show("Error to creage a new document.", PromptIcon::Error);
        return;
    }
    // The bytes become UTF-8 text before parsing, so the parser does not have to deal with
    // Latin-1.
    const ClassFileParse parse = ParseClassFile(
        DecodeFileText(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))));
    if (!parse) {
        platform::Prompts().Show(ClassFileErrorText(parse), PromptIcon::Warning);
        return;
    }
    // Only the cells change here. In an online session the loaded classes reach the control when
    // the user presses Upload.
    for (std::size_t i = 0; i < parse.rows.size(); ++i)
        SetRow(static_cast<int>(i), parse.rows[i]);
}

QString CClassDefineDlg::PrintedText(const QDateTime& printed)
{
    const QDate d = printed.date();
    const QTime t = printed.time();
    return QString::fromStdString(
        ostrel::report::PrintedLine({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}));
}

// Sets up the page for a printer and passes the work on to the canvas version, so the layout
// exists once for both.
void CClassDefineDlg::DrawReport(QPainter& painter, QPrinter& printer, const std::vector<ClassRow>& allRows,
                                 const QDateTime& printed)
{
    const ostrel::report::PageMetrics m = ostrel::report::SetUpPage(painter, printer, 6 + kRowsPerPage);
    ostrel::report::PainterCanvas canvas(painter, printer);
    DrawReport(canvas, m, allRows, printed);
}

void CClassDefineDlg::DrawReport(ostrel::report::ReportCanvas& canvas, const ostrel::report::PageMetrics& m,
                                 const std::vector<ClassRow>& allRows, const QDateTime& printed)
{
    // Points whose description is "-" are left out. The list holds pointers into allRows, which
    // must stay unchanged while the report is drawn.
    std::vector<const ClassRow*> rows;
    for (const ClassRow& row : allRows)
        if (row.description != "-")
            rows.push_back(&row);
    const int n = static_cast<int>(rows.size());
    // Rounds up: 70 rows give 70 / 35 = 2 pages, and 71 rows give 2 with a remainder of 1, so 3.
    const int pages = n / kRowsPerPage + (n % kRowsPerPage ? 1 : 0);
    const std::string date = PrintedText(printed).toStdString();
    // With no rows left to print, one page with just the headings is still drawn.
    for (int page = 0; page < std::max(pages, 1); ++page) {
        if (page > 0)
            canvas.NewPage();
        ostrel::report::DrawPageHeader(canvas, m, "Class-Defined Information", date, page + 1, pages);
        canvas.TextOut(2 * m.w, m.LineY(6), "No.");
        // later pages head the column as the control's original report did
        canvas.TextOut(m.Column(5), m.LineY(6), page == 0 ? "Description" : "Descripation");
        canvas.TextOut(m.Column(12), m.LineY(6), "Class");
        // For 71 rows the third page starts at index 70 and stops after one row, since 71 is no
        // longer below n.
        for (int k = 0; k < kRowsPerPage && page * kRowsPerPage + k < n; ++k) {
            const ClassRow& row = *rows[static_cast<std::size_t>(page * kRowsPerPage + k)];
            const int y = m.LineY(7 + k);
            canvas.TextOut(2 * m.w, y, row.number);
            canvas.TextOut(m.Column(2), y, row.description);
            canvas.TextOut(m.Column(12.5), y, row.classText);
        }
    }
}

void CClassDefineDlg::OnPrint()
{
    // Rows and time are taken once before printing, so each page shows the same data and the same
    // date.
    const auto rows = Rows();
    const QDateTime printed = platform::CurrentDateTime();
    // The callback refers to the local rows and time, so it may be used only until this method
    // returns.
    ostrel::report::PrintReport(this, QStringLiteral("Class-Define"), 6 + kRowsPerPage,
                                [&](ostrel::report::ReportCanvas& canvas, const ostrel::report::PageMetrics& m) {
                                    DrawReport(canvas, m, rows, printed);
                                });
}
