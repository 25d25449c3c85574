/*
 * Shows DSP memory words in a table, either at addresses the user typed or as one run of
 * consecutive words. The model holds addresses, display types and mode, while the widget turns
 * them into rows. A refresh pass calls PrepareReads, has the board read what it returns, and gives
 * the results to Apply, which writes the cells. User edits take the opposite way: cell text goes
 * through itemChanged and SetAddressText into the model, and the rows are then written again from
 * it. The flag m_filling separates the two directions, so that text written by the program is not
 * taken for typing.
 */
#include "vimbrel/monitor/widgets/CAddressListView.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <array>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/monitor/widgets/CJumpAddressDlg.h"
#include "vimbrel/shell/widgets/ListColumns.h"
#include "vimbrel/views/core/Disassembler.h"

using vimbrel::monitor::AddressList;
using vimbrel::monitor::WatchDisplay;

namespace {

const QString kSection = QString::fromLatin1(AddressList::kSection);

// Typing an address: Escape ends the edit as Enter does and keeps the text typed so far.
class AddressDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base delegate closes the editor on Escape without committing, which would drop the typed
    // text. The commit must come before the close, because the view reads the text out of the
    // editor and closing gives the editor up. Returning true keeps the base from handling the same
    // key again.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

// The model is loaded before any widget is made, because SetColumns and LayOutRows at the end take
// the mode, the columns and the row count from it. The profile is held by reference and written
// again in the destructor, so it must outlive this view.
CAddressListView::CAddressListView(vimbrel::CpuType cpu, platform::Profile& profile, QWidget* parent)
    : QWidget(parent), m_cpu(cpu), m_profile(profile), m_model(cpu)
{
    setObjectName(QStringLiteral("CAddressListView"));
    m_model.Load([this](const std::string& key) { return m_profile.GetInt(kSection, QString::fromStdString(key), 0); });
    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("c1049"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->verticalHeader()->setVisible(false);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The address is typed into the label (F2 or a click on a selected row).
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->setItemDelegateForColumn(0, new AddressDelegate(m_list));
    m_list->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        FillMenu(menu);
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (changeData)
            changeData();
    });
    // Fires for text set by the program as well as by the user. Only a change in column 0 made
    // outside a fill counts as a typed address.
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != 0)
            return;
        SetAddressText(item->row(), item->text());
    });
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("c1027"));
    m_scroll->setRange(0, static_cast<int>(m_model.Highest()));
    m_scroll->setValue(1);
    m_scroll->setFixedWidth(16);
    // actionTriggered comes from user actions on the bar and not from setValue, so PrepareReads
    // and GoToAddress can place the bar without starting another scroll.
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CAddressListView::OnScroll);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_scroll);
    SetColumns();
    LayOutRows(m_model.Count() + 1);
}

CAddressListView::~CAddressListView()
{
    m_model.Save([this](const std::string& key, int value) {
        m_profile.WriteInt(kSection, QString::fromStdString(key), value);
    });
}

// The column order here must match the running column index in Apply. A C3x with disassembly on
// has Address, Value, Type, Disassem in discrete mode, so Disassem is column 3; in continuous mode
// Type is left out and Disassem is column 2. A C240 has MemType as column 3 in discrete mode and
// no Disassem column.
void CAddressListView::SetColumns()
{
    const bool c240 = m_cpu == vimbrel::CpuType::C240;
    QStringList headers{QStringLiteral("Address"), QStringLiteral("Value")};
    QList<int> widths{100, 100};
    if (!m_model.Continuous()) {
        headers << QStringLiteral("Type");
        widths << 70;
        if (c240) {
            headers << QStringLiteral("MemType");
            widths << 100;
        }
    }
    if (m_model.Disassemble() && !c240) {
        headers << QStringLiteral("Disassem");
        widths << 300;
    }
    m_filling = true;
    m_list->setColumnCount(static_cast<int>(headers.size()));
    m_list->setHorizontalHeaderLabels(headers);
    SetColumnWidths(*m_list, widths);
    m_filling = false;
    m_scroll->setVisible(m_model.Continuous());
}

