/*
 * Lists the peripheral registers of one CPU type, refreshes the visible rows on a timer and writes
 * a single register through a small input dialog. Board access runs as jobs on the board thread; a
 * polling or test job works on copies and posts its result back to the window's thread, where the
 * widgets are changed. A list row, its register table entry and its display type share one index,
 * so the rows must stay in table order. Ticking "Get Data" or the first show leads to the link
 * test, or straight to the timer on a C240.
 */
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/PeriodStepper.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/ListColumns.h"
#include "vimbrel/shell/widgets/UpperCaseEdit.h"
#include "vimbrel/shell/widgets/WindowPlacement.h"

using vimbrel::monitor::RegisterDisplay;

namespace {

const QString kSection = QStringLiteral("Configuration");

} // namespace

CDataInputDlg::CDataInputDlg(vimbrel::monitor::ValueField field, const QString& name, QWidget* parent)
    : QDialog(parent), m_field(field)
{
    setObjectName(QStringLiteral("d191"));
    setWindowTitle(QStringLiteral("Data Input"));
    auto* nameEdit = UpperCaseEdit(QStringLiteral("c1166"), this);
    nameEdit->setText(name);
    nameEdit->setEnabled(false);
    // The register's name shows whole.
    nameEdit->setMinimumWidth(nameEdit->fontMetrics().horizontalAdvance(name) + 16);
    m_edit = UpperCaseEdit(QStringLiteral("c1167"), this);
    // The filter lets the dialog see the edit lose the keyboard, which is when a typed value is
    // first checked.
    m_edit->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1168"));
    // The user opened this dialog on one register to write the value typed: Enter
    // confirms it, and OK reads the text first.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CDataInputDlg::OnOk);
    connect(cancel, &QPushButton::clicked, this, &CDataInputDlg::reject);
    auto* grid = new QVBoxLayout(this);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Variable Name:"), this));
    row1->addWidget(nameEdit);
    row1->addWidget(ok);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Data Input [Hex] :"), this));
    row2->addWidget(m_edit);
    row2->addWidget(cancel);
    grid->addLayout(row1);
    grid->addLayout(row2);
}

// Reads the edit by the rule of m_field and stores the bits in m_value; true means a value was
// accepted. A refused text leaves m_value as it was, so callers must look at the result before
// using Value().
bool CDataInputDlg::ParseValue()
{
    const vimbrel::monitor::TypedValue typed = vimbrel::monitor::ReadTypedValue(m_edit->text().toStdString(), m_field);
    switch (typed.state) {
    // An empty edit is refused without a message, so moving through the field unfilled disturbs
    // nobody; OK then just leaves the dialog open.
    case vimbrel::monitor::TypedValueState::Empty: return false;
    case vimbrel::monitor::TypedValueState::HexWithoutMark:
        platform::Prompts().Show(vimbrel::monitor::kDataInputHint);
        return false;
    case vimbrel::monitor::TypedValueState::Refused:
        platform::Prompts().Show(vimbrel::monitor::ValueFieldRule(m_field));
        return false;
    case vimbrel::monitor::TypedValueState::Accepted: break;
    }
    m_value = typed.bits;
    return true;
}

bool CDataInputDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field reads it; a message box or menu taking the keyboard does not leave it,
    // and reading again then would repeat the box's message.
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        // The result is not needed here: the dialog does not end on a focus change, and OnOk
        // parses the text again before it accepts.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ParseValue();
    }
    // The event is only observed, so it goes on to the edit, which needs its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void CDataInputDlg::OnOk()
{
    // The text still in the edit is what the user confirms; nothing is written for none.
    if (!ParseValue())
        return;
    accept();
}

