/*
 * Builds the viewer dialogs and moves a record block through them: SetRecords copies the bytes,
 * the derived class's BuildRows turns them into text rows, and FillRows hands those to the list
 * model. Search narrows the rows in the model only; Return rebuilds them from the copy, which
 * stays the full source. Printing takes the rows listed at that moment. Records, caption and any
 * record layout must be set before the rows are filled. The fault-cycle viewer also keeps a table
 * in step with its block and reaches the waveforms through its hooks.
 */
#include "ostrel/records/widgets/RecordViewers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PromptService.h"
#include "ostrel/records/core/ListReport.h"
#include "ostrel/records/widgets/CRecordListModel.h"
#include "ostrel/report/widgets/ReportPage.h"
#include "qt/WindowPlacement.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

// The button's text doubles as the search state: OnSearch and reject compare it with this string,
// so a new text set elsewhere changes what the next click does.
const QString kSearchText = QStringLiteral("&Search");
const QString kReturnText = QStringLiteral("Return");

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Indices into m_dates. Month and day must directly follow their year, because SelectDate and
// SelectedDate reach them as first + 1 and first + 2.
enum DateField { kFromYear, kFromMonth, kFromDay, kToYear, kToMonth, kToDay };

} // namespace

// The block gets its final size here. The list stays empty, since BuildRows belongs to the derived
// class and cannot be called from this constructor.
CRecordViewerDlg::CRecordViewerDlg(ViewerKind kind, const QString& objectName, std::size_t blockSize, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_block(blockSize, 0)
{
    setObjectName(objectName);
    setWindowTitle(ToQString(Spec().title));
    auto* layout = new QVBoxLayout(this);

    // Without a year column the six date boxes and m_search stay null, and the date methods,
    // OnSearch and reject test for that.
    if (Spec().yearColumn >= 0) {
        auto* dates = new QHBoxLayout;
        // In the order of DateField, since the loop index picks both the name and the slot in
        // m_dates.
        static const char* const kNames[6] = {"c1012", "c1011", "c1004", "c1013", "c1005", "c1006"};
        for (int i = 0; i < 6; ++i) {
            if (i == kFromYear)
                dates->addWidget(new QLabel(QStringLiteral("From"), this));
            if (i == kToYear)
                dates->addWidget(new QLabel(QStringLiteral("To"), this));
            auto* box = new QComboBox(this);
            box->setObjectName(QString::fromLatin1(kNames[i]));
            // Year boxes start empty because InitDateRange fills them from the clock. Months and
            // days start at 1 without gaps, so a box's index + 1 is its value.
            const int count = (i == kFromMonth || i == kToMonth) ? 12 : (i == kFromDay || i == kToDay) ? 31 : 0;
            for (int n = 1; n <= count; ++n)
                box->addItem(QString::number(n));
            dates->addWidget(box);
            m_dates[static_cast<std::size_t>(i)] = box;
        }
        m_search = AddButton(kSearchText, QStringLiteral("c1041"));
        dates->addWidget(m_search);
        dates->addStretch();
        layout->addLayout(dates);
        connect(m_search, &QPushButton::clicked, this, &CRecordViewerDlg::OnSearch);
    }

    m_model = new CRecordListModel(Spec().columns, this);
    m_list = new QTableView(this);
    m_list->setObjectName(kind == ViewerKind::FaultCycle ? QStringLiteral("c1652") : QStringLiteral("c1008"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(false);
    // a column is at least as wide as its heading
    QHeaderView* header = m_list->horizontalHeader();
    // Margin on both sides plus 4 pixels: with a header margin of 4, a heading 50 pixels wide
    // needs 62, which wins over a listed width of 60.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    for (std::size_t c = 0; c < Spec().columns.size(); ++c) {
        const QString heading = ToQString(Spec().columns[c].heading);
        m_list->setColumnWidth(
            static_cast<int>(c),
            std::max(Spec().columns[c].width, header->fontMetrics().horizontalAdvance(heading) + margins));
    }
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_print = AddButton(QStringLiteral("PRINT"), QStringLiteral("c1158"));
    m_close = AddButton(QStringLiteral("Close"), QStringLiteral("c2"));
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    // This row must stay the last item of the layout, where derived constructors look it up to
    // insert their own buttons.
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &CRecordViewerDlg::OnPrint);
    connect(m_close, &QPushButton::clicked, this, &CRecordViewerDlg::reject);
    resize(760, 480);
}

void CRecordViewerDlg::ShowCentredOver(QWidget* owner)
{
    // The placing can run again after this method returns, when the owner's window may be gone.
    // The guarded pointer is then null, and the viewer uses its own screen area without a centre.
    const QPointer<QWidget> over = owner ? owner->window() : nullptr;
    const auto place = [this, over] {
        const QRect area = platform::AvailableArea(over ? *over : *this);
        const QMargins frame = platform::ExpectedFrameMargins(*this);
        const std::optional<QPoint> centre = over ? std::optional(over->geometry().center()) : std::nullopt;
        // The frame is taken off the area first: 800 pixels of height with 40 of frame leave at
        // most 760 for the window itself.
        platform::PlaceWhole(*this, size().boundedTo(area.size().shrunkBy(frame)), frame, area, centre);
    };
    place();
    show();
    raise();
    platform::PlaceAgainWhenFramed(*this, place);
}

QPushButton* CRecordViewerDlg::AddButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // Enter never presses a button of a viewer
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void CRecordViewerDlg::SetCaption(const QString& caption) { m_caption = caption; }

void CRecordViewerDlg::SetRecords(std::span<const std::uint8_t> block)
{
    // Clearing first keeps the tail of an earlier, longer block from being listed behind a shorter
    // one.
    std::fill(m_block.begin(), m_block.end(), 0);
    std::copy_n(block.begin(), std::min(block.size(), m_block.size()), m_block.begin());
}

void CRecordViewerDlg::InitDateRange()
{
    platform::Clock& clock = m_context.clock ? *m_context.clock : platform::SystemClock::Instance();
    const report::LocalTime now = report::ToLocalTime(clock.WallNow());
    const DateFields fields = InitialDateFields({now.year, now.month, now.day});
    if (m_dates[kFromYear]) {
        for (const int index : {kFromYear, kToYear}) {
            QComboBox* box = m_dates[static_cast<std::size_t>(index)];
            box->clear();
            for (const int year : fields.years)
                box->addItem(QString::number(year));
        }
        // The year lists must be filled by now, because SelectDate finds a year by its text.
        SelectFrom(fields.from);
        SelectTo(fields.to);
    }
    FillRows();
}

void CRecordViewerDlg::FillRows()
{
    m_model->SetRows(BuildRows());
    setWindowTitle(m_caption);
}

void CRecordViewerDlg::SelectDate(int first, const ListDate& date)
{
    if (!m_dates[static_cast<std::size_t>(first)])
        return;
    QComboBox* year = m_dates[static_cast<std::size_t>(first)];
    // A year outside the list gives index -1, which leaves the box without a selection;
    // SelectedDate then reads the empty text as year 0.
    year->setCurrentIndex(year->findText(QString::number(date.year)));
    m_dates[static_cast<std::size_t>(first + 1)]->setCurrentIndex(date.month - 1);
    m_dates[static_cast<std::size_t>(first + 2)]->setCurrentIndex(date.day - 1);
}

ListDate CRecordViewerDlg::SelectedDate(int first) const
{
    if (!m_dates[static_cast<std::size_t>(first)])
        return {};
    return {m_dates[static_cast<std::size_t>(first)]->currentText().toInt(),
            m_dates[static_cast<std::size_t>(first + 1)]->currentIndex() + 1,
            m_dates[static_cast<std::size_t>(first + 2)]->currentIndex() + 1};
}

void CRecordViewerDlg::SelectFrom(const ListDate& date) { SelectDate(kFromYear, date); }
void CRecordViewerDlg::SelectTo(const ListDate& date) { SelectDate(kToYear, date); }
ListDate CRecordViewerDlg::From() const { return SelectedDate(kFromYear); }
ListDate CRecordViewerDlg::To() const { return SelectedDate(kToYear); }

void CRecordViewerDlg::OnSearch()
{
    if (!m_search)
        return;
    if (m_search->text() == kSearchText) {
        const ListDate from = From();
        const ListDate to = To();
        // Searches the listed rows, not the block. After a search the button reads Return, so a
        // second search cannot narrow the first one's result.
        std::vector<ListRow> found = SearchByDate(m_model->Rows(), Spec(), from, to);
        // Read before the move below, after which the content of found is unspecified.
        const bool none = found.empty();
        m_model->SetRows(std::move(found));
        if (none)
            platform::Prompts().Show(NoDataText(from, to), platform::PromptIcon::Information);
        // Also done when nothing was found, so the next click brings the full list back.
        m_search->setText(kReturnText);
    } else {
        FillRows();
        m_search->setText(kSearchText);
    }
}

std::string CRecordViewerDlg::DateLine() const
{
    report::HeaderDate date;
    // A viewer without a connection callback prints its date line as if connected.
    date.isOnline = m_context.isOnline ? m_context.isOnline : [] { return true; };
    date.savedTime = [this] { return m_context.savedTime ? m_context.savedTime().toStdString() : std::string(); };
    platform::Clock* clock = m_context.clock;
    date.now = [clock] { return (clock ? *clock : platform::SystemClock::Instance()).WallNow(); };
    return date.Line();
}

void CRecordViewerDlg::OnPrint()
{
    // The drawing callback works on this copy, so a search result prints as listed and later model
    // changes do not reach the report. It is captured by reference and is valid only until this
    // method returns.
    const std::vector<ListRow> rows = m_model->Rows();
    report::PrintReport(this, ToQString(Spec().title), kLastListLine,
                        [&](report::ReportCanvas& canvas, const report::PageMetrics& metrics) {
                            DrawListReport(canvas, metrics, Spec(), rows, [this] { return DateLine(); });
                        });
}

// Drops the rows but keeps the block, so a viewer shown again lists nothing until FillRows or
// InitDateRange runs. The button goes back to Search to match that refilled list.
void CRecordViewerDlg::reject()
{
    if (m_search && m_search->text() != kSearchText)
        m_search->setText(kSearchText);
    m_model->Clear();
    QDialog::reject();
}

// Left empty so that Enter does not close the viewer, as QDialog::accept would.
void CRecordViewerDlg::accept() {}

// ---- the five viewers ----

CLoadProfileDlg::CLoadProfileDlg(QWidget* parent)
    : CRecordViewerDlg(ViewerKind::LoadProfile, QStringLiteral("c423"), LoadProfileRecord::kBlockSize, parent)
{
    m_graph = AddButton(QStringLiteral("Graph"), QStringLiteral("c1032"));
    // Index 0 of the button row is the stretch, so index 1 puts Graph just left of PRINT.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(1, m_graph);
    connect(m_graph, &QPushButton::clicked, this, &CLoadProfileDlg::graphRequested);
}

std::vector<ListRow> CLoadProfileDlg::BuildRows() const { return LoadProfileRows(m_block); }

// The block is sized for Words9 whatever form is set later, and SetRecords cuts or zero-fills to
// that size.
CSystemStatusDlg::CSystemStatusDlg(QWidget* parent)
    : CRecordViewerDlg(ViewerKind::SystemStatus, QStringLiteral("c149"),
                       StatusEventRecord::BlockSize(StatusRecordForm::Words9), parent)
{
}

// Reads the copy with the current m_form, so SetForm must be called before the rows are filled.
std::vector<ListRow> CSystemStatusDlg::BuildRows() const { return SystemStatusRows(m_block, m_form); }

CDiagnosticEventDlg::CDiagnosticEventDlg(QWidget* parent)
    : CRecordViewerDlg(ViewerKind::Diagnostic, QStringLiteral("c229"), DiagnosticEventRecord::kBlockSize, parent)
{
}

std::vector<ListRow> CDiagnosticEventDlg::BuildRows() const { return DiagnosticRows(m_block); }

CFaultTripEventDlg::CFaultTripEventDlg(QWidget* parent)
    : CRecordViewerDlg(ViewerKind::FaultTrip, QStringLiteral("c339"), FaultTripRecord::kBlockSize, parent)
{
}

std::vector<ListRow> CFaultTripEventDlg::BuildRows() const { return FaultTripRows(m_block); }

// ---- the fault-cycle summary ----

CFaultCycleEventDlg::CFaultCycleEventDlg(QWidget* parent)
    : CRecordViewerDlg(ViewerKind::FaultCycle, QStringLiteral("c224"), FaultCycleSummaryRecord::kBlockSize, parent)
{
    m_all = AddButton(QStringLiteral("ALL"), QStringLiteral("c1159"));
    m_view = AddButton(QStringLiteral("VIEW"), QStringLiteral("c1"));
    // VIEW only reads: Enter on the list runs it
    m_view->setDefault(true);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout())) {
        buttons->insertWidget(1, m_all);
        // Both buttons go in at index 1, so the later one ends up first: VIEW, ALL, PRINT, Close.
        buttons->insertWidget(1, m_view);
    }
    connect(m_view, &QPushButton::clicked, this, &CFaultCycleEventDlg::OnView);
    connect(m_all, &QPushButton::clicked, this, &CFaultCycleEventDlg::OnAll);
    connect(m_list, &QTableView::doubleClicked, this, [this] { OnView(); });
    // Maps a list row to its event buffer through the table. Rows without a valid record, or a
    // viewer without the hook, are never coloured.
    m_model->SetReceivedTest([this](int row) {
        if (!m_table.IsValid(row) || !m_hooks.isEventPresent)
            return false;
        return m_hooks.isEventPresent(m_table.Row(static_cast<std::size_t>(row)).BufferNumber());
    });
}