// Returns the cell's item and creates it on first use, so callers need no null check as long as
// the row and column exist. The edit flag is decided once, at creation, from the mode of that
// moment. A change of mode must therefore throw the items away, as ToggleMode does.
QTableWidgetItem* CAddressListView::Cell(int row, int column)
{
    QTableWidgetItem* item = m_list->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // Only the address takes typing, and only in discrete mode.
        if (column != 0 || m_model.Continuous())
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_list->setItem(row, column, item);
    }
    return item;
}

// Does nothing when the count already fits, so calling it on every pass is cheap. Rows that stay
// keep their texts; new ones get blank cells. m_filling is a plain flag and not a counter: it is
// false when this returns, so a caller that goes on writing cells has to set it again afterwards.
void CAddressListView::LayOutRows(int rows)
{
    m_filling = true;
    if (m_list->rowCount() != rows) {
        m_list->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < m_list->columnCount(); ++c)
                Cell(r, c);
    }
    m_filling = false;
}

// Counts whole rows only: a viewport of 305 pixels with rows of 30 gives 10. The inner max guards
// the division against a row height of 0, and the outer one gives a page of 1 before the widget
// has any height.
int CAddressListView::RowsPerPage() const
{
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    return std::max(1, m_list->viewport()->height() / std::max(1, rowHeight));
}

void CAddressListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the continuous run depends on the height. In discrete mode the row count follows the
    // saved addresses.
    if (m_model.Continuous())
        LayOutRows(RowsPerPage());
}

// First half of a pass. The table gets its rows before the reads are returned, because Apply skips
// a read whose row does not exist. In continuous mode the bar is also set to the start the model
// gives for this page size, so bar and rows agree after a resize.
std::vector<AddressList::RowRead> CAddressListView::PrepareReads()
{
    const int perPage = RowsPerPage();
    if (m_model.Continuous()) {
        LayOutRows(perPage);
        m_scroll->setValue(static_cast<int>(m_model.ClampedStart(perPage)));
        return m_model.ContinuousReads(perPage);
    }
    // The saved addresses and one empty row after them.
    LayOutRows(m_model.Count() + 1);
    // rowAt gives -1 when no row lies at the top edge; reading then begins at row 0.
    return m_model.DiscreteReads(std::max(0, m_list->rowAt(0)), perPage);
}

