/*
 * Runs the data monitor window: a symbol list, a watch list and an address list, with periodic
 * board reads and logging to a text file. The refresh timer calls Poll, which collects the rows on
 * screen, reads them in a board job and posts the values back to the window. The watch rows keep
 * their latest value text, and a second timer copies those texts into the log, so logging does no
 * board reads of its own. Painting the symbol list queues a check that brings symbols and watch
 * rows in line with the loaded program. Typed values go through a dialog into a separate write
 * job.
 */
#include "vimbrel/monitor/widgets/CCoffFrame.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/monitor/widgets/CAddressListView.h"
#include "vimbrel/monitor/widgets/PeriodStepper.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/FlowLayout.h"
#include "vimbrel/shell/widgets/ListColumns.h"
#include "vimbrel/shell/widgets/UpperCaseEdit.h"
#include "vimbrel/shell/widgets/WindowPlacement.h"

using vimbrel::monitor::WatchDisplay;

namespace {

const QString kSection = QStringLiteral("Configuration");

// A view into the string's own storage, not a copy. It is valid only while the string lives; a
// temporary passed inside the call that uses the bytes lasts long enough.
std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Both lists are display only: rows are selected whole and cells cannot be edited, so the row data
// in memory stays the source of what is shown.
QTableWidget* Table(const QString& name, const QStringList& headers, const QList<int>& widths, QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    SetColumnWidths(*table, widths);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    return table;
}

// Widgets side by side that wrap as one; stretching (if any) takes the group's spare width.
QWidget* Group(std::initializer_list<QWidget*> widgets, QWidget* parent, QWidget* stretching = nullptr)
{
    // The widgets become children of the group, which moves and wraps them as one unit. With no
    // stretching widget given, none matches the null pointer and all keep a factor of 0.
    auto* group = new QWidget(parent);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* widget : widgets) {
        widget->setParent(group);
        layout->addWidget(widget, widget == stretching ? 1 : 0);
    }
    return group;
}

// Fills one row and creates missing items on the way. The row must exist already, because setItem
// does nothing for a row outside the table and the text would then have no item to go to. Both
// callers set the row count first.
void SetRow(QTableWidget* table, int row, const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c) {
        if (!table->item(row, c))
            table->setItem(row, c, new QTableWidgetItem);
        table->item(row, c)->setText(texts.at(c));
    }
}

} // namespace

