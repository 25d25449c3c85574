/*
 * Builds the meter pages and the Control Panel page from the field and control tables and fills
 * them from a record. The table pages call AddGroup in their constructors, which creates the value
 * labels and keeps them by control id; ShowRecord later walks the page's field table and writes
 * the texts into them. The Control Panel keeps lamps and switches in similar maps, but also sends
 * commands: a click inverts the shown switch, passes the lock test and the confirmation, and goes
 * out through m_actions, followed by a reload. The widgets must be in the maps before a record is
 * shown.
 */
#include "shared/metering/widgets/CMeterPages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PromptService.h"
#include "qt/WindowFit.h"
#include "shared/metering/widgets/CLedWidgets.h"

namespace metering {
namespace {

// Id 1703 becomes the object name "c1703". Ids repeat between pages, 1754 being a lamp on one and
// a voltage on another, so look a name up within its page.
QString Id(int controlId) { return QStringLiteral("c%1").arg(controlId); }

// The groups' cells sit close, as on the dialog templates: with the desktop's margins and
// spacing the Demand page's two power groups do not fit beside each other on an 800x600 screen.
constexpr int kGroupMargin = 6;
constexpr int kCellSpacing = 4;

QLabel* MakeValueLabel(int controlId, ValueFormat format, QWidget* parent)
{
    // room for the widest value ("-32768", "-3276.8", "-327.68", a time stamp), whatever it shows now
    const QString widest =
        format == ValueFormat::TimeStamp ? QStringLiteral("00/00/00 00:00:00") : QStringLiteral("-3276.8");
    // The order matters: the label is measured holding its widest text with the frame already set,
    // and only then gets the dash. Columns thus keep their width as values change.
    auto* label = new QLabel(widest, parent);
    label->setObjectName(Id(controlId));
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->minimumSizeHint().width());
    label->setText(QString::fromUtf8(kNoValue.data(), static_cast<int>(kNoValue.size())));
    return label;
}

// Needs the page as well as the id: 1746 is Tenths on the voltage page and Integer on the demand
// page. An id not in the table counts as Integer, which here affects only the width of the label.
ValueFormat FormatOf(MeterPageId page, int controlId)
{
    for (const MeterField& field : PageFields(page))
        if (field.controlId == controlId)
            return field.format;
    return ValueFormat::Integer;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

CMeterPage::CMeterPage(QWidget* parent) : QWidget(parent), m_content(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new platform::FitScrollArea(m_content, this);
    scroller->setObjectName(QStringLiteral("pageScroller"));
    layout->addWidget(scroller);
}

void CMeterPage::showEvent(QShowEvent* event)
{
    Refresh();
    QWidget::showEvent(event);
}

CMeterTablePage::CMeterTablePage(MeterPageId page, QWidget* parent) : CMeterPage(parent), m_page(page)
{
    // AddGroup casts the layout of Content() to QGridLayout, so this one must be installed before
    // a derived constructor adds its first group.
    auto* layout = new QGridLayout(Content());
    layout->setContentsMargins(kCellSpacing, kCellSpacing, kCellSpacing, kCellSpacing);
}

// Adds one titled box with a grid of rows. A cell with a positive id becomes a value label
// registered in m_values; the others are fixed text such as units. An id must also be in the
// page's field table, since ShowRecord walks that table and a label unknown to it would keep its
// dash. A groupId of 0 leaves the box unnamed.
void CMeterTablePage::AddGroup(const char* title, std::initializer_list<const char*> headers,
                               std::initializer_list<Row> rows, int groupId, int column)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), Content());
    if (groupId != 0) {
        box->setObjectName(Id(groupId));
        if (groupId == kEnergyGroupId)
            m_energyGroup = box;
    }
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(kGroupMargin, kGroupMargin, kGroupMargin, kGroupMargin);
    grid->setHorizontalSpacing(kCellSpacing);
    // a group that shares its neighbour's row labels has no column for them
    const bool labelled = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return *row.label != '\0'; });
    const int firstCell = labelled ? 1 : 0;
    int r = 0;
    if (headers.size() > 0) {
        int c = firstCell;
        for (const char* h : headers)
            grid->addWidget(new QLabel(QString::fromUtf8(h), box), 0, c++, Qt::AlignCenter);
        r = 1;
    }
    for (const Row& row : rows) {
        if (labelled)
            grid->addWidget(new QLabel(QString::fromUtf8(row.label), box), r, 0);
        int c = firstCell;
        for (const Cell& cell : row.cells) {
            if (cell.id > 0) {
                QLabel* value = MakeValueLabel(cell.id, FormatOf(m_page, cell.id), box);
                m_values[cell.id] = value;
                grid->addWidget(value, r, c++);
            } else {
                grid->addWidget(new QLabel(QString::fromUtf8(cell.text), box), r, c++);
            }
        }
        ++r;
    }
    auto* layout = static_cast<QGridLayout*>(Content()->layout());
    int rowInColumn = 0;
    // Takes the first free row of the wanted column, so groups stack downwards in call order: the
    // demand page's current group gets row 0 of column 0 and real power row 1.
    while (layout->itemAtPosition(rowInColumn, column))
        ++rowInColumn;
    layout->addWidget(box, rowInColumn, column);
}