// Second half of a pass: values[i] belongs to reads[i], and the shorter list ends the loop. The
// caller passes the memory space the words were read in, so the MemType text tells where the
// values came from even if the setting has changed since.
void CAddressListView::Apply(const std::vector<AddressList::RowRead>& reads,
                             const std::vector<std::pair<std::int64_t, std::int64_t>>& values, int space)
{
    const bool c240 = m_cpu == vimbrel::CpuType::C240;
    const bool continuous = m_model.Continuous();
    m_filling = true;
    for (std::size_t i = 0; i < reads.size() && i < values.size(); ++i) {
        const AddressList::RowRead& read = reads[i];
        // The values arrive some time after PrepareReads, and rows may have been deleted in
        // between.
        if (read.row >= m_list->rowCount())
            continue;
        Cell(read.row, 0)->setText(QString::fromStdString(m_model.AddressText(read.address)));
        Cell(read.row, 1)
            ->setText(QString::fromStdString(
                vimbrel::monitor::FormatWatchValue(m_cpu, read.display, values[i].first, values[i].second)));
        // Counts past the columns that this mode and CPU really have, so that the disassembly
        // lands behind Type when there is one and directly behind Value when there is none.
        int column = 2;
        if (!continuous) {
            Cell(read.row, column++)->setText(QString::fromLatin1(AddressList::TypeText(read.display)));
            if (c240) {
                // The empty row after the saved addresses has no entry to mark.
                if (read.row < m_model.Count())
                    m_model.MarkRead(read.row);
                Cell(read.row, column++)->setText(QString::fromLatin1(AddressList::SpaceText(space)));
            }
        }
        if (!c240 && m_model.Disassemble() && column < m_list->columnCount()) {
            const auto word = static_cast<std::uint32_t>(values[i].first);
            // The disassembler takes bytes, lowest first: the word 0x12345678 is passed as 78 56
            // 34 12.
            const std::array<std::uint8_t, 4> bytes{
                static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
            std::string line;
            vimbrel::views::CDisassembler::DisassembleC3x(bytes, 0, line);
            Cell(read.row, column)->setText(QString::fromStdString(line));
        }
    }
    m_filling = false;
}

// Takes typed text for a row, or for the whole selection, and then writes the address column again
// from the model. That last step runs for a refused text too, which is how the refused typing
// disappears from the cell. Blank text and continuous mode change no entry.
void CAddressListView::SetAddressText(int row, const QString& text)
{
    if (m_model.Continuous() || text.trimmed().isEmpty())
        return;
    // A refused text leaves every row as it was; the rows show their addresses again below.
    const bool readable = m_model.ReadAddress(text.toStdString()).has_value();
    if (!readable)
        platform::Prompts().Show(m_model.AddressRule());
    // Every selected row takes the typed address, the edited one too.
    std::vector<int> rows{row};
    // The edited row need not be part of the selection, so it is put in first and skipped here to
    // avoid taking it twice. The selection model gives rows in the order of selecting; the sort
    // below makes the model see them from top to bottom.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        if (index.row() != row)
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    if (readable)
        for (const int r : rows)
            m_model.SetAddressText(r, text.toStdString());
    LayOutRows(m_model.Count() + 1);
    // Set again because LayOutRows has just cleared it. Without it each setText would come back
    // here as a typed address.
    m_filling = true;
    for (int r = 0; r < m_model.Count(); ++r)
        Cell(r, 0)->setText(QString::fromStdString(m_model.AddressText(m_model.EntryAddress(r))));
    // The row after the last entry may still hold a text that was refused, or that has become an
    // entry further up.
    Cell(m_model.Count(), 0)->setText(QString());
    m_filling = false;
}

// Removes the selected entries and builds the table anew. Dropping every row first matters: kept
// cells would show the value of a deleted address beside the address that moved up into its row.
// The Value cells stay blank until the next Apply.
void CAddressListView::DeleteSelected()
{
    if (m_model.Continuous())
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    m_model.Delete(rows);
    m_list->clearSelection();
    m_filling = true;
    m_list->setRowCount(0);
    m_filling = false;
    LayOutRows(m_model.Count() + 1);
    m_filling = true;
    for (int r = 0; r < m_model.Count(); ++r) {
        Cell(r, 0)->setText(QString::fromStdString(m_model.AddressText(m_model.EntryAddress(r))));
        // Column 2 is Type here, because this code is reached only in discrete mode.
        Cell(r, 2)->setText(QString::fromLatin1(AddressList::TypeText(m_model.EntryDisplay(r))));
    }
    m_filling = false;
}

// Delete is consumed in both modes, though DeleteSelected changes nothing in continuous mode. A
// wheel event is one line step whatever the size of its delta, and takes the same path as the
// bar's arrows.
bool CAddressListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::Wheel && m_model.Continuous()) {
        OnScroll(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                        : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The order counts. The model changes first, since the other steps ask it for the mode. The rows
// are emptied next, because Cell fixed their edit flags for the old mode. The columns are set
// before the rows, because LayOutRows creates cells for the columns it finds.
void CAddressListView::ToggleMode()
{
    m_model.ToggleMode();
    m_filling = true;
    m_list->setRowCount(0);
    m_filling = false;
    SetColumns();
    LayOutRows(m_model.Continuous() ? RowsPerPage() : m_model.Count() + 1);
    if (!m_model.Continuous())
        for (int r = 0; r < m_model.Count(); ++r)
            Cell(r, 0)->setText(QString::fromStdString(m_model.AddressText(m_model.EntryAddress(r))));
}

void CAddressListView::ToggleDisassemble()
{
    m_model.ToggleDisassemble();
    // A C240 shows no Disassem column, so its table stays as it is.
    if (m_cpu == vimbrel::CpuType::C240)
        return;
    SetColumns();
    // The row count has not changed, so LayOutRows would create nothing; the cells of a new column
    // are made here.
    for (int r = 0; r < m_list->rowCount(); ++r)
        for (int c = 0; c < m_list->columnCount(); ++c)
            Cell(r, c);
}

// Turns a slider action into the model's scroll code and shows the start the model answers with.
// Jumps to either end count as thumb moves, and actions without a match go through as Other. Both
// the scroll bar and the wheel filter come here.
void CAddressListView::OnScroll(int action)
{
    if (!m_model.Continuous())
        return;
    using Scroll = AddressList::Scroll;
    Scroll code = Scroll::Other;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = Scroll::LineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = Scroll::LineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = Scroll::PageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = Scroll::PageDown; break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: code = Scroll::Thumb; break;
    default: break;
    }
    const int perPage = RowsPerPage();
    // While actionTriggered is handled, sliderPosition already holds the position the action asks
    // for and value still the old one. Replacing sliderPosition below therefore decides where the
    // bar ends up.
    const std::int64_t start = m_model.ScrollBy(code, perPage, m_scroll->sliderPosition());
    // The bar shows the start; a drag must not fight it while it moves.
    QSignalBlocker block(m_scroll);
    m_scroll->setSliderPosition(static_cast<int>(start));
}

void CAddressListView::GoToAddress()
{
    if (!m_model.Continuous())
        return;
    CJumpAddressDlg dialog(this);
    dialog.SetAddressShift(0);
    if (dialog.exec() != QDialog::Accepted || !dialog.HasValue())
        return;
    m_scroll->setValue(static_cast<int>(m_model.GoTo(dialog.Value(), RowsPerPage())));
}

// Asks for one address and gives it to the topmost selected row.
void CAddressListView::ChangeAddress()
{
    if (m_model.Continuous())
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    int row = selected.first().row();
    for (const QModelIndex& index : selected)
        row = std::min(row, index.row());
    CJumpAddressDlg dialog(this);
    dialog.SetAddressShift(0);
    if (dialog.exec() != QDialog::Accepted || !dialog.HasValue())
        return;
    // SetAddressText writes to every selected row, so the selection is cleared to change just this
    // one; the row was worked out before for that reason. The number goes in as upper-case hex
    // digits without a prefix: 32939 becomes "80AB".
    m_list->clearSelection();
    SetAddressText(row, QString::number(dialog.Value(), 16).toUpper());
}

// Changes the model only. The cells show the new type and format when the next Apply writes them.
void CAddressListView::SetDisplay(WatchDisplay display)
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    m_model.SetDisplay(rows, display);
}