// The CPU type is read once, here. The table, the display types and the choice between C240 and
// C3x behaviour all rest on m_cpu, so a window keeps its register set even if the setting changes
// while it is open.
CRegisterView::CRegisterView(CMainFrame& frame, platform::Profile& profile, platform::Clock& clock,
                             RegisterPortFactory ports, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_profile(profile), m_clock(clock), m_ports(std::move(ports)),
      m_cpu(frame.State().GetSettings().cpuType)
{
    setObjectName(QStringLiteral("CRegisterView"));
    setWindowTitle(QStringLiteral("Peripherals Register"));
    // The stored placement has to be loaded before it is offered to the widget.
    m_placement.Load(m_profile, QStringLiteral("Register"));
    m_placement.Offer(*this);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("d108"));
    m_getData = new QCheckBox(QStringLiteral("Get Data"), m_bar);
    m_getData->setObjectName(QStringLiteral("c1074"));
    m_periodEdit = new QLineEdit(QStringLiteral("500"), m_bar);
    m_periodEdit->setObjectName(QStringLiteral("c1076"));
    m_periodEdit->setFixedWidth(60);
    auto* stepper = new PeriodStepper(m_periodEdit, m_bar);
    stepper->setObjectName(QStringLiteral("c1075"));
    stepper->setRange(vimbrel::monitor::kMinPeriodMs, vimbrel::monitor::kMaxPeriodMs);
    // The edit, the stepper and m_period all start at 500 and must agree, since the period helpers
    // are given all three.
    stepper->setValue(500);
    stepper->setFixedWidth(18);
    // The stepper reports just the direction; StepPeriod works out the new period and restarts the
    // timer.
    stepper->onStep = [this](bool up) { StepPeriod(up); };
    m_periodStep = stepper;
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_getData);
    barLayout->addWidget(new QLabel(QStringLiteral("Period(msec) :"), m_bar));
    barLayout->addWidget(m_periodEdit);
    barLayout->addWidget(m_periodStep);
    barLayout->addStretch(1);
    // The clicked signal comes from the user alone, unlike toggled, so the setChecked calls in
    // this class do not run OnGetData again and start a second test.
    connect(m_getData, &QCheckBox::clicked, this, &CRegisterView::OnGetData);
    connect(m_periodEdit, &QLineEdit::editingFinished, this, &CRegisterView::ApplyPeriodText);

    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("c1073"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    // With this policy the list leaves the menu request to its parent. The inner main window below
    // does the same, so a right click on a row ends in this view's contextMenuEvent.
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    // The clicked cell is not passed on: OnChangeData works from the selection, as it also does
    // when called from the menu.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnChangeData(); });
    // The period bar docks at the top of the list, where it starts, or at its bottom.
    auto* inner = new QMainWindow(this);
    // a main window's constructor makes it a window of its own
    inner->setWindowFlags(Qt::Widget);
    inner->setObjectName(QStringLiteral("registerFrame"));
    inner->setContextMenuPolicy(Qt::NoContextMenu);
    m_dockBar = new QToolBar(QStringLiteral("Period"), inner);
    m_dockBar->setObjectName(QStringLiteral("b109"));
    m_dockBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_dockBar->setFloatable(false);
    m_dockBar->addWidget(m_bar);
    inner->addToolBar(Qt::TopToolBarArea, m_dockBar);
    inner->setCentralWidget(m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(inner);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timer323"));
    // The timer is only connected here; Restart starts it once polling is wanted.
    connect(m_timer, &QTimer::timeout, this, &CRegisterView::Poll);
    BuildList();
}

// Clearing the flag first tells a pass on the board thread to stop before its next read. The job
// holds its own share of the flag, so it can still look at it after this view is gone.
CRegisterView::~CRegisterView()
{
    *m_alive = false;
    m_placement.Save(*this, true);
}

// Fills the list from the register table, one row per entry in table order, with empty values
// until the first pass. Each row starts as hex, both in m_types and in the Type column, and these
// two must be changed together.
void CRegisterView::BuildList()
{
    const auto table = vimbrel::monitor::RegisterTable(m_cpu);
    m_types.assign(table.size(), RegisterDisplay::Hex);
    // Clearing removes the header labels along with the items, so the headers are set again below.
    m_list->clear();
    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Address"), QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Type")});
    SetColumnWidths(*m_list, {70, 200, 100, 70});
    m_list->setRowCount(static_cast<int>(table.size()));
    for (int r = 0; r < static_cast<int>(table.size()); ++r) {
        const vimbrel::monitor::RegisterEntry& entry = table[static_cast<std::size_t>(r)];
        m_list->setItem(
            r, 0,
            new QTableWidgetItem(QString::fromStdString(vimbrel::monitor::RegisterAddressText(m_cpu, entry.address))));
        m_list->setItem(r, 1, new QTableWidgetItem(QString::fromLatin1(entry.name)));
        m_list->setItem(r, 2, new QTableWidgetItem(QString()));
        m_list->setItem(r, 3, new QTableWidgetItem(QStringLiteral("hex")));
    }
}

// Starting a running timer sets it going afresh with the new interval. With "Get Data" unticked
// nothing starts, and the changed m_period is used at the next start.
void CRegisterView::Restart()
{
    if (m_getData->isChecked())
        m_timer->start(m_period);
}

void CRegisterView::ApplyPeriodText()
{
    // Without a period in the result, both m_period and the running timer are left alone.
    if (const std::optional<int> period = TakeTypedPeriod(*m_periodEdit, *m_periodStep, m_period)) {
        m_period = *period;
        Restart();
    }
}

void CRegisterView::StepPeriod(bool up)
{
    if (const std::optional<int> period = StepTypedPeriod(*m_periodEdit, *m_periodStep, m_period, up)) {
        m_period = *period;
        Restart();
    }
}