QLabel* CMeterTablePage::ValueLabel(int controlId) const
{
    const auto it = m_values.find(controlId);
    return it == m_values.end() ? nullptr : it->second;
}

void CMeterTablePage::ShowRecord(const ActualValueBlock* block)
{
    // Fields without a label in the layout are skipped. With a null block FormatField gives the
    // dash, so old values do not remain on screen once the record is gone.
    for (const MeterField& field : PageFields(m_page))
        if (QLabel* label = ValueLabel(field.controlId))
            label->setText(QString::fromStdString(FormatField(block, field)));
    if (m_energyGroup)
        m_energyGroup->setTitle(QString::fromStdString(EnergyCaption(block)));
}

CMeterNDemandPage1::CMeterNDemandPage1(QWidget* parent) : CMeterTablePage(MeterPageId::Current, parent)
{
    AddGroup("Current", {},
             {{"Phase A :", {{1703}, {0, "A"}, {1709}, {0, "Lag"}}},
              {"Phase B :", {{1704}, {0, "A"}, {1710}, {0, "Lag"}}},
              {"Phase C :", {{1705}, {0, "A"}, {1711}, {0, "Lag"}}},
              {"GND :", {{1706}, {0, "A"}, {1712}, {0, "Lag"}}},
              {"Sensitive :", {{1707}, {0, "A"}, {1713}, {0, "Lag"}}}});
    AddGroup("Symmetrical Component", {},
             {{"POS SEQ :", {{1714}, {0, "A"}, {1716}, {0, "Lag"}}},
              {"NEG SEQ :", {{1717}, {0, "A"}, {1718}, {0, "Lag"}}},
              {"ZERO SEQ :", {{1715}, {0, "A"}, {1719}, {0, "Lag"}}}});
}

CMeterNDemandPage2::CMeterNDemandPage2(QWidget* parent) : CMeterTablePage(MeterPageId::Voltage, parent)
{
    AddGroup("Phase", {},
             {{"A-N :", {{1739}, {0, "kV"}, {1740}, {0, "Lag"}}},
              {"B-N :", {{1741}, {0, "kV"}, {1742}, {0, "Lag"}}},
              {"C-N :", {{1743}, {0, "kV"}, {1744}, {0, "Lag"}}},
              {"Average :", {{1737}, {0, "kV"}}}});
    AddGroup("Line", {},
             {{"A-B :", {{1745}, {0, "kV"}, {1746}, {0, "Lag"}}},
              {"B-C :", {{1747}, {0, "kV"}, {1748}, {0, "Lag"}}},
              {"C-A :", {{1749}, {0, "kV"}, {1750}, {0, "Lag"}}},
              {"Average :", {{1738}, {0, "kV"}}}},
             0, 1);
    // The line breaks keep this group's label column narrow. The ids do not run on from row to
    // row: zero sequence is 1752 and 1756.
    AddGroup("Symmetrical Component", {},
             {{"POS\nSEQ :", {{1751}, {0, "kV"}, {1753}, {0, "Lag"}}},
              {"NEG\nSEQ :", {{1754}, {0, "kV"}, {1755}, {0, "Lag"}}},
              {"ZERO\nSEQ :", {{1752}, {0, "kV"}, {1756}, {0, "Lag"}}}});
}