void CAddressListView::SetSpace(int space) { m_model.SetSpace(space); }

// Gives the place Change Data writes to. When it returns false, address and display are left as
// the caller set them.
bool CAddressListView::ChangeTarget(std::uint32_t& address, WatchDisplay& display) const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty() || m_model.Continuous()) {
        if (!m_model.Continuous() && selected.isEmpty())
            return false;
        // The first selected run row, else the start.
        std::int64_t at = m_model.Start();
        if (!selected.isEmpty()) {
            int row = selected.first().row();
            for (const QModelIndex& index : selected)
                row = std::min(row, index.row());
            // Rows of the run lie Step() words apart: with a start of 0x100 and a step of 2, row 3
            // is at 0x106. The mask below keeps the result from exceeding Highest().
            at += static_cast<std::int64_t>(m_model.Step()) * row;
        }
        address = static_cast<std::uint32_t>(at) & m_model.Highest();
        display = m_model.ContinuousDisplay();
        return true;
    }
    int row = selected.first().row();
    for (const QModelIndex& index : selected)
        row = std::min(row, index.row());
    // The empty last row can be selected but has no address.
    if (row >= m_model.Count())
        return false;
    address = m_model.EntryAddress(row);
    display = m_model.EntryDisplay(row);
    return true;
}