// Asks for one value for a variable or an address. The field given here decides how the text is
// read and which rule is shown when it is refused. The dialog is accepted only through OnOk with a
// readable value, and the caller then fetches the resulting bits.
CInputDataDlg::CInputDataDlg(vimbrel::monitor::ValueField field, const QString& name, QWidget* parent, bool addressMode)
    : QDialog(parent), m_field(field)
{
    setObjectName(QStringLiteral("d139"));
    setWindowTitle(QStringLiteral("Input Data"));
    auto* nameEdit = new QLineEdit(name, this);
    nameEdit->setObjectName(QStringLiteral("c1031"));
    nameEdit->setEnabled(false);
    // The name shows whole.
    nameEdit->setMinimumWidth(nameEdit->fontMetrics().horizontalAdvance(name) + 16);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("c1032"));
    KeepUpperCase(m_edit);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1016"));
    // The user opened this dialog on one row to write the value typed: Enter confirms it,
    // and OK reads the text first.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    // Push buttons in a dialog are auto-default unless told otherwise, so a focused Cancel would
    // take Enter away from OK.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CInputDataDlg::OnOk);
    connect(cancel, &QPushButton::clicked, this, &CInputDataDlg::reject);
    auto* label = new QLabel(addressMode ? QStringLiteral("Address :") : QStringLiteral("Variable Name"), this);
    label->setObjectName(QStringLiteral("c1035"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(nameEdit);
    layout->addWidget(new QLabel(QStringLiteral("Value :"), this));
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Reads the text and closes the dialog only for an accepted value. Empty text is ignored without a
// message, and the two refused cases show a hint; in each of them the dialog stays open with the
// text in place for correction.
void CInputDataDlg::OnOk()
{
    const vimbrel::monitor::TypedValue typed = vimbrel::monitor::ReadTypedValue(m_edit->text().toStdString(), m_field);
    switch (typed.state) {
    case vimbrel::monitor::TypedValueState::Empty: return;
    case vimbrel::monitor::TypedValueState::HexWithoutMark:
        platform::Prompts().Show(vimbrel::monitor::kValueEntryHint);
        return;
    case vimbrel::monitor::TypedValueState::Refused:
        platform::Prompts().Show(vimbrel::monitor::ValueFieldRule(m_field));
        return;
    case vimbrel::monitor::TypedValueState::Accepted: break;
    }
    // Stored before accept, because the caller reads it as soon as exec returns.
    m_value = typed.bits;
    accept();
}

// Builds the window in dependency order: control bar, the lists, timers, then the saved settings
// and the first symbol fill, which needs the tables to exist. The CPU type is taken from the
// settings once, here, and shapes the watch list, the address list and the menus.
CCoffFrame::CCoffFrame(CMainFrame& frame, platform::Profile& profile, platform::Clock& clock, RegisterPortFactory ports,
                       std::function<void(const QString&)> openDocument, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_profile(profile), m_clock(clock), m_ports(std::move(ports)),
      m_openDocument(std::move(openDocument)), m_cpu(frame.State().GetSettings().cpuType), m_list(m_cpu)
{
    setObjectName(QStringLiteral("CCoffFrame"));
    setWindowTitle(QStringLiteral("Data Monitor"));
    m_placement.Load(m_profile, QStringLiteral("Coff"));
    m_placement.Offer(*this);

    auto* bar = new QWidget(this);
    m_bar = bar;
    bar->setObjectName(QStringLiteral("b107"));
    m_getData = new QCheckBox(QStringLiteral("GetData"), bar);
    m_getData->setObjectName(QStringLiteral("c1029"));
    m_periodEdit = new QLineEdit(QStringLiteral("500"), bar);
    m_periodEdit->setObjectName(QStringLiteral("c1034"));
    auto* stepper = new PeriodStepper(m_periodEdit, bar);
    stepper->setObjectName(QStringLiteral("c1033"));
    stepper->setRange(vimbrel::monitor::kMinPeriodMs, vimbrel::monitor::kMaxPeriodMs);
    stepper->setValue(500);
    stepper->setFixedWidth(18);
    // The arrows go through StepPeriod, so that a step and typed text end in the same SetPeriod.
    stepper->onStep = [this](bool up) { StepPeriod(up); };
    m_periodStep = stepper;
    m_lineLimit = new QLineEdit(bar);
    m_lineLimit->setObjectName(QStringLiteral("c1201"));
    m_saveStart = new QPushButton(QStringLiteral("Save Start"), bar);
    m_saveStart->setObjectName(QStringLiteral("c1205"));
    m_saveStart->setCheckable(true);
    m_saveStart->setAutoDefault(false);
    auto* open = new QPushButton(QStringLiteral("Open"), bar);
    open->setObjectName(QStringLiteral("c1203"));
    open->setAutoDefault(false);
    m_fileName = new QLineEdit(bar);
    m_fileName->setObjectName(QStringLiteral("c1200"));
    auto* browse = new QPushButton(QStringLiteral("..."), bar);
    browse->setObjectName(QStringLiteral("c1009"));
    browse->setAutoDefault(false);
    // A chosen path without a dot gets ".txt". The path is only put into the field; the file is
    // created when saving starts.
    connect(browse, &QPushButton::clicked, this, [this] {
        QString path =
            QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.TXT (*.txt *.TXT);;*.* (*)"));
        if (path.isEmpty())
            return;
        if (!path.contains(QLatin1Char('.')))
            path += QStringLiteral(".txt");
        m_fileName->setText(path);
    });
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_openDocument)
            m_openDocument(m_fileName->text());
    });
    // The bar wraps its controls into rows, label and field together, so that every text shows
    // whole in a narrow window; the file name takes the rest of its row.
    auto* barLayout = new FlowLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_getData);
    auto* periodLabel = new QLabel(QStringLiteral("Period(msec)"), bar);
    periodLabel->setObjectName(QStringLiteral("c1037"));
    m_periodEdit->setFixedWidth(m_periodEdit->fontMetrics().horizontalAdvance(QStringLiteral("10000")) + 16);
    barLayout->addWidget(Group({periodLabel, m_periodEdit, m_periodStep}, bar));
    m_lineLimit->setFixedWidth(m_lineLimit->fontMetrics().horizontalAdvance(QStringLiteral("10000")) + 16);
    barLayout->addWidget(Group({new QLabel(QStringLiteral("Num"), bar), m_lineLimit}, bar));
    barLayout->addWidget(m_saveStart);
    barLayout->addWidget(open);
    m_fileName->setMinimumWidth(m_fileName->fontMetrics().horizontalAdvance(QStringLiteral("Noname.txt")) + 16);
    QWidget* file = Group({m_fileName, browse}, bar, m_fileName);
    barLayout->addWidget(file);
    barLayout->SetStretching(file);
    // This box alone starts and stops the reading; the first show ticks it too. The timer it uses
    // is created further down, which works because nothing in this constructor toggles the box.
    connect(m_getData, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_refresh->start(m_period);
        else
            m_refresh->stop();
    });
    connect(m_periodEdit, &QLineEdit::editingFinished, this, &CCoffFrame::ApplyPeriodText);
    connect(m_saveStart, &QPushButton::clicked, this, &CCoffFrame::OnSaveStart);
    connect(m_fileName, &QLineEdit::editingFinished, this, [this] {
        if (!m_fileName->text().contains(QLatin1Char('.')))
            m_fileName->setText(m_fileName->text() + QStringLiteral(".txt"));
    });

    m_symbols = Table(QStringLiteral("c1051"),
                      {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Type"),
                       QStringLiteral("Storage Class"), QStringLiteral("Size Of Array")},
                      {100, 80, 60, 80, 80}, this);
    m_watch = Table(QStringLiteral("c1023"),
                    {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Type"), QStringLiteral("Address"),
                     QStringLiteral("Size of Array")},
                    {100, 100, 80, 80, 120}, this);
    connect(m_symbols, &QTableWidget::cellDoubleClicked, this, [this](int row) { AddSymbol(row); });
    connect(m_watch, &QTableWidget::cellDoubleClicked, this, [this](int row) { ToggleOrChange(row); });
    m_watch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_watch, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { WatchMenu(at); });
    m_watch->installEventFilter(this);
    // The header's column numbers are the ones WatchList::Sort expects, so the column order of
    // this table must not change without it.
    connect(m_watch->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_list.Sort(column);
        ShowWatchRows();
    });
    m_addresses = new CAddressListView(m_cpu, m_profile, this);
    // The address list knows neither the board nor the bar. It calls back here for writing a value
    // and for the commands at the end of its popup.
    m_addresses->changeData = [this] { ChangeAddressData(); };
    m_addresses->extendMenu = [this](QMenu& menu) { AddBarAndSaveCommands(menu); };
    auto* right = new QSplitter(Qt::Vertical, this);
    right->setObjectName(QStringLiteral("splitBar"));
    right->setHandleWidth(3);
    right->setChildrenCollapsible(false);
    right->addWidget(m_watch);
    right->addWidget(m_addresses);
    // The two lists share the height evenly until the bar is dragged.
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 1);
    m_split = right;
    m_symbols->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_symbols, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { SymbolMenu(at); });
    connect(m_symbols->horizontalHeader(), &QHeaderView::sectionClicked, this, &CCoffFrame::SortSymbols);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_symbols);
    splitter->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("timer1234"));
    connect(m_refresh, &QTimer::timeout, this, &CCoffFrame::Poll);
    // Logging has a timer of its own, so it goes on writing the last known values when GetData is
    // off.
    m_logTimer = new QTimer(this);
    m_logTimer->setObjectName(QStringLiteral("timer1111"));
    connect(m_logTimer, &QTimer::timeout, this, &CCoffFrame::LogTick);
    m_fileName->setText(m_profile.GetString(kSection, QStringLiteral("Coff_FileName"), QStringLiteral("Noname.txt")));
    m_lineLimit->setText(QString::number(m_profile.GetInt(kSection, QStringLiteral("LineNumber"), 30)));
    // The first fill is sorted by name; a later file is listed in its own order.
    RefreshSymbols();
    SortSymbols(0);
    // Every draw of the symbol list reconciles the watch list with it.
    m_symbols->installEventFilter(this);
}