CMeterNDemandPage3::CMeterNDemandPage3(QWidget* parent) : CMeterTablePage(MeterPageId::FrequencySynchro, parent)
{
    AddGroup("Frequency(Hz)", {}, {{"Frequency(Hz) :", {{1773}, {0, "Hz"}, {1774}, {0, "Hz / Sec"}}}});
    AddGroup("Synchro", {},
             {{"Synchro Voltage :", {{1775}, {0, "kV"}, {1776}, {0, "Lag"}}},
              {"Synchro Freq. :", {{1777}, {0, "Hz"}}},
              {"Synchro Delta :", {{1779}, {0, "Lag"}, {1780}, {0, "kV"}, {1781}, {0, "Hz"}}}});
}

CMeterNDemandPage4::CMeterNDemandPage4(QWidget* parent) : CMeterTablePage(MeterPageId::PowerEnergy, parent)
{
    AddGroup("Power", {"Phase A", "Phase B", "Phase C", "P3"},
             {{"Real Power :", {{1782}, {1783}, {1784}, {1785}, {0, "MW"}}},
              {"Reactive Power :", {{1786}, {1787}, {1788}, {1789}, {0, "MVar"}}},
              {"Apparent Power :", {{1790}, {1791}, {1792}, {1793}, {0, "MVA"}}},
              {"Power Factor :", {{1794}, {1795}, {1796}, {1797}}}});
    // Passing kEnergyGroupId makes AddGroup remember this box, so ShowRecord can put the energy
    // start time in its title.
    AddGroup("Energy", {"Phase A", "Phase B", "Phase C", "P3"},
             {{"Pos. WattHours :", {{1819}, {1820}, {1821}, {1799}, {0, "MWh"}}},
              {"Neg. WattHours :", {{1822}, {1823}, {1824}, {1800}, {0, "MWh"}}},
              {"Pos. VarHours :", {{1825}, {1826}, {1827}, {1801}, {0, "MVar"}}},
              {"Neg. VarHours :", {{1828}, {1829}, {1830}, {1802}, {0, "MVar"}}}},
             kEnergyGroupId);
}

// The titles carry the units, so the cells hold only the present value, the maximum and its time.
// In the 3P row 1736, 1737 and 1750 read words 99, 113 and 160 to 162.
CMeterNDemandPage6::CMeterNDemandPage6(QWidget* parent) : CMeterTablePage(MeterPageId::Demand, parent)
{
    AddGroup("Current (A)", {"Present", "Max", "Max Time"},
             {{"IA :", {{1708}, {1725}, {1755}}},
              {"IB :", {{1720}, {1726}, {1756}}},
              {"IC :", {{1721}, {1727}, {1757}}},
              {"IG :", {{1722}, {1728}, {1758}}},
              {"ISG :", {{1723}, {1729}, {1759}}},
              {"I2 :", {{1724}, {1746}, {1760}}}},
             0, 0);
    AddGroup("Real Power (MW)", {"Present", "Max", "Max Time"},
             {{"P - A :", {{1730}, {1733}, {1747}}},
              {"P - B :", {{1731}, {1734}, {1748}}},
              {"P - C :", {{1732}, {1735}, {1749}}},
              {"3P :", {{1736}, {1737}, {1750}}}},
             0, 0);
    // Beside the real power and sharing its row labels.
    AddGroup("Reactive Power (MVar)", {"Present", "Max", "Max Time"},
             {{"", {{1738}, {1741}, {1751}}},
              {"", {{1739}, {1742}, {1752}}},
              {"", {{1740}, {1743}, {1753}}},
              {"", {{1744}, {1745}, {1754}}}},
             0, 1);
}

// ---- Control Panel ----