// Tests the link on the board thread and starts or stops polling by the answer. The tick in "Get
// Data" is set from the result, so it shows whether polling runs; silent drops the message but not
// the untick.
void CRegisterView::RunTest(bool silent)
{
    if (!m_ports) {
        // No link for this board type: nothing can be polled.
        m_getData->setChecked(false);
        m_timer->stop();
        if (!silent)
            platform::Prompts().Show("Can't Communicate with DSP B/D!!!", platform::PromptIcon::Error);
        return;
    }
    QPointer<CRegisterView> self(this);
    // The job gets its own copy of the factory and a pointer to the clock, which the view merely
    // refers to, so the test does not reach into the view from the board thread.
    const RegisterPortFactory ports = m_ports;
    platform::Clock* clock = &m_clock;
    const bool started = m_frame.Board().TryRun(this, [ports, clock, self, silent] {
        const bool ok = ports(*clock).test();
        // Widgets and timers belong to the window's thread, so the result is queued to it. The
        // guarded pointer is checked again there because the window may close while the call
        // waits.
        QMetaObject::invokeMethod(
            self.data(),
            [self, ok, silent] {
                if (!self)
                    return;
                if (ok) {
                    self->m_getData->setChecked(true);
                    self->Restart();
                    return;
                }
                self->m_getData->setChecked(false);
                self->m_timer->stop();
                if (!silent)
                    platform::Prompts().Show("Can't Communicate with DSP B/D!!!", platform::PromptIcon::Error);
            },
            Qt::QueuedConnection);
    });
    // While a board command runs the test waits: polling starts and skips its turns.
    if (!started) {
        // Poll returns at once while the board is busy, so the timer can run already and the first
        // free turn does the reading.
        m_getData->setChecked(true);
        Restart();
    }
}

void CRegisterView::OnGetData(bool checked)
{
    if (!checked) {
        // showEvent looks at this on the first show, so a window unticked before then does not
        // begin polling.
        m_polling = false;
        m_timer->stop();
        return;
    }
    m_polling = true;
    // The C240 monitor has no link test: polling starts and a silent board reads as -1.
    if (m_cpu == vimbrel::CpuType::C240) {
        m_getData->setChecked(true);
        Restart();
        return;
    }
    RunTest(false);
}

// Reads the rows that fit in the viewport in one board job and puts the values in the Value
// column. Row numbers and addresses are gathered here first, because the job must not touch the
// list.
void CRegisterView::Poll()
{
    // The parent is a subwindow only when the view sits in an MDI area; otherwise the cast gives
    // null and visibility alone decides.
    auto* window = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A minimised or hidden window polls nothing; a pass waits for the one before it.
    if (!isVisible() || (window && window->isMinimized()) || m_passPending || !m_ports || m_frame.IsBoardBusy())
        return;
    const auto table = vimbrel::monitor::RegisterTable(m_cpu);
    std::vector<int> rows;
    // rowAt gives -1 when no row lies at the top, as in an empty list, and the maximum turns that
    // into row 0.
    const int first = std::max(0, m_list->rowAt(0));
    const int height = m_list->viewport()->height();
    for (int r = first; r < m_list->rowCount(); ++r) {
        const QRect rect = m_list->visualRect(m_list->model()->index(r, 0));
        // A row cut off at the lower edge is left out. With rows 30 pixels high from the top of a
        // 100 pixel viewport, the first three are read, and the fourth, ending near 119, stops the
        // loop.
        if (rect.bottom() >= height)
            break;
        rows.push_back(r);
    }
    std::vector<std::uint32_t> addresses;
    for (const int r : rows)
        addresses.push_back(table[static_cast<std::size_t>(r)].address);
    QPointer<CRegisterView> self(this);
    const RegisterPortFactory ports = m_ports;
    platform::Clock* clock = &m_clock;
    const auto alive = m_alive;
    const bool started = m_frame.Board().TryRun(this, [ports, clock, self, rows, addresses, alive] {
        // The pass ends early when its window has gone.
        std::vector<std::int64_t> values;
        if (!*alive)
            return;
        // One port serves the whole pass, so its link is set up once and not for each register.
        RegisterPort port = ports(*clock);
        for (const std::uint32_t address : addresses) {
            // Checking between reads keeps a closed window from holding the board for the rest of
            // its rows.
            if (!*alive)
                return;
            values.push_back(port.read(address));
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, rows, values] {
                if (!self)
                    return;
                // The next timer turn may start a pass from here on.
                self->m_passPending = false;
                for (std::size_t i = 0; i < rows.size() && i < values.size(); ++i) {
                    const int r = rows[i];
                    self->m_list->item(r, 2)->setText(QString::fromStdString(vimbrel::monitor::RegisterValueText(
                        self->m_cpu, self->m_types[static_cast<std::size_t>(r)], values[i])));
                }
            },
            Qt::QueuedConnection);
    });
    if (started) {
        // Setting the flag after the start is in time, because the job clears it through this
        // thread's event queue. A pass that could not start leaves it unset, and the next timer
        // turn tries again.
        m_passPending = true;
        m_lastRows = rows;
    }
}