// Clears the flag that a running Poll job holds a copy of; the job looks at it before each row and
// stops reading. The log is closed while the button and the timer still exist, since StopLog uses
// both and Qt deletes child widgets only after this body.
CCoffFrame::~CCoffFrame()
{
    *m_alive = false;
    StopLog();
    m_placement.Save(*this);
    m_profile.WriteString(kSection, QStringLiteral("Coff_FileName"), m_fileName->text());
    // A field without a number keeps what the profile had.
    if (const auto limit = vimbrel::monitor::ParseLineLimit(m_lineLimit->text().toStdString()))
        m_profile.WriteInt(kSection, QStringLiteral("LineNumber"), static_cast<int>(*limit));
}

// Compares the program's load count with the last one seen and returns at once when they agree, so
// frequent calls cost little. After a new load the symbol list is built again and the watch rows
// take the new addresses, or go when their symbol is gone.
void CCoffFrame::RefreshSymbols()
{
    // Only a new file refills the list and moves the watch rows.
    const int loads = m_frame.State().LoadCount();
    if (loads == m_loadsSeen)
        return;
    // Noted before the refill, so that a later call for the same load finds nothing to do.
    m_loadsSeen = loads;
    m_symbolRows = vimbrel::monitor::SymbolRows(m_frame.State().Symbols());
    ShowSymbolRows();
    if (!m_list.Rows().empty()) {
        m_list.Reconcile(m_symbolRows);
        ShowWatchRows();
    }
}

// Runs from the event loop after a paint of the symbol list. The queue flag is cleared first, so a
// paint that follows can queue another check. If the refill here causes that paint, the next check
// sees the same load count and does not refill again, which ends the chain.
void CCoffFrame::OnSymbolsDrawn()
{
    m_drawQueued = false;
    RefreshSymbols();
    if (!m_list.Rows().empty() && m_list.Reconcile(m_symbolRows))
        ShowWatchRows();
}