// Builds the popup for the present CPU and mode. It is filled anew for each use, so the enabled
// and checked states are read here and need no later update. The object names carry the command
// ids.
void CAddressListView::FillMenu(QMenu& menu)
{
    const bool c240 = m_cpu == vimbrel::CpuType::C240;
    const bool continuous = m_model.Continuous();
    menu.setObjectName(c240 ? QStringLiteral("Group Display240") : QStringLiteral("Group Display"));
    const auto add = [&menu](int id, const QString& text) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QStringLiteral("a%1").arg(id));
        return action;
    };
    connect(add(32909,
                continuous ? QStringLiteral("Change To Discrete Mode") : QStringLiteral("Change To Continuous Mode")),
            &QAction::triggered, this, &CAddressListView::ToggleMode);
    QAction* go = add(32779, QStringLiteral("Go  To  Address"));
    go->setEnabled(continuous);
    connect(go, &QAction::triggered, this, &CAddressListView::GoToAddress);
    QAction* change = add(32911, QStringLiteral("Change Address"));
    change->setEnabled(!continuous);
    connect(change, &QAction::triggered, this, &CAddressListView::ChangeAddress);
    connect(add(32780, QStringLiteral("Change Data")), &QAction::triggered, this, [this] {
        if (changeData)
            changeData();
    });
    menu.addSeparator();
    // One display command with its label for either CPU. The 16-bit table leaves the C3x label
    // empty, because only the C240 branch uses that table.
    struct Type {
        int id;
        const char* c3x;
        const char* c240;
        WatchDisplay display;
    };
    static const Type kTypes[] = {
        {32782, "Float        Point", "Float        Point    (32bit)", WatchDisplay::Float},
        {32781, "Signed     Integer", "Signed     Integer  (32bit)", WatchDisplay::Int32},
        {32783, "Unsigned Integer", "Unsigned Integer  (32bit)", WatchDisplay::UInt32},
        {32786, "Hex         Decimal", "Hex         Decimal (32bit)", WatchDisplay::Hex32},
    };
    for (const Type& type : kTypes)
        connect(add(type.id, QString::fromLatin1(c240 ? type.c240 : type.c3x)), &QAction::triggered, this,
                [this, type] { SetDisplay(type.display); });
    if (c240) {
        static const Type kShort[] = {
            {32939, "", "Signed     Integer  (16bit)", WatchDisplay::Int16},
            {32940, "", "Unsigned Integer  (16bit)", WatchDisplay::UInt16},
            {32941, "", "Hex         Decimal (16bit)", WatchDisplay::Hex16},
        };
        for (const Type& type : kShort)
            connect(add(type.id, QString::fromLatin1(type.c240)), &QAction::triggered, this,
                    [this, type] { SetDisplay(type.display); });
        menu.addSeparator();
        const std::array<std::pair<int, const char*>, 3> spaces{
            {{32929, "Change To PS"}, {32928, "Change To DS"}, {32930, "Change To IS"}}};
        // The loop index is itself the space code given to SetSpace, so the order of the array
        // matters: 0 is PS, 1 is DS and 2 is IS. It is captured by value, since the loop has ended
        // by the time an action fires.
        for (int space = 0; space < 3; ++space) {
            QAction* action = add(spaces[static_cast<std::size_t>(space)].first,
                                  QString::fromLatin1(spaces[static_cast<std::size_t>(space)].second));
            action->setCheckable(true);
            action->setChecked(continuous && m_model.Space() == space);
            connect(action, &QAction::triggered, this, [this, space] { SetSpace(space); });
        }
    }
    menu.addSeparator();
    QAction* disassemble = add(32835, QStringLiteral("Disassemble"));
    disassemble->setEnabled(!c240);
    connect(disassemble, &QAction::triggered, this, &CAddressListView::ToggleDisassemble);
    if (extendMenu)
        extendMenu(menu);
}
