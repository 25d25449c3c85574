/*
 * Builds a modal dialog that shows a record of measured values read over a link, and sends
 * commands to the control. Records arrive two ways: Reload fetches one on the GUI thread through
 * m_runner, while an AutoReloadWorker fetches them on its own thread and posts them back as queued
 * calls. Both end in SetRecord, which copies into m_record, the one block the pages point at. The
 * Auto Reload box, m_worker and m_workerEnded together give the state that decides what UPDATE
 * does. Before the link is used from the GUI thread the worker must be stopped, and ForgetWorker
 * does that for every way of closing.
 */
#include "ostrel/link/actual/widgets/CActualValueDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/PromptService.h"
#include "ostrel/link/actual/core/ActualValueTexts.h"
#include "shared/metering/core/MeterFields.h"
#include "shared/metering/widgets/CMeterPages.h"
#include "shared/metering/widgets/MeterSheetLayout.h"

namespace ostrel {
namespace {

// A static text shows "&&" as one "&", as the menus do.
QString StaticText(const std::string& text)
{
    return QString::fromStdString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Object name built from a control number: 1749 gives "c1749".
QString Id(int controlId) { return QStringLiteral("c%1").arg(controlId); }

// A value's sunken panel: 64 px wide at least, and never narrower than the text it shows (a
// fixed minimum width would let the layout cut a protocol list to fit the sheet beside it).
class CValueLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(kLeast); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint().expandedTo(kLeast); }

private:
    // expandedTo takes the larger value of each dimension, so height 0 leaves the label's own
    // height alone: a hint of 40 x 18 becomes 64 x 18.
    static constexpr QSize kLeast{64, 0};
};

QLabel* ValueLabel(int controlId, QWidget* parent)
{
    auto* label = new CValueLabel(parent);
    label->setObjectName(Id(controlId));
    // Plain text keeps Qt from reading a value that contains angle brackets as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The Control Panel's commands, run on the GUI thread through the runner.
class CActualValueDlg::PanelActions final : public metering::ControlPanelActions {
public:
    explicit PanelActions(CActualValueDlg& dlg) : m_dlg(dlg) {}

    void StopAutoReload() override
    {
        // setChecked does not emit clicked, the signal OnAutoReload is connected to, so the
        // handler is called by hand. Without that call the worker would go on running behind an
        // unchecked box.
        if (m_dlg.m_autoReload->isChecked()) {
            m_dlg.m_autoReload->setChecked(false);
            m_dlg.OnAutoReload();
        }
    }
    bool SendCommand(metering::ControlCommandCode code) override
    {
        const auto byte = metering::ToByte(code);
        // Pending is the one result that counts as sent; any other, Complete included, returns
        // false to the panel.
        return m_dlg.m_runner([this, byte] { return m_dlg.m_link.SendCommand(byte); }) == LinkResult::Pending;
    }
    void ReloadActualValues(std::chrono::milliseconds extraWait) override
    {
        // The wait is one second plus what the panel asks for, so an extraWait of 500 ms pauses
        // 1500 ms before the exchange.
        m_dlg.Reload(platform::Millis(1000) + extraWait);
    }

private:
    CActualValueDlg& m_dlg;
};

// An empty runner is replaced by RunDirectly, so m_runner can be called without a check. The work
// folder is fixed from the current directory at this moment; a later change of directory does not
// move it.
CActualValueDlg::CActualValueDlg(ActualValueLink& link, ExchangeRunner runner, QWidget* parent)
    : QDialog(parent), m_link(link), m_runner(runner ? std::move(runner) : ExchangeRunner(RunDirectly)),
      m_actions(std::make_unique<PanelActions>(*this)),
      m_workFolder(std::filesystem::path(QDir::currentPath().toStdString()) / "WORK")
{
    setWindowTitle(QStringLiteral("Actual Value & Control"));
    setObjectName(QStringLiteral("d266"));

    m_sheet = new QTabWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    auto* current = new metering::CMeterNDemandPage1;
    auto* voltage = new metering::CMeterNDemandPage2;
    auto* frequency = new metering::CMeterNDemandPage3;
    auto* power = new metering::CMeterNDemandPage4;
    auto* demand = new metering::CMeterNDemandPage6;
    m_panel = new metering::CMeterNDemandPage5;
    // The panel gets a plain pointer; m_actions keeps the ownership.
    m_panel->SetActions(m_actions.get());
    m_sheet->addTab(current, QStringLiteral("Current"));
    m_sheet->addTab(voltage, QStringLiteral("Voltage"));
    m_sheet->addTab(frequency, QStringLiteral("Frequency / Synchro"));
    m_sheet->addTab(power, QStringLiteral("Power / Energy"));
    m_sheet->addTab(demand, QStringLiteral("Demand"));
    m_sheet->addTab(m_panel, QStringLiteral("Control Panel"));
    // Redraw order, not tab order: the Control Panel comes before Demand here but after it in the
    // sheet.
    m_pages = {current, voltage, frequency, power, m_panel, demand};
    for (metering::CMeterPage* page : m_pages)
        page->SetRecord(&m_record);

    auto* status = new QGroupBox(QStringLiteral("System Status"), this);
    status->setObjectName(QStringLiteral("systemStatus"));
    auto* statusGrid = new QGridLayout(status);
    int row = 0;
    // One grid row per status field: label, value, unit. The control number is stored beside the
    // value label because ShowSystemStatus finds the label by that number.
    for (const metering::StatusField& field : metering::SystemStatusFields()) {
        statusGrid->addWidget(new QLabel(QString::fromUtf8(field.label.data(), int(field.label.size())), status), row,
                              0);
        QLabel* value = ValueLabel(field.controlId, status);
        m_status.emplace_back(field.controlId, value);
        statusGrid->addWidget(value, row, 1);
        statusGrid->addWidget(new QLabel(QString::fromUtf8(field.unit.data(), int(field.unit.size())), status), row, 2);
        ++row;
    }

    auto* info = new QGroupBox(QStringLiteral("System Information"), this);
    info->setObjectName(QStringLiteral("systemInformation"));
    auto* infoGrid = new QGridLayout(info);
    m_controlVersion = ValueLabel(1746, info);
    m_controlProtocol = ValueLabel(1839, info);
    m_commVersion = ValueLabel(1840, info);
    m_commProtocol = ValueLabel(1747, info);
    infoGrid->addWidget(new QLabel(QStringLiteral("Control Board : Ver."), info), 0, 0);
    infoGrid->addWidget(m_controlVersion, 0, 1);
    infoGrid->addWidget(m_controlProtocol, 1, 0, 1, 2);
    infoGrid->addWidget(new QLabel(QStringLiteral("Comm. Board : Ver."), info), 2, 0);
    infoGrid->addWidget(m_commVersion, 2, 1);
    infoGrid->addWidget(m_commProtocol, 3, 0, 1, 2);

    m_autoReload = new QCheckBox(QStringLiteral("Auto Reload"), this);
    m_autoReload->setObjectName(Id(1749));
    m_interval = new QComboBox(this);
    m_interval->setObjectName(Id(1748));
    // Eight items, 3 to 10 seconds. Interval() computes the seconds from the item's index, so a
    // new first item or step has to be changed there too.
    for (int s = 3; s <= 10; ++s)
        m_interval->addItem(QStringLiteral("%1 Sec").arg(s));
    m_fileLog = new QCheckBox(QStringLiteral("File Log"), this);
    m_fileLog->setObjectName(Id(1841));
    m_update = new QPushButton(QStringLiteral("UPDATE"), this);
    m_update->setObjectName(Id(1715));
    m_close = new QPushButton(QStringLiteral("CLOSE"), this);
    m_close->setObjectName(Id(1));
    m_close->setAutoDefault(false);
    m_update->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(status);
    side->addWidget(info);
    auto* reloadRow = new QHBoxLayout;
    reloadRow->addWidget(m_autoReload);
    reloadRow->addWidget(m_interval);
    side->addLayout(reloadRow);
    side->addWidget(m_fileLog);
    side->addStretch();
    side->addWidget(m_update);
    side->addWidget(m_close);
    metering::LayOutSheetAndSide(this, m_sheet, side);

    // The check box is connected through clicked, not toggled, so only the user's click runs
    // OnAutoReload; code that calls setChecked must call it itself.
    connect(m_update, &QPushButton::clicked, this, &CActualValueDlg::OnUpdate);
    connect(m_autoReload, &QCheckBox::clicked, this, &CActualValueDlg::OnAutoReload);
    connect(m_close, &QPushButton::clicked, this, &CActualValueDlg::OnOK);
    // Buttons here send commands to a live control: none is a default button, so Enter sends nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // findChildren searches the whole tree, so buttons inside the pages are covered too. This
        // loop has to stay after the sheet is filled.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// The worker holds the link and callbacks that use this dialog, so it is stopped before any member
// goes away.
CActualValueDlg::~CActualValueDlg() { ForgetWorker(); }

// The spec text reaches the panel at once, but the version and protocol labels change only when
// OnInitDialog next runs.
void CActualValueDlg::SetControlInfo(const ControlBoardInfo& info)
{
    m_info = info;
    m_panel->SetSpecText(info.specText);
}

void CActualValueDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not reset the dialog or stop a running worker.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

// Brings the long-lived dialog back to Idle for each opening. m_record is kept, so the status
// group starts with the last record set.
void CActualValueDlg::OnInitDialog()
{
    m_controlVersion->setText(QString::fromStdString(FirmwareVersionText(m_info.firmwareVersion)));
    m_commVersion->setText(
        QString::fromStdString(CommBoardVersionText(m_info.firmwareVersion, m_info.commBoardVersion)));
    m_controlProtocol->setText(StaticText(ProtocolListText(m_info.featureByte)));
    m_commProtocol->setText(StaticText(CommBoardProtocolText(m_info.firmwareVersion, m_info.commBoardType)));
    m_sheet->setCurrentWidget(m_panel);
    ShowSystemStatus(m_record);
    ForgetWorker();
    // No clicked signal follows from these calls, so the File Log box is reset here explicitly, to
    // the same state OnAutoReload leaves when unchecked.
    m_autoReload->setChecked(false);
    m_interval->setCurrentIndex(0);
    m_fileLog->setChecked(false);
    m_fileLog->setEnabled(true);
    m_fileLog->hide();
}

void CActualValueDlg::SetRecord(const metering::ActualValueBlock& block)
{
    m_record = block;
    for (metering::CMeterPage* page : m_pages)
        page->SetRecord(&m_record);
}

// Fields are matched to labels by control number; a label whose number is not in the field table
// keeps its text.
void CActualValueDlg::ShowSystemStatus(const metering::ActualValueBlock& block)
{
    for (const metering::StatusField& field : metering::SystemStatusFields())
        for (auto& [id, label] : m_status)
            if (id == field.controlId)
                label->setText(QString::fromStdString(metering::FormatStatus(&block, field)));
}

void CActualValueDlg::RedrawPages()
{
    for (metering::CMeterPage* page : m_pages)
        page->Refresh();
}

// m_workerEnded is set by a queued call on the GUI thread, so a worker that has just finished
// still counts as Running until that call is handled.
AutoReloadState CActualValueDlg::State() const
{
    if (!m_autoReload->isChecked())
        return AutoReloadState::Idle;
    if (!m_worker)
        return AutoReloadState::Armed;
    return m_workerEnded ? AutoReloadState::Ended : AutoReloadState::Running;
}

platform::Millis CActualValueDlg::Interval() const
{
    // Index 0 means 3 units and index 7 means 10, so with the default unit of 1000 ms the range is
    // 3000 to 10000 ms. With nothing selected the index is -1, and max turns that into the 3
    // second entry.
    return m_intervalUnit * (3 + std::max(0, m_interval->currentIndex()));
}

bool CActualValueDlg::Reload(platform::Millis pause)
{
    // The exchange fills a copy, so a failed one leaves m_record and the pages as they were.
    metering::ActualValueBlock block = m_record;
    // The pause runs inside the same job as the refresh. The job writes to the local block by
    // reference, so the runner has to finish it before returning.
    const LinkResult result = m_runner([this, pause, &block] {
        if (pause.count() > 0)
            m_link.Pause(pause);
        return m_link.Refresh(block);
    });
    if (result != LinkResult::Complete) {
        const std::string_view text =
            result == LinkResult::NothingToReceive ? kNothingToReceiveText : kRefreshErrorText;
        platform::Prompts().Show(std::string(text), platform::PromptIcon::Warning);
        return false;
    }
    // The observer is told after the copy and gets m_record, not the local block. The status
    // labels are left to the caller.
    SetRecord(block);
    if (m_recordObserver)
        m_recordObserver(m_record);
    return true;
}

// UPDATE means a single reload when Idle, the start of the worker when Armed, and a mere redraw
// once a worker exists.
void CActualValueDlg::OnUpdate()
{
    switch (State()) {
    case AutoReloadState::Idle:
        // The result is not used: after a failure the message has been shown and the previous
        // record is drawn again.
        Reload(platform::Millis(0));
        SetRecord(m_record);
        ShowSystemStatus(m_record);
        RedrawPages();
        break;
    case AutoReloadState::Armed:
        // The worker takes the File Log choice when it starts, so the box is locked until Auto
        // Reload is unchecked.
        m_fileLog->setEnabled(false);
        StartAutoReload();
        break;
    case AutoReloadState::Running:
    case AutoReloadState::Ended: RedrawPages(); break;
    }
}

// Runs after the box has changed. Checking it starts nothing, it only offers File Log; unchecking
// stops the worker and withdraws the option.
void CActualValueDlg::OnAutoReload()
{
    if (m_autoReload->isChecked()) {
        m_fileLog->show();
        return;
    }
    StopAutoReload();
    m_fileLog->setChecked(false);
    m_fileLog->setEnabled(true);
    m_fileLog->hide();
}

void CActualValueDlg::StartAutoReload()
{
    // A worker that has ended still occupies m_worker, so it must be forgotten before another can
    // start.
    if (m_worker)
        return;
    AutoReloadParams params;
    // The settings are read once here; a change of the interval while the worker runs counts from
    // the next start.
    params.interval = Interval();
    params.logToFile = m_fileLog->isChecked();
    params.workFolder = m_workFolder;
    // Each worker's callbacks carry their own number. If this start makes it 1, ForgetWorker
    // raises it to 2, and a record still queued with 1 is dropped.
    const unsigned generation = ++m_generation;
    // The worker posts and never waits, so StopAutoReload blocking on it cannot deadlock.
    auto onRecord = [this, generation](metering::ActualValueBlock block) {
        // The block is captured by value because the call runs later, on the GUI thread. With this
        // dialog as context, Qt discards calls still queued when it is destroyed.
        QMetaObject::invokeMethod(
            this, [this, generation, block] { OnWorkerRecord(generation, block); }, Qt::QueuedConnection);
    };
    auto onEnd = [this, generation](AutoReloadEnd end, LinkResult, const std::string& logError) {
        QMetaObject::invokeMethod(
            this, [this, generation, end, logError] { OnWorkerEnded(generation, end, logError); },
            Qt::QueuedConnection);
    };
    // Cleared before Start, so State() reports Running from the first moment.
    m_workerEnded = false;
    m_worker = std::make_unique<AutoReloadWorker>(m_link, params, onRecord, onEnd, m_localTime);
    m_worker->Start();
}

void CActualValueDlg::StopAutoReload() { ForgetWorker(); }

void CActualValueDlg::ForgetWorker()
{
    if (!m_worker)
        return;
    m_worker->Stop();
    // Read after Stop and before reset, since the list is asked of the worker itself.
    m_lastLogFiles = m_worker->LogFiles();
    m_worker.reset();
    m_workerEnded = false;
    // Records the stopped worker posted before its end are not shown any more.
    ++m_generation;
}

void CActualValueDlg::OnWorkerRecord(unsigned generation, const metering::ActualValueBlock& block)
{
    // Both tests are needed to drop a record that was queued before its worker was stopped.
    if (generation != m_generation || !m_worker)
        return;
    SetRecord(block);
    if (m_recordObserver)
        m_recordObserver(m_record);
    ShowSystemStatus(m_record);
    RedrawPages();
    emit autoReloadRecordShown();
}

void CActualValueDlg::OnWorkerEnded(unsigned generation, AutoReloadEnd end, const std::string& logError)
{
    // Only the current worker may change the state. It stays in m_worker, which makes State()
    // report Ended.
    if (generation == m_generation && m_worker) {
        m_workerEnded = true;
        m_lastLogFiles = m_worker->LogFiles();
    }
    // A failure is reported even when the worker has been forgotten since.
    // the reason a log file failed goes on a line of its own under the message
    if (end != AutoReloadEnd::Stopped)
        platform::Prompts().Show(std::string(AutoReloadEndText(end)) + (logError.empty() ? "" : "\n" + logError),
                                 AutoReloadEndIcon(end));
    // Emitted for outdated workers too, after the message if there was one.
    emit autoReloadEnded(static_cast<int>(end));
}

void CActualValueDlg::OnOK()
{
    if (m_autoReload->isChecked()) {
        // Unchecked first, so done(), which accept() leads to, finds nothing left to stop.
        m_autoReload->setChecked(false);
        OnAutoReload();
    }
    accept();
}

void CActualValueDlg::done(int result)
{
    // Esc and the close box come here as well: auto reload never outlives the dialog.
    if (m_autoReload->isChecked()) {
        m_autoReload->setChecked(false);
        OnAutoReload();
    }
    // Does nothing if OnAutoReload has already stopped the worker.
    ForgetWorker();
    QDialog::done(result);
}

} // namespace ostrel