CMeterNDemandPage5::CMeterNDemandPage5(QWidget* parent) : CMeterPage(parent)
{
    QWidget* content = Content();
    auto* top = new QVBoxLayout(content);
    m_title = new QLabel(Text(kPanelTitleText), content);
    m_title->setObjectName(Id(kPanelTitleId));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    top->addWidget(m_title);

    // Registers the lamp in m_lamps under its control id. ShowRecord looks up the rows of Lamps()
    // there without a null test, so each lamp in the table has to be placed by one of the groups
    // below.
    auto lampCell = [this](const LampDef& def, QWidget* box) {
        auto* cell = new QWidget(box);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        auto* lamp = new CLampWidget(Text(def.label), cell);
        lamp->setObjectName(Id(def.controlId));
        m_lamps[def.controlId] = lamp;
        row->addWidget(lamp);
        row->addWidget(new QLabel(Text(def.label), cell));
        row->addStretch();
        return cell;
    };
    // The order on screen follows the id list, not the table. The counter advances only on a
    // match, so an unknown id leaves no gap. With five lamps in two columns, SEF has i = 4 and
    // lands in row 2, column 0.
    auto lampGroup = [&](const char* title, std::initializer_list<int> ids, int columns) {
        auto* box = new QGroupBox(QString::fromUtf8(title), content);
        auto* grid = new QGridLayout(box);
        int i = 0;
        for (const int id : ids)
            for (const LampDef& def : Lamps())
                if (def.controlId == id) {
                    grid->addWidget(lampCell(def, box), i / columns, i % columns);
                    ++i;
                }
        return box;
    };

    auto* lampsRow = new QHBoxLayout;
    lampsRow->addWidget(lampGroup("", {1760, 1761, 1762, 1763, 1764}, 1));
    lampsRow->addWidget(lampGroup("VOLTAGE CONDITIONS", {1754, 1756, 1757, 1758}, 2));
    lampsRow->addWidget(lampGroup("SEQUENCE STATUS", {1765, 1766, 1767}, 1));
    lampsRow->addWidget(lampGroup("TRIP TYPE", {1768, 1769, 1770}, 1));
    lampsRow->addWidget(lampGroup("FAULT INDICATION", {1771, 1772, 1773, 1774, 1775}, 2));
    top->addLayout(lampsRow);
    top->addWidget(lampGroup("RELAY OUTPUT STATUS", {1810, 1811, 1812, 1813, 1814, 1815, 1816, 1817}, 4));

    auto* controls = new QGridLayout;
    // Counts only the switches other than CLOSE and OPEN. These ten fill rows 0 to 4; an eleventh
    // would take row 5, column 0, where CLOSE sits.
    int i = 0;
    for (const SwitchDef& def : Switches()) {
        const bool above = def.role == SwitchRole::Close || def.role == SwitchRole::Open;
        auto* sw = new CSwitchWidget(Text(def.caption),
                                     above ? CSwitchWidget::LampPlacement::Above : CSwitchWidget::LampPlacement::Right,
                                     content);
        sw->setObjectName(Id(def.controlId));
        m_switches[def.controlId] = sw;
        const int id = def.controlId;
        connect(sw, &CSwitchWidget::commandRequested, this, [this, id] { OnSwitchCommand(id); });
        connect(sw, &CSwitchWidget::invertRequested, this, [this, id] { OnSwitchInvert(id); });
        if (above) {
            controls->addWidget(sw, 5, def.role == SwitchRole::Open ? 1 : 0);
        } else {
            controls->addWidget(sw, i / 2, i % 2);
            ++i;
        }
    }
    auto* fiReset = new QPushButton(QStringLiteral("FI RESET"), content);
    fiReset->setObjectName(Id(1818));
    connect(fiReset, &QPushButton::clicked, this, &CMeterNDemandPage5::OnFiReset);
    auto* batCheck = new QPushButton(QStringLiteral("BAT. CHECK"), content);
    batCheck->setObjectName(Id(1819));
    connect(batCheck, &QPushButton::clicked, this, &CMeterNDemandPage5::OnBatCheck);
    controls->addWidget(fiReset, 6, 0);
    controls->addWidget(batCheck, 6, 1);
    top->addLayout(controls);
    top->addStretch();

    ResetIndicators();
}

void CMeterNDemandPage5::SetSpecText(const std::string& spec)
{
    // Built from the constant title, so a second call replaces the text in brackets rather than
    // adding to it.
    m_title->setText(Text(kPanelTitleText) + QStringLiteral(" ( ") + QString::fromStdString(spec) +
                     QStringLiteral(" )"));
}

// CONTROL RUN has no bit in the record, so it is set here and left alone by ShowRecord. CLOSE and
// OPEN both go off, which no record can show; a click on either then sends nothing, as each needs
// the other shown on.
void CMeterNDemandPage5::ResetIndicators()
{
    for (auto& [id, lamp] : m_lamps)
        lamp->SetOn(id == kControlRunLampId);
    for (auto& [id, sw] : m_switches)
        sw->SetOn(false);
}

CLampWidget* CMeterNDemandPage5::Lamp(int controlId) const
{
    const auto it = m_lamps.find(controlId);
    return it == m_lamps.end() ? nullptr : it->second;
}

CSwitchWidget* CMeterNDemandPage5::Switch(int controlId) const
{
    const auto it = m_switches.find(controlId);
    return it == m_switches.end() ? nullptr : it->second;
}