// Table row r shows m_symbolRows[r]. AddSymbol's bounds check relies on the two having the same
// length.
void CCoffFrame::ShowSymbolRows()
{
    m_symbols->setRowCount(static_cast<int>(m_symbolRows.size()));
    for (int r = 0; r < static_cast<int>(m_symbolRows.size()); ++r) {
        const vimbrel::monitor::SymbolRow& row = m_symbolRows[static_cast<std::size_t>(r)];
        SetRow(m_symbols, r,
               {QString::fromStdString(row.name), QString::fromStdString(row.address), QString::fromStdString(row.type),
                QString::fromStdString(row.storageClass), QString::fromStdString(row.arraySize)});
    }
}

// Sorts the data and then writes the table from it, so both keep the same order. The selection is
// dropped because it is bound to row numbers, which now stand for other symbols.
void CCoffFrame::SortSymbols(int column)
{
    vimbrel::monitor::SortSymbolRows(m_symbolRows, column);
    m_symbols->clearSelection();
    ShowSymbolRows();
}

void CCoffFrame::SymbolMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Variables List"));
    static const std::pair<int, const char*> kSorts[] = {
        {32813, "Sort by Name"}, {32814, "Sort by Address"}, {32815, "Sort by Type"}, {32816, "Sort by Storage Class"}};
    // The loop index is the sort column, so the entries of kSorts must stay in column order.
    // Sorting by array size, column 4, has no entry here and is reached through the header.
    for (int column = 0; column < 4; ++column) {
        QAction* action = menu.addAction(QString::fromLatin1(kSorts[column].second));
        action->setObjectName(QStringLiteral("a%1").arg(kSorts[column].first));
        connect(action, &QAction::triggered, this, [this, column] { SortSymbols(column); });
    }
    menu.addSeparator();
    QAction* bar = menu.addAction(QStringLiteral("도구 모음(&T)"));
    bar->setObjectName(QStringLiteral("a32849"));
    bar->setStatusTip(QStringLiteral("Show or hide CoffDialogBar"));
    bar->setToolTip(QStringLiteral("Toggle CoffDialogBar"));
    bar->setCheckable(true);
    // The menu is built on each request, so the check mark comes from the bar's present state.
    bar->setChecked(m_bar->isVisible());
    connect(bar, &QAction::triggered, this, [this] { m_bar->setVisible(!m_bar->isVisible()); });
    menu.exec(m_symbols->viewport()->mapToGlobal(at));
}

// Writes every watch row again from the list, the kept value text included. A sort or a deletion
// therefore shows each row's last value at once, without waiting for the next read.
void CCoffFrame::ShowWatchRows()
{
    m_watch->setRowCount(static_cast<int>(m_list.Rows().size()));
    for (int r = 0; r < static_cast<int>(m_list.Rows().size()); ++r) {
        const vimbrel::monitor::WatchRow& row = m_list.Rows()[static_cast<std::size_t>(r)];
        SetRow(m_watch, r,
               {QString::fromStdString(row.name), QString::fromStdString(row.value), QString::fromStdString(row.type),
                QString::fromStdString(row.address), QString::fromStdString(row.arraySize)});
    }
}

// The selection model gives rows in the order of selecting; sorting makes front() the topmost row
// and puts the log's columns in list order.
std::vector<std::size_t> CCoffFrame::SelectedWatchRows() const
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : m_watch->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Add refuses a name that already has a row. The search then goes on to further symbols of the
// same name, and the table is written again only after one was accepted.
void CCoffFrame::AddSymbol(int symbolRow)
{
    if (symbolRow < 0 || symbolRow >= static_cast<int>(m_symbolRows.size()))
        return;
    // The symbol list shows the table's own order: find the symbol by its name.
    const QString name = m_symbols->item(symbolRow, 0)->text();
    for (const vimbrel::monitor::SymbolRow& row : m_symbolRows)
        if (QString::fromStdString(row.name) == name && m_list.Add(row)) {
            ShowWatchRows();
            return;
        }
}

void CCoffFrame::SetDisplay(WatchDisplay display, const QString& typeText)
{
    // The display decides how a value is formatted and how many words are read, while the type
    // text is what the row shows in its Type column. Both are passed so that they agree.
    m_list.SetDisplay(SelectedWatchRows(), display, typeText.toStdString());
    ShowWatchRows();
}

// Handles a double click and the menu's Change Data. The array case is tried first: a row that
// expands or collapses is done, and only a plain variable or a single element goes on to value
// entry. When the board is busy or no port factory is set, nothing opens.
void CCoffFrame::ToggleOrChange(int watchRow)
{
    if (watchRow < 0)
        return;
    const auto row = static_cast<std::size_t>(watchRow);
    const vimbrel::monitor::WatchList::ArrayResult result = m_list.ToggleArray(row);
    if (result == vimbrel::monitor::WatchList::ArrayResult::TooMany) {
        platform::Prompts().Show("The watch list holds at most 200 rows.", platform::PromptIcon::Error);
        return;
    }
    if (result != vimbrel::monitor::WatchList::ArrayResult::NotArray) {
        ShowWatchRows();
        return;
    }
    if (!m_ports || m_frame.IsBoardBusy())
        return;
    // Name, address and display are copied into the call before the dialog opens. Timers keep
    // running under a modal dialog, so a refresh may move or remove this row while the user types.
    const vimbrel::monitor::WatchRow& watched = m_list.Rows()[row];
    // Variables live in data space.
    EnterValue(QString::fromStdString(watched.name), false, m_list.Address(row), watched.display, 1);
}

