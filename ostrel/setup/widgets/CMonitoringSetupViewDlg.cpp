/*
 * Builds a read-only dialog from the table that MonitoringViewTexts returns, one label and one
 * display for each entry, grouped by box title. LoadBanks puts the chosen banks into the sheet and
 * attaches its working words as the image. The first show event then runs OnInitDialog, which sets
 * the title, applies the gas-low gate, binds the displays to their rows and shows the primary
 * bank. That first show refreshes the displays only if an image is attached, so LoadBanks belongs
 * before it. PRINT passes the sheet's unchanged words to a handler the caller supplies.
 */
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/model/FirmwareGates.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/core/SetupPages.h"
#include "ostrel/setup/widgets/SetupWidgets.h"
#include "qt/WindowFit.h"

using namespace ostrel;
using namespace ostrel::setup;

namespace {
constexpr int kGasLowBox = 1910;
constexpr int kGasLowLabel = 1909;
constexpr int kGasLowText = 1510;
} // namespace

CMonitoringSetupViewDlg::CMonitoringSetupViewDlg(const SettingContext& context, QWidget* parent)
    : CSettingDlgEx(context, 218, parent), CBankSelector(*this, kSourceRdb, OthersOnChoice::Leave)
{
    setObjectName(QStringLiteral("dialog218"));
    setWindowTitle(QStringLiteral("Monitoring Setup View"));
    auto* root = new QVBoxLayout(this);
    // the boxes scroll where the screen is small; the selector and the buttons always show
    auto* body = new QWidget;
    auto* boxes = new QGridLayout(body);
    boxes->setContentsMargins(0, 0, 0, 0);
    // Keyed by box title, so entries with the same title share one group even when they are not
    // neighbours in the table.
    QMap<QString, QGridLayout*> grids;
    int boxIndex = 0;
    for (const ViewText& text : MonitoringViewTexts()) {
        const QString box = ToQ(text.box);
        if (!grids.contains(box)) {
            auto* group = new QGroupBox(box, body);
            // The box gets its id from the entry that creates it. OnInitDialog looks this id up
            // and uses the result directly, so the first entry of that box has to carry the gate.
            if (text.gate == Gate::GasLow)
                group->setObjectName(IdName(kGasLowBox));
            grids.insert(box, new QGridLayout(group));
            // Two boxes to a row: box 0 goes to row 0, column 0, and box 3 to row 1, column 1.
            boxes->addWidget(group, boxIndex / 2, boxIndex % 2, Qt::AlignTop);
            ++boxIndex;
        }
        QGridLayout* grid = grids.value(box);
        // An empty QGridLayout already reports one row, so the first pair lands in row 1 and each
        // later pair one row below the last.
        const int row = grid->rowCount();
        QLabel* label = PlainLabel(text.label, this);
        if (text.gate == Gate::GasLow)
            label->setObjectName(IdName(kGasLowLabel));
        auto* display = new CSettingStatic(this);
        display->setObjectName(IdName(text.id));
        display->setMinimumWidth(display->fontMetrics().horizontalAdvance(QStringLiteral("  TR&AR  ")));
        grid->addWidget(label, row, 0);
        grid->addWidget(display, row, 1);
    }
    root->addWidget(new platform::FitScrollArea(body, this));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PlainLabel(kRelayNote, this));
    bottom->addStretch(1);
    auto* selector = new QGridLayout;
    selector->addWidget(PlainLabel("Setting Group", this), 0, 0);
    CreateBankSelector(this, 1499, 1500, 1845);
    selector->addWidget(m_pPrimary, 1, 0);
    selector->addWidget(m_pAlternate, 2, 0);
    selector->addWidget(m_pOthers, 3, 0);
    // Placed in the same cell as m_pOthers, so the two occupy one spot in the selector.
    selector->addWidget(m_pBankCombo, 3, 0);
    bottom->addLayout(selector);
    m_pPrint = IconButton(QStringLiteral("PRINT"), 1158, this);
    m_pClose = IconButton(QStringLiteral("CLOSE"), 8, this);
    bottom->addWidget(m_pPrint, 0, Qt::AlignBottom);
    bottom->addWidget(m_pClose, 0, Qt::AlignBottom);
    root->addLayout(bottom);
    connect(m_pPrint, &QPushButton::clicked, this, &CMonitoringSetupViewDlg::OnPrint);
    connect(m_pClose, &QPushButton::clicked, this, &CSettingDlgEx::OnCloseCommand);
    platform::FitToScreenWhenShown(this);
}

// Finds a control by the object name made from its id, anywhere below the dialog; the result is
// null when no control has that name.
QWidget* CMonitoringSetupViewDlg::Control(int id) const { return findChild<QWidget*>(IdName(id)); }

void CMonitoringSetupViewDlg::LoadBanks(std::span<const std::uint16_t> source, const BankNumbers& numbers)
{
    m_sheet.LoadBanks(source, ChooseSheetBanks(Context().capability, numbers, kSourceRdb));
    // The bank numbers are read back from the sheet after loading, so the dialog follows the banks
    // the sheet holds rather than the raw `numbers`.
    m_nPrimaryBank = m_sheet.PrimaryBank();
    m_nAlternateBank = m_sheet.AlternateBank();
    // Cut to the banks loaded: with two banks the image ends after 2 * kBankWords words.
    AttachImage(m_sheet.Working().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords));
}

bool CMonitoringSetupViewDlg::OnInitDialog()
{
    CSettingDlgEx::OnInitDialog();
    const CapabilityModel& capability = Context().capability;
    const bool online = capability.IsConnected();
    // Composed on the first show, so it replaces a title stored by SetTitle. The name from
    // SetRdbName appears only offline and has to be set before that show.
    m_strTitle = online ? QStringLiteral("Monitoring Setup View - ONLINE")
                        : QStringLiteral("Monitoring Setup View - OFFLINE(") + m_strRdbName + QStringLiteral(")");
    setWindowTitle(m_strTitle);
    ResetBankSelector();
    for (int id : {kGasLowBox, kGasLowLabel, kGasLowText})
        Control(id)->hide();
    if (EvaluateGate(Gate::GasLow, capability, kSourceRdb).visible)
        for (int id : {kGasLowBox, kGasLowLabel, kGasLowText})
            Control(id)->show();
    // The displays are registered before the bank is set and refreshed below, so that the refresh
    // finds them bound.
    for (const ViewText& text : MonitoringViewTexts())
        Register(dynamic_cast<CSettingStatic*>(Control(text.id)), kBindStatic, text.row, -1, "");
    SetBank(m_nPrimaryBank);
    if (HasImage())
        RefreshBank(GetBank());
    return true;
}

void CMonitoringSetupViewDlg::showEvent(QShowEvent* event)
{
    CSettingDlgEx::showEvent(event);
    if (!m_bInitialized) {
        // Set before the call, so a show event that arrives during the initialisation does not
        // start it again.
        m_bInitialized = true;
        OnInitDialog();
    }
}

void CMonitoringSetupViewDlg::closeEvent(QCloseEvent* event)
{
    m_bCloseEnabled = 1;
    CSettingDlgEx::closeEvent(event);
}

void CMonitoringSetupViewDlg::OnPrint()
{
    // Passes the unchanged words, not the working ones, cut to the loaded banks. Without a handler
    // the button does nothing.
    if (m_print)
        m_print(m_sheet.Unchanged().first(static_cast<std::size_t>(m_sheet.BankCount()) * kBankWords),
                m_sheet.BankCount(), m_sheet.PrimaryBank(), m_sheet.AlternateBank(), this);
}