void CMeterNDemandPage5::ShowRecord(const ActualValueBlock* block)
{
    // Without a record the lamps and switches stay as they are.
    if (!block)
        return;
    for (const LampDef& def : Lamps())
        if (def.controlId != kControlRunLampId)
            m_lamps[def.controlId]->SetOn(LampOn(*block, def));
    for (const SwitchDef& def : Switches())
        m_switches[def.controlId]->SetOn(SwitchOn(*block, def));
}

bool CMeterNDemandPage5::IsRecordLocked() const { return Record() && IsControlLocked(*Record()); }

void CMeterNDemandPage5::OnSwitchInvert(int controlId)
{
    if (CSwitchWidget* sw = Switch(controlId))
        sw->Invert();
}

// Handles a click in a fixed order: invert, test the lock, ask, send. Inverting comes first since
// SwitchCommandCode works from the state after it: PROTECTION ENABLED shown off becomes on and
// sends ProtectionOn. The lock test skips CONTROL LOCKED, which could otherwise not be unlocked
// from here. After a refusal or Cancel the switch stays inverted until something sets it again.
void CMeterNDemandPage5::OnSwitchCommand(int controlId)
{
    const SwitchDef* def = FindSwitch(controlId);
    CSwitchWidget* sw = Switch(controlId);
    if (!def || !sw)
        return;
    if (def->role == SwitchRole::Remote) {
        sw->Invert();
        return;
    }
    if (!m_actions)
        return;
    // Stopped before the prompt: the code is worked out from the shown switches after the answer,
    // and a reload redrawing them meanwhile could change it.
    m_actions->StopAutoReload();
    sw->Invert();
    if (def->role != SwitchRole::Lock && IsRecordLocked()) {
        platform::Prompts().Show(std::string(kControlLockEnabledText), platform::PromptIcon::Error);
        return;
    }
    if (platform::Prompts().AskBeforeChange(std::string(def->confirmation), platform::PromptButtons::OkCancel) !=
        platform::PromptAnswer::Ok)
        return;
    // With the recloser closed, CLOSE is on and OPEN off: clicking OPEN finds CLOSE still on and
    // sends Open. Clicking CLOSE instead finds OPEN off, so there is no code and only the reload
    // follows.
    const auto code =
        SwitchCommandCode(*def, sw->IsOn(), Switch(kCloseSwitchId)->IsOn(), Switch(kOpenSwitchId)->IsOn());
    if (!code) {
        ReloadAfterCommand();
        return;
    }
    SendAndReload(*code, 1);
}

void CMeterNDemandPage5::OnFiReset() { OnButton(Buttons()[0]); }

void CMeterNDemandPage5::OnBatCheck() { OnButton(Buttons()[1]); }

// Follows the order of a switch command without a state to invert; here the lock refuses both
// buttons, with no exception by role.
void CMeterNDemandPage5::OnButton(const ButtonDef& def)
{
    if (!m_actions)
        return;
    m_actions->StopAutoReload();
    if (IsRecordLocked()) {
        platform::Prompts().Show(std::string(kControlLockEnabledText), platform::PromptIcon::Error);
        return;
    }
    if (platform::Prompts().AskBeforeChange(std::string(def.confirmation), platform::PromptButtons::OkCancel) !=
        platform::PromptAnswer::Ok)
        return;
    SendAndReload(def.code, def.reloads);
}

// Expects m_actions to be set, which both callers test first. A failed send shows the warning and
// skips the reload. The reloads argument is only compared with 1, so a value of 3 would still
// reload twice.
void CMeterNDemandPage5::SendAndReload(ControlCommandCode code, int reloads)
{
    if (!m_actions->SendCommand(code)) {
        platform::Prompts().Show(std::string(kFailToSendCommandText), platform::PromptIcon::Warning);
        return;
    }
    ReloadAfterCommand();
    // The battery check's result is read again once the test has run.
    if (reloads > 1)
        ReloadAfterCommand(std::chrono::milliseconds(4000));
}

// Runs after a successful send, and also when a confirmed CLOSE or OPEN yields no code.
void CMeterNDemandPage5::ReloadAfterCommand(std::chrono::milliseconds extraWait)
{
    if (!m_actions)
        return;
    m_actions->ReloadActualValues(extraWait);
    Refresh();
}

} // namespace metering
