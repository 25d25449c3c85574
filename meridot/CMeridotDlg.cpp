/*
 * Opens a record log and shows one record at a time: LoadFile checks a file and replaces the
 * stored records, and ShowRecord then brings the buttons, labels, pages and status values to one
 * index. m_records and m_blocks run in parallel, so one index serves both. The pages are handed
 * pointers into m_blocks, so a change to that vector has to be followed by ShowRecord before the
 * pages are used again. m_dataValid holds for the whole file, not for one record.
 */
#include "meridot/CMeridotDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>
#include <cstdio>

#include "core/PromptService.h"
#include "meridot/CAboutDlg.h"
#include "shared/metering/core/ActualValueLogCheck.h"
#include "shared/metering/core/MeterFields.h"
#include "shared/metering/widgets/CMeterPages.h"
#include "shared/metering/widgets/MeterSheetLayout.h"

namespace meridot {
namespace {

QString Id(int controlId) { return QStringLiteral("c%1").arg(controlId); }

// Record texts: UTF-8 when valid, else Latin-1.
QString DecodeText(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a further call. A lone byte E9, for example, fails here and comes out of the Latin-1
    // branch as "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Naming the type QString makes the lazy decoding run here; hasError() tells nothing before
    // that.
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString DefaultChooser(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), folder,
                                        QStringLiteral("BIN FILES(*.BIN *.bin)"), nullptr, QFileDialog::ReadOnly);
}

} // namespace

bool IsAcceptablePath(const QString& path)
{
    // The limits count bytes, so the test runs on the encoded name: 200 letters of two bytes each
    // make 400, over a NAME_MAX of 255. PATH_MAX includes the closing zero, hence >=, while
    // NAME_MAX leaves it out, hence > below. A zero inside the path would end it early for a C
    // call.
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= PATH_MAX || encoded.contains('\0'))
        return false;
    for (const QByteArray& name : encoded.split('/'))
        if (name.size() > NAME_MAX)
            return false;
    return true;
}