// Asks for a value and sends it to the board as a job. The words to write are worked out before
// the job starts, and the job holds copies only, so later changes to the lists cannot alter what
// is written or where. Cancelling the dialog writes nothing.
void CCoffFrame::EnterValue(const QString& name, bool addressMode, std::uint32_t address, WatchDisplay display,
                            int space)
{
    const vimbrel::monitor::ValueField field = vimbrel::monitor::RowField(m_cpu, display);
    CInputDataDlg dialog(field, name, this, addressMode);
    if (dialog.exec() != QDialog::Accepted || !dialog.Value())
        return;
    const vimbrel::monitor::BoardWord word = field.word;
    const std::vector<vimbrel::monitor::WordWrite> writes =
        vimbrel::monitor::ValueWrites(word, address, *dialog.Value());
    const bool c240 = m_cpu == vimbrel::CpuType::C240;
    const RegisterPortFactory ports = m_ports;
    m_frame.Board().Start([ports, writes, word, c240, space](vimbrel::BoardJobContext& context) {
        RegisterPort port = ports(context.Clock());
        // A C240 value of two words ends at a refused word: no half goes out after the other
        // failed. The C3x link confirms no write.
        const std::optional<std::size_t> failed =
            vimbrel::monitor::WriteInOrder(writes, [&](const vimbrel::monitor::WordWrite& write) {
                if (!c240) {
                    port.write(write.address, write.value);
                    return true;
                }
                // Not every port offers access by memory space. Without writeIn the plain write is
                // used and space has no effect.
                return port.writeIn ? port.writeIn(space, write.address, write.value)
                                    : port.write(write.address, write.value);
            });
        if (failed)
            context.Tell(vimbrel::monitor::WriteFailure(word, writes, *failed), platform::PromptIcon::Error);
    });
}

// ChangeTarget comes last in the condition because it fills address and display; it also refuses
// when the selection has no address to write to.
void CCoffFrame::ChangeAddressData()
{
    std::uint32_t address = 0;
    WatchDisplay display = WatchDisplay::Hex32;
    if (!m_ports || m_frame.IsBoardBusy() || !m_addresses->ChangeTarget(address, display))
        return;
    EnterValue(QString::fromStdString(m_addresses->Model().AddressText(address)), true, address, display,
               m_addresses->Space());
}