void CFaultCycleEventDlg::SetRecords(std::span<const std::uint8_t> block)
{
    CRecordViewerDlg::SetRecords(block);
    // Filled from the member and not the argument, so the table sees the cut or zero-filled copy.
    // BuildRows, Records and the waveform commands read the table, which must therefore follow
    // each new block.
    m_table.Fill(m_block);
}

std::array<std::optional<FaultCycleSummaryRecord>, CFaultCycleEventDlg::kRows> CFaultCycleEventDlg::Records() const
{
    std::array<std::optional<FaultCycleSummaryRecord>, kRows> records;
    for (std::size_t row = 0; row < kRows; ++row)
        records[row] = m_table.Row(row).record;
    return records;
}

std::vector<ListRow> CFaultCycleEventDlg::BuildRows() const { return m_table.ListRows(); }

void CFaultCycleEventDlg::OnInitDialog()
{
    // A missing hook counts as offline here, the opposite of DateLine.
    m_all->setEnabled(m_hooks.isOnline && m_hooks.isOnline());
    if (m_hooks.waveHost)
        m_hooks.waveHost->SetEventRow(-1);
    FillRows();
    if (m_hooks.publishIndex)
        m_hooks.publishIndex(m_table);
}

int CFaultCycleEventDlg::exec()
{
    // Needed on each run, because closing the dialog clears the rows.
    OnInitDialog();
    return QDialog::exec();
}

void CFaultCycleEventDlg::OnView()
{
    if (!m_hooks.waveHost)
        return;
    std::vector<int> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        selected.push_back(index.row());
    // Qt does not promise the selection in list order; sorting turns rows picked as 5, then 2 into
    // 2, 5.
    std::sort(selected.begin(), selected.end());
    ViewSelectedRows(m_table, selected, *m_hooks.waveHost);
}

void CFaultCycleEventDlg::OnAll()
{
    if (m_hooks.waveHost)
        ReceiveAllRows(m_table, *m_hooks.waveHost);
}

// QDialog::accept is not called, so the list stays open after viewing.
void CFaultCycleEventDlg::accept() { OnView(); }

void CFaultCycleEventDlg::RedrawList()
{
    m_model->RefreshColours();
    // repaint draws before it returns, where update would wait for the event loop, so the colour
    // shows even while a caller keeps that loop busy.
    m_list->viewport()->repaint();
}