// The default folder is taken from the working directory at construction; a later change of
// directory does not move it.
CMeridotDlg::CMeridotDlg(QWidget* parent)
    : QDialog(parent), m_chooser(DefaultChooser), m_dataFolder(QDir::currentPath() + QStringLiteral("/WORK/"))
{
    setObjectName(QStringLiteral("d102"));
    setWindowTitle(QString::fromUtf8(kCaption));

    m_sheet = new QTabWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    // The pages start without a parent; addTab hands them to the tab widget, so m_pages holds
    // plain pointers that must not be deleted.
    auto* current = new metering::CMeterNDemandPage1;
    auto* voltage = new metering::CMeterNDemandPage2;
    auto* frequency = new metering::CMeterNDemandPage3;
    auto* power = new metering::CMeterNDemandPage4;
    auto* panel = new metering::CMeterNDemandPage5;
    auto* demand = new metering::CMeterNDemandPage6;
    m_sheet->addTab(current, QStringLiteral("Current"));
    m_sheet->addTab(voltage, QStringLiteral("Voltage"));
    m_sheet->addTab(frequency, QStringLiteral("Frequency / Syncro"));
    m_sheet->addTab(power, QStringLiteral("Power / Energy"));
    m_sheet->addTab(panel, QStringLiteral("Control Pannel"));
    m_sheet->addTab(demand, QStringLiteral("Demand"));
    m_pages = {current, voltage, frequency, power, panel, demand};

    m_open = new QPushButton(QStringLiteral("OPEN"), this);
    m_open->setObjectName(Id(1001));
    m_prev = new QPushButton(QStringLiteral("PREV."), this);
    m_prev->setObjectName(Id(1004));
    m_next = new QPushButton(QStringLiteral("NEXT"), this);
    m_next->setObjectName(Id(1005));
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    close->setObjectName(Id(1));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    for (QPushButton* b : {m_open, m_prev, m_next, close})
        b->setAutoDefault(false);
    m_countText = new QLabel(this);
    m_countText->setObjectName(Id(1002));
    m_countText->setTextFormat(Qt::PlainText);
    m_timeText = new QLabel(this);
    m_timeText->setObjectName(Id(1003));
    m_timeText->setTextFormat(Qt::PlainText);

    auto* status = new QGroupBox(QStringLiteral("System Status"), this);
    status->setObjectName(QStringLiteral("systemStatus"));
    auto* statusGrid = new QGridLayout(status);
    int row = 0;
    for (const metering::StatusField& field : metering::SystemStatusFields()) {
        statusGrid->addWidget(new QLabel(QString::fromUtf8(field.label.data(), int(field.label.size())), status), row,
                              0);
        auto* value = new QLabel(QStringLiteral("-"), status);
        value->setObjectName(Id(field.controlId));
        value->setTextFormat(Qt::PlainText);
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(64);
        // The control id is kept beside the label because ShowSystemStatus finds labels by id, not
        // by row.
        m_status.emplace_back(field.controlId, value);
        statusGrid->addWidget(value, row, 1);
        statusGrid->addWidget(new QLabel(QString::fromUtf8(field.unit.data(), int(field.unit.size())), status), row, 2);
        ++row;
    }

    auto* side = new QVBoxLayout;
    side->addWidget(m_open);
    side->addWidget(m_countText);
    side->addWidget(m_timeText);
    auto* steps = new QHBoxLayout;
    steps->addWidget(m_prev);
    steps->addWidget(m_next);
    side->addLayout(steps);
    side->addWidget(status);
    side->addStretch();
    side->addWidget(close);
    metering::LayOutSheetAndSide(this, m_sheet, side);

    connect(m_open, &QPushButton::clicked, this, &CMeridotDlg::OnOpen);
    connect(m_prev, &QPushButton::clicked, this, &CMeridotDlg::OnPrev);
    connect(m_next, &QPushButton::clicked, this, &CMeridotDlg::OnNext);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    m_prev->setEnabled(false);
    m_next->setEnabled(false);
    // Needs m_pages and m_status filled. With no records it writes " / 00000" to the count label,
    // so the clears must come after it.
    ShowRecord(0);
    m_countText->clear();
    m_timeText->clear();
    AddAboutItem(this);
}

void CMeridotDlg::OnOpen()
{
    const QString path = m_chooser ? m_chooser(this, m_dataFolder) : QString();
    if (path.isEmpty()) {
        // Cancel keeps the file shown; with none yet, the pages show "-".
        if (!m_loaded) {
            setWindowTitle(QString::fromUtf8(kCaption));
            m_dataValid = false;
            ShowRecord(0);
        }
        return;
    }
    LoadFile(path);
}