// One timer tick. It notes which rows are on screen, reads their words in a board job, and shows
// the values back in the window's own thread. A tick is skipped while the window is hidden or
// minimized, while the board is busy, or while the last pass has not reported back, so passes do
// not pile up on a slow link. New symbols are picked up even then, because that check comes first.
void CCoffFrame::Poll()
{
    RefreshSymbols();
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!isVisible() || (window && window->isMinimized()) || m_passPending || !m_ports || m_frame.IsBoardBusy())
        return;
    std::vector<std::size_t> rows;
    // rowAt gives -1 for an empty list; the loop below then has no rows to visit.
    const int first = std::max(0, m_watch->rowAt(0));
    const int height = m_watch->viewport()->height();
    for (int r = first; r < m_watch->rowCount(); ++r) {
        // Stops at the first row that does not fit whole. With rows of 30 pixels in a viewport of
        // 100, three rows are read and the fourth, cut off at the edge, is not.
        if (m_watch->visualRect(m_watch->model()->index(r, 0)).bottom() >= height)
            break;
        rows.push_back(static_cast<std::size_t>(r));
    }
    // What the job needs to know of a watch row, copied here so that the job does not touch m_list
    // while the user changes it.
    struct Read {
        std::uint32_t address;
        int words;
    };
    std::vector<Read> reads;
    for (const std::size_t r : rows)
        reads.push_back({m_list.Address(r), m_list.WordCount(r)});
    // The address list first, in its memory space (C240), then the watch list.
    const auto addressReads = m_addresses->PrepareReads();
    const int space = m_addresses->Space();
    QPointer<CCoffFrame> self(this);
    const RegisterPortFactory ports = m_ports;
    const auto alive = m_alive;
    platform::Clock* clock = &m_clock;
    // The job captures copies plus a guarded pointer to this frame. It uses the pointer only to
    // post the result, and checks the flag before each row, so that closing the window ends a long
    // pass early.
    const bool started = m_frame.Board().TryRun(this, [ports, clock, self, rows, reads, alive, addressReads, space] {
        using Values = std::vector<std::pair<std::int64_t, std::int64_t>>;
        Values values;
        Values addressValues;
        if (!*alive)
            return;
        RegisterPort port = ports(*clock);
        for (const auto& read : addressReads) {
            if (!*alive)
                return;
            // Address rows are read in the space chosen for that list when the port can do so.
            // Watch rows below use the plain read.
            const auto word = [&](std::uint32_t address) {
                return port.readIn ? port.readIn(space, address) : port.read(address);
            };
            const std::int64_t low = word(read.address);
            // A two-word value lies at the address and the one after it: 0x300 with two words
            // reads 0x300 and 0x301. A one-word row gets 0 as its high part.
            const std::int64_t high = read.words == 2 ? word(read.address + 1) : 0;
            addressValues.emplace_back(low, high);
        }
        for (const Read& read : reads) {
            if (!*alive)
                return;
            const std::int64_t low = port.read(read.address);
            const std::int64_t high = read.words == 2 ? port.read(read.address + 1) : 0;
            values.emplace_back(low, high);
        }
        // Queued, so the tables and the list are changed from the event loop and not from the job.
        // The guarded pointer is tested again on arrival, because the window may close between
        // posting and delivery.
        QMetaObject::invokeMethod(
            self.data(),
            [self, rows, values, addressReads, addressValues, space] {
                if (!self)
                    return;
                // Cleared on delivery and not at the end of the reading, so the next pass starts
                // only after these values have been shown.
                self->m_passPending = false;
                self->m_addresses->Apply(addressReads, addressValues, space);
                auto& list = self->m_list.Rows();
                for (std::size_t i = 0; i < rows.size() && i < values.size(); ++i) {
                    // The list may have become shorter while the pass was under way.
                    if (rows[i] >= list.size())
                        continue;
                    vimbrel::monitor::WatchRow& row = list[rows[i]];
                    // The text is kept in the row besides being shown, because LogTick and
                    // ShowWatchRows take it from there.
                    row.value =
                        vimbrel::monitor::FormatWatchValue(self->m_cpu, row.display, values[i].first, values[i].second);
                    if (QTableWidgetItem* item = self->m_watch->item(static_cast<int>(rows[i]), 1))
                        item->setText(QString::fromStdString(row.value));
                }
            },
            Qt::QueuedConnection);
    });
    // Set only when the job was taken; otherwise nothing would clear it and polling would stop for
    // good. Setting it after the call is early enough, since the queued result cannot arrive
    // before this function has returned to the event loop.
    if (started)
        m_passPending = true;
}

// Runs when editing of the field ends. Without a period from the helper the present one stays in
// force.
void CCoffFrame::ApplyPeriodText()
{
    if (const std::optional<int> period = TakeTypedPeriod(*m_periodEdit, *m_periodStep, m_period))
        SetPeriod(*period);
}

void CCoffFrame::StepPeriod(bool up)
{
    if (const std::optional<int> period = StepTypedPeriod(*m_periodEdit, *m_periodStep, m_period, up))
        SetPeriod(*period);
}

// Restarting the timer makes the new period count from now; with GetData off it is only
// remembered. A log that is running keeps the period it was started with, because its timer takes
// m_period in OnSaveStart.
void CCoffFrame::SetPeriod(int period)
{
    m_period = period;
    if (m_getData->isChecked())
        m_refresh->start(m_period);
}

// Starts or stops the log from the Save Start button; pressed is the button's state after the
// click. To start, the line limit, the selection and the file are checked in turn, and the first
// failure shows a message and lets the button up again. The timer starts last, once the header is
// in the file.
void CCoffFrame::OnSaveStart(bool pressed)
{
    if (!pressed) {
        if (!m_log.Running()) {
            platform::Prompts().Show("Can't Close File!!!", platform::PromptIcon::Error);
            return;
        }
        StopLog();
        return;
    }
    // The click has already put the button down, so each refusal has to undo that. setChecked does
    // not emit clicked, so this does not call the handler again.
    const auto release = [this] {
        m_saveStart->setChecked(false);
        m_saveStart->setText(QStringLiteral("OFF"));
    };
    const std::optional<std::int64_t> typed = vimbrel::monitor::ParseLineLimit(m_lineLimit->text().toStdString());
    if (!typed) {
        platform::Prompts().Show(vimbrel::monitor::kLineLimitRule, platform::PromptIcon::Error);
        release();
        return;
    }
    const std::int64_t limit = *typed;
    // Compared as a 64-bit number before the cast to int further down, so a very large typed value
    // is refused and not cut to a small one.
    if (limit > vimbrel::monitor::MonitorLog::kMaxLines) {
        platform::Prompts().Show(" Save Item of Line Number is non over 10000 .", platform::PromptIcon::Error);
        release();
        return;
    }
    // Names are kept instead of row numbers, so sorting or deleting rows later does not mix up the
    // columns.
    std::vector<std::string> names;
    for (const std::size_t r : SelectedWatchRows())
        names.push_back(m_list.Rows()[r].name);
    if (names.empty()) {
        platform::Prompts().Show("Select Save Item.", platform::PromptIcon::Error);
        release();
        return;
    }
    QString path = m_fileName->text();
    if (!path.contains(QLatin1Char('.')))
        path += QStringLiteral(".txt");
    // The log is started before the file is created, because the header is asked of the started
    // log. If the file then fails, both are closed again below.
    m_log.Start(names, static_cast<int>(limit));
    platform::FileError error = m_logFile.CreateEmpty(path.toStdString());
    // Skipped when the file could not be created, so error keeps the first failure and one message
    // covers both steps.
    if (!error)
        error = m_logFile.Append(AsBytes(m_log.Header() + "\r\n"));
    if (error) {
        m_logFile.Close();
        m_log.Stop();
        // the system's reason (a full disk, no right to write) on a line of its own
        platform::Prompts().Show("Can't Create File!!!\n" + error.Text(), platform::PromptIcon::Error);
        release();
        return;
    }
    m_saveStart->setText(QStringLiteral("ON"));
    m_logTimer->start(m_period);
}