// Applies to the selected rows, or to the whole list when none is selected. It changes the Type
// column and m_types; the Value text keeps its old form until the next pass reads the row. Float
// is ignored on a C240.
void CRegisterView::SetDisplayType(RegisterDisplay type)
{
    if (type == RegisterDisplay::Float && m_cpu == vimbrel::CpuType::C240)
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        for (int r = 0; r < m_list->rowCount(); ++r)
            rows.push_back(r);
    for (const int r : rows) {
        m_types[static_cast<std::size_t>(r)] = type;
        m_list->item(r, 3)->setText(QString::fromLatin1(vimbrel::monitor::DisplayTypeText(type)));
    }
}

void CRegisterView::OnChangeData()
{
    const QList<QModelIndex> selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty() || !m_ports || m_frame.IsBoardBusy())
        return;
    // The selection comes in no promised order, so the lowest row is searched for: with rows 7, 3
    // and 5 selected, row 3 is edited.
    int row = selected.front().row();
    for (const QModelIndex& index : selected)
        row = std::min(row, index.row());
    const vimbrel::monitor::RegisterEntry& entry =
        vimbrel::monitor::RegisterTable(m_cpu)[static_cast<std::size_t>(row)];
    // The row's display type decides how the typed text is read, so the same digits can mean
    // another value after the type is changed.
    CDataInputDlg dialog(vimbrel::monitor::RegisterField(m_cpu, m_types[static_cast<std::size_t>(row)]),
                         QString::fromLatin1(entry.name), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Copies for the job, which may still run after this function has returned and must not depend
    // on the dialog or the view.
    const RegisterPortFactory ports = m_ports;
    const std::uint32_t address = entry.address;
    const bool c240 = m_cpu == vimbrel::CpuType::C240;
    const std::uint32_t value = dialog.Value();
    m_frame.Board().Start([ports, address, value, c240](vimbrel::BoardJobContext& context) {
        // The port is made inside the job, so its link is created on the board thread.
        const bool written = ports(context.Clock()).write(address, value);
        if (c240 && !written)
            context.Tell("Write Error!", platform::PromptIcon::Error);
    });
}

void CRegisterView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool c3x = m_cpu != vimbrel::CpuType::C240;
    QMenu menu(this);
    menu.setObjectName(c3x ? QStringLiteral("Register") : QStringLiteral("Register240"));
    const auto add = [&menu](int id, const QString& text) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QStringLiteral("a%1").arg(id));
        return action;
    };
    QAction* change = add(32824, QStringLiteral("Change Data"));
    menu.addSeparator();
    // A C240 has no float entry and this stays null. The comparison further down cannot match it,
    // since a menu closed without a choice returns first.
    QAction* real = c3x ? add(32812, QStringLiteral("Float        Point")) : nullptr;
    QAction* sint =
        add(32809, c3x ? QStringLiteral("Signed     Integer ") : QStringLiteral("Signed     Integer(16bit)"));
    QAction* uint = add(32810, c3x ? QStringLiteral("Unsigned Integer") : QStringLiteral("Unsigned Integer(16bit)"));
    QAction* hex =
        add(32811, c3x ? QStringLiteral("Hex         Decimal") : QStringLiteral("Hex         Decimal(16bit)"));
    menu.addSeparator();
    QAction* bar = add(32848, c3x ? QStringLiteral("도구 모음(&T)") : QStringLiteral("도구모음(&T)"));
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen)
        return;
    if (chosen == change)
        OnChangeData();
    else if (chosen == real)
        SetDisplayType(RegisterDisplay::Float);
    else if (chosen == sint)
        SetDisplayType(RegisterDisplay::Int);
    else if (chosen == uint)
        SetDisplayType(RegisterDisplay::UInt);
    else if (chosen == hex)
        SetDisplayType(RegisterDisplay::Hex);
    else if (chosen == bar)
        m_dockBar->setVisible(!m_dockBar->isVisible());
}

void CRegisterView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, as after restoring the window, need no new test: the timer was not stopped by
    // hiding, Poll merely skipped its turns.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // A new window starts polling when the board answers (a C240 board without a test);
    // a failed test says nothing here.
    if (!m_polling || !m_ports)
        return;
    if (m_cpu == vimbrel::CpuType::C240) {
        m_getData->setChecked(true);
        Restart();
        return;
    }
    RunTest(true);
}

// Notes the placement each time the window is hidden; the destructor saves it through the same
// m_placement.
void CRegisterView::hideEvent(QHideEvent* event)
{
    m_placement.Remember(*this);
    QWidget::hideEvent(event);
}