// Each refusal returns before a member is touched, and the members are replaced only after the
// last check. A new check belongs above the move of the records.
bool CMeridotDlg::LoadFile(const QString& path)
{
    // suffix() is what follows the last dot, compared without regard to case: "a.b.bin" passes,
    // "a.bin.txt" does not.
    const QFileInfo info(path);
    if (info.suffix().toUpper() != QStringLiteral("BIN")) {
        platform::Prompts().Show("Wrong expansion(.BIN).", platform::PromptIcon::Warning);
        return false;
    }
    if (!IsAcceptablePath(path)) {
        platform::Prompts().Show("Wrong filename.", platform::PromptIcon::Warning);
        return false;
    }
    metering::LogFileContent content;
    const std::string file = QFile::encodeName(path).toStdString();
    // a FIFO, a device or a file longer than any log is refused before a byte is read; the
    // reason goes on a line of its own under the usual message
    if (const platform::FileError error = metering::ReadLogFile(file, kMaxRecords, content)) {
        std::string text = "Error to read a document.";
        if (error.kind == platform::FileErrorKind::NotRegularFile || error.kind == platform::FileErrorKind::TooLarge)
            text += "\n" + error.Text();
        platform::Prompts().Show(text, platform::PromptIcon::Error);
        return false;
    }
    if (content.records.empty()) {
        platform::Prompts().Show(file + " holds no record.", platform::PromptIcon::Warning);
        return false;
    }
    // bytes that are no log would show as records of invented values: the whole file is refused
    if (const metering::LogCheck check = metering::CheckLogRecords(content.records)) {
        platform::Prompts().Show("Error to read a document.\n" + file + " is not an actual-value log file: " +
                                     metering::LogCheckText(check, content.records) + ".",
                                 platform::PromptIcon::Error);
        return false;
    }

    const bool truncated = content.Truncated(); // read before the records move out
    m_records = std::move(content.records);
    // Without the clear, the previous file's blocks would stay in front and the indexes would no
    // longer match those of m_records.
    m_blocks.clear();
    for (const metering::ActualValueLogRecord& record : m_records)
        m_blocks.push_back(record.Block());
    // The first record decides for the whole file: if it does not start with data, ShowRecord
    // hands the pages no block at any index, though label and time still appear.
    m_dataValid = !m_records.empty() && m_records.front().StartsWithData();
    m_loaded = true;
    setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral("( ") + info.fileName() + QStringLiteral(")"));
    ShowRecord(0);
    // The notice comes after ShowRecord, so the file is already loaded and shown by then, and the
    // load still counts as a success. recordsInFile can still be read, as only the records vector
    // was moved from.
    if (truncated) {
        char text[160];
        std::snprintf(text, sizeof text, "The file holds %zu records; only the first %zu are shown.",
                      content.recordsInFile, kMaxRecords);
        platform::Prompts().Show(text, platform::PromptIcon::Information);
    }
    return true;
}

void CMeridotDlg::OnPrev()
{
    // OnPrev is public, so the bound is checked here and not left to the disabled button.
    if (m_current > 0)
        ShowRecord(m_current - 1);
}

void CMeridotDlg::OnNext()
{
    if (m_current + 1 < RecordCount())
        ShowRecord(m_current + 1);
}

// Index 0 is allowed with no records: exists is then false, label and time are empty, the pages
// get a null block and both step buttons are off.
void CMeridotDlg::ShowRecord(int index)
{
    m_current = index;
    const bool exists = index >= 0 && index < RecordCount();
    m_prev->setEnabled(index != 0);
    m_next->setEnabled(index + 1 < RecordCount());
    const QString label = exists ? DecodeText(m_records[static_cast<std::size_t>(index)].Label()) : QString();
    char count[16];
    // At least five digits, so 12 records give "00012"; ten digits and the closing zero still fit
    // in the 16 bytes.
    std::snprintf(count, sizeof count, "%05u", static_cast<unsigned>(RecordCount()));
    m_countText->setText(label + QStringLiteral(" / ") + QString::fromLatin1(count));
    m_timeText->setText(exists ? DecodeText(m_records[static_cast<std::size_t>(index)].TimeText()) : QString());
    const metering::ActualValueBlock* block =
        m_dataValid && exists ? &m_blocks[static_cast<std::size_t>(index)] : nullptr;
    for (metering::CMeterPage* page : m_pages)
        page->SetRecord(block);
    // The status block is taken from the first page, so this must run after the SetRecord loop;
    // before it, the values would be those of the record being left.
    ShowSystemStatus();
    RefreshPages();
}

void CMeridotDlg::ShowSystemStatus()
{
    const metering::ActualValueBlock* block = m_pages.front()->Record();
    for (const metering::StatusField& field : metering::SystemStatusFields())
        for (auto& [id, label] : m_status)
            if (id == field.controlId)
                label->setText(QString::fromStdString(metering::FormatStatus(block, field)));
}

void CMeridotDlg::RefreshPages()
{
    for (metering::CMeterPage* page : m_pages)
        page->Refresh();
}

} // namespace meridot