// Writes one line from the values last shown. A tick that meets a busy board writes nothing, so
// the spacing between lines can exceed the period.
void CCoffFrame::LogTick()
{
    if (!m_log.Running() || m_frame.IsBoardBusy())
        return;
    const platform::LocalTime local = platform::LocalNow(m_clock);
    // The logged rows' latest values, found by name: rows may have moved since the start.
    std::vector<std::string> values;
    // One text is added for each logged name, an empty one when its row has left the list, so the
    // values stay under their headings.
    for (const std::string& name : m_log.Names()) {
        std::string value;
        for (const vimbrel::monitor::WatchRow& row : m_list.Rows())
            if (row.name == name) {
                value = row.value;
                break;
            }
        values.push_back(value);
    }
    // The line gets the local time for its stamp and the monotonic clock's time beside it. No row
    // in return means the log has ended, and the file is closed.
    const auto row = m_log.Row({local.month, local.day, local.hour, local.minute, local.second, local.millisecond},
                               std::chrono::steady_clock::time_point(m_clock.Now()), values);
    if (!row) {
        StopLog();
        return;
    }
    // While a log runs, the button's text is the number of lines so far.
    m_saveStart->setText(QString::number(m_log.LineCount()));
    // The rows before stay whole on the disk; logging does not go on without its file.
    if (const platform::FileError error = m_logFile.Append(AsBytes(*row))) {
        // Stopped before the message is shown, so that the timer cannot try the same file again
        // while the message is open.
        StopLog();
        platform::Prompts().Show("Can't Write File!!! Logging stopped.\n" + error.Text(), platform::PromptIcon::Error);
    }
}

// Ends a log from whatever state it is in: the button, the end of the log, a failed write or the
// destructor, where often none is running. The button is put back too, so it agrees with m_log
// afterwards.
void CCoffFrame::StopLog()
{
    m_logTimer->stop();
    m_logFile.Close();
    m_log.Stop();
    m_saveStart->setChecked(false);
    m_saveStart->setText(QStringLiteral("OFF"));
}

// Checks for new symbols on each show, but starts the sampling on the first one only, so a user
// who has switched GetData off does not find it on again after hiding the window. Without a port
// factory the box stays unticked.
void CCoffFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshSymbols();
    if (!m_firstShow)
        return;
    // Cleared before the paths that return early, so each of them uses up the first show.
    m_firstShow = false;
    if (!m_ports)
        return;
    // A C240 board samples without a link test.
    if (m_cpu == vimbrel::CpuType::C240) {
        m_getData->setChecked(true);
        return;
    }
    QPointer<CCoffFrame> self(this);
    const RegisterPortFactory ports = m_ports;
    platform::Clock* clock = &m_clock;
    // Sampling starts when the board answers; a failed test says nothing here.
    const bool started = m_frame.Board().TryRun(this, [ports, clock, self] {
        const bool ok = ports(*clock).test();
        // Ticking the box starts a timer of this window, so it is left to the event loop. By then
        // the window may be gone, hence the test of the guarded pointer.
        QMetaObject::invokeMethod(
            self.data(),
            [self, ok] {
                if (self && ok)
                    self->m_getData->setChecked(true);
            },
            Qt::QueuedConnection);
    });
    // The board is busy (a command or the status poll): sampling starts now and
    // skips its turns until the board is free.
    if (!started)
        m_getData->setChecked(true);
}

void CCoffFrame::hideEvent(QHideEvent* event)
{
    m_placement.Remember(*this);
    QWidget::hideEvent(event);
}

// Watches two children. A paint of the symbol list queues one check, and further paints before it
// runs add none; the paint itself is passed on. Delete in the watch list removes the selected rows
// and is consumed.
bool CCoffFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_symbols && event->type() == QEvent::Paint && !m_drawQueued) {
        // After the paint: the lists do not change while they are drawn.
        m_drawQueued = true;
        QMetaObject::invokeMethod(this, &CCoffFrame::OnSymbolsDrawn, Qt::QueuedConnection);
    }
    if (watched == m_watch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CCoffFrame::DeleteSelected()
{
    m_list.Delete(SelectedWatchRows());
    // The selection is bound to row numbers and would otherwise stay on rows that moved up.
    m_watch->clearSelection();
    ShowWatchRows();
}

void CCoffFrame::DeleteAll()
{
    m_list.Clear();
    ShowWatchRows();
}

// Builds the watch list's popup for the present CPU. The entries act on the selection at the time
// they are chosen; Change Data takes the topmost selected row and does nothing without one.
void CCoffFrame::WatchMenu(const QPoint& at)
{
    const bool c3x = m_cpu != vimbrel::CpuType::C240;
    QMenu menu(this);
    menu.setObjectName(c3x ? QStringLiteral("Variables Value") : QStringLiteral("Variables Value240"));
    const auto add = [&menu](int id, const QString& text) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QStringLiteral("a%1").arg(id));
        return action;
    };
    QObject::connect(add(32788, QStringLiteral("Delete")), &QAction::triggered, this, &CCoffFrame::DeleteSelected);
    QObject::connect(add(32789, QStringLiteral("Delete All")), &QAction::triggered, this, &CCoffFrame::DeleteAll);
    QObject::connect(add(32790, QStringLiteral("Change Data")), &QAction::triggered, this, [this] {
        const std::vector<std::size_t> rows = SelectedWatchRows();
        if (!rows.empty())
            ToggleOrChange(static_cast<int>(rows.front()));
    });
    menu.addSeparator();
    // One display command: its id, its label, and the display with the type text that goes into
    // the row.
    struct Type {
        int id;
        const char* text;
        WatchDisplay display;
        const char* typeText;
    };
    static const Type kC3x[] = {{32812, "Float        Point", WatchDisplay::Float, "float"},
                                {32809, "Signed     Integer", WatchDisplay::Int32, "int"},
                                {32810, "Unsigned Integer", WatchDisplay::UInt32, "u_int"},
                                {32811, "Hex         Decimal", WatchDisplay::Hex32, "hex"}};
    // The same type text stands for different widths on the two CPUs: "int" is 32 bits on a C3x
    // and 16 bits here, where the 32-bit form is "l_int". The tables must therefore not be merged
    // by text.
    static const Type kC240[] = {{32945, "Float        Point   (32bit)", WatchDisplay::Float, "float"},
                                 {32946, "Signed     Integer (32bit)", WatchDisplay::Int32, "l_int"},
                                 {32942, "Signed     Integer (16bit)", WatchDisplay::Int16, "int"},
                                 {32947, "Unsigned Integer (32bit)", WatchDisplay::UInt32, "u_l_int"},
                                 {32943, "Unsigned Integer (16bit)", WatchDisplay::UInt16, "u_int"},
                                 {32948, "Hex         Decimal(32bit)", WatchDisplay::Hex32, "l_hex"},
                                 {32944, "Hex         Decimal(16bit)", WatchDisplay::Hex16, "hex"}};
    // Generic because the two tables differ in length, 4 and 7 entries, and so in array type. Each
    // entry is captured by value for the time after the loop.
    const auto addTypes = [&](const auto& types) {
        for (const Type& type : types)
            QObject::connect(add(type.id, QString::fromLatin1(type.text)), &QAction::triggered, this,
                             [this, type] { SetDisplay(type.display, QString::fromLatin1(type.typeText)); });
    };
    if (c3x)
        addTypes(kC3x);
    else
        addTypes(kC240);
    AddBarAndSaveCommands(menu);
    menu.exec(m_watch->viewport()->mapToGlobal(at));
}

// Adds the closing commands shared by the watch popup and, through extendMenu, the address popup.
// The save command appears only when memorySave is set, and its object name depends on the CPU.
void CCoffFrame::AddBarAndSaveCommands(QMenu& menu)
{
    const bool c3x = m_cpu != vimbrel::CpuType::C240;
    menu.addSeparator();
    QAction* bar = menu.addAction(QStringLiteral("도구 모음(&T)"));
    bar->setObjectName(QStringLiteral("a32849"));
    bar->setStatusTip(QStringLiteral("Show or hide CoffDialogBar"));
    bar->setToolTip(QStringLiteral("Toggle CoffDialogBar"));
    bar->setCheckable(true);
    bar->setChecked(m_bar->isVisible());
    QObject::connect(bar, &QAction::triggered, this, [this] { m_bar->setVisible(!m_bar->isVisible()); });
    if (!memorySave)
        return;
    QAction* save = menu.addAction(QStringLiteral("Dsp Memory Data Save "));
    save->setObjectName(c3x ? QStringLiteral("a32933") : QStringLiteral("a32932"));
    QObject::connect(save, &QAction::triggered, this, [this] { memorySave(); });
}
