/*
 * Builds a setting tab from its table in two stages: the constructor creates the named widgets,
 * and OnInitDialog later decides what is shown, enabled and bound. The stages meet through object
 * names, since each control is found again by its numeric id. SetHostBanks belongs between them,
 * because initialisation starts from the host's banks. Gates are evaluated against the device
 * capability and the words of the current bank, and a group box is shown only if one of its cells
 * is. Once the controls are registered, the binder fills them from the settings image.
 */
#include "ostrel/settings/widgets/CSettingTablePage.h"
#include "ostrel/model/FirmwareGates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ostrel/settings/widgets/CSettingControls.h"

using namespace ostrel;

namespace {

// Id 1345 becomes "c1345". Control() builds the same name to find the widget, so both sides must
// go through this function.
QString IdName(int id) { return QStringLiteral("c%1").arg(id); }

// The length is passed along because a string_view need not end in a null character.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A label that shows its text as it is; no alignment keeps the label's own.
QLabel* PlainLabel(std::string_view text, QWidget* parent, Qt::Alignment alignment = {})
{
    auto* label = new QLabel(ToQ(text), parent);
    // Plain text keeps Qt from detecting markup in a label and rendering it as rich text.
    label->setTextFormat(Qt::PlainText);
    if (alignment)
        label->setAlignment(alignment);
    return label;
}

} // namespace

// The page keeps a reference to the table, not a copy, so the table must outlive it. Nothing is
// registered with the binder here; that waits for OnInitDialog.
CSettingTablePage::CSettingTablePage(const SettingContext& context, const SettingPageData& data, IdentitySource source,
                                     bool twin, QWidget* parent)
    : CSettingPageEx(context, twin ? data.viewTemplateId : data.templateId, parent),
      CBankSelector(*this, source, OthersOnChoice::Uncheck), m_data(data), m_source(source), m_bTwin(twin)
{
    setObjectName(QStringLiteral("page%1").arg(TemplateId()));
    m_bAllBanks = data.allBanks ? 1 : 0;
    const bool grid = data.layout == PageLayout::Grid;
    auto* root = new QVBoxLayout(this);
    if (grid)
        BuildGrid(root);
    else
        BuildLabelled(root);
    root->addStretch(1);
    m_pBottom = new QHBoxLayout;
    if (!data.note.empty()) {
        m_pBottom->addWidget(grid ? PlainLabel(data.note, this, Qt::AlignLeft | Qt::AlignBottom)
                                  : PlainLabel(data.note, this),
                             0, Qt::AlignBottom);
        // The note holds index 0 of the bottom line. Counting it makes AddBottomButton insert
        // behind it and still before the stretch.
        ++m_nBottomButtons;
    }
    m_pBottom->addStretch(1);
    // A primary id of 0 means a page without a bank selector. OnInitDialog tests m_pPrimary for
    // the same distinction.
    if (data.primaryId != 0)
        m_pBottom->addWidget(BuildBankSelector(), 0, Qt::AlignBottom);
    root->addLayout(m_pBottom);
}

void CSettingTablePage::BuildLabelled(QVBoxLayout* root)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    // two columns of label and control
    const int perColumn = static_cast<int>((m_data.cells.size() + 1) / 2);
    int index = 0;
    for (const SettingCell& cell : m_data.cells) {
        // With 28 cells perColumn is 14, so index 13 goes to column 0, row 13 and index 14 to
        // column 1, row 0. A table of fewer than 10 cells stays in the first column.
        const int column = index < perColumn || m_data.cells.size() < 10 ? 0 : 1;
        const int row = column == 0 ? index : index - perColumn;
        QLabel* label = PlainLabel(cell.label, this);
        // The label is named after the first edit id even on a twin, and SetCellState looks it up
        // under that name.
        label->setObjectName(QStringLiteral("label%1").arg(cell.ids[0]));
        grid->addWidget(label, row, 2 * column);
        grid->addWidget(m_bTwin ? BuildTwinDisplay(cell, this) : BuildCell(cell, this), row, 2 * column + 1,
                        Qt::AlignLeft);
        ++index;
    }
    root->addLayout(grid);
}

void CSettingTablePage::BuildGrid(QVBoxLayout* root)
{
    auto* groups = new QGridLayout;
    groups->setHorizontalSpacing(8);
    groups->setVerticalSpacing(6);
    for (std::size_t g = 0; g < m_data.groups.size(); ++g) {
        const SettingGroup& group = m_data.groups[g];
        const std::string_view title = m_bTwin ? group.viewTitle : group.title;
        // a group without a title places its cells without a box
        QWidget* box = title.empty() ? new QWidget(this) : new QGroupBox(ToQ(title), this);
        if (group.id != 0)
            box->setObjectName(IdName(group.id));
        // A box is stored for every group, so an index in m_groups equals the group's index in the
        // table, which OnInitDialog relies on when it hides boxes.
        m_groups.push_back(box);
        auto* grid = new QGridLayout(box);
        if (title.empty())
            grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        // Column headings, if there are any, take grid row 0 and push line headings and unlabelled
        // cells down by one.
        const int header = group.columns.empty() ? 0 : 1;
        for (std::size_t c = 0; c < group.columns.size(); ++c)
            grid->addWidget(PlainLabel(group.columns[c], box, Qt::AlignCenter), 0, static_cast<int>(c) + 1);
        const auto& lines = m_bTwin ? group.viewLines : group.lines;
        for (std::size_t l = 0; l < lines.size(); ++l)
            grid->addWidget(PlainLabel(lines[l], box, Qt::AlignLeft | Qt::AlignVCenter), header + static_cast<int>(l),
                            0);
        for (const SettingCell& cell : m_data.cells) {
            // A cell whose group number matches no group gets no control in this layout.
            if (cell.group != static_cast<int>(g))
                continue;
            QWidget* control = m_bTwin ? BuildTwinDisplay(cell, box) : BuildCell(cell, box);
            if (!cell.label.empty()) {
                QLabel* label = PlainLabel(cell.label, box, Qt::AlignLeft | Qt::AlignVCenter);
                label->setObjectName(QStringLiteral("label%1").arg(cell.ids[0]));
                grid->addWidget(label, cell.line, 2 * cell.column);
                grid->addWidget(control, cell.line, 2 * cell.column + 1, Qt::AlignLeft);
            } else {
                grid->addWidget(control, header + cell.line, cell.column + 1, Qt::AlignCenter);
            }
        }
        groups->addWidget(box, group.gridRow, group.gridColumn, group.rowSpan, group.columnSpan, Qt::AlignTop);
    }
    root->addLayout(groups);
}

QString CSettingTablePage::Caption() const { return ToQ(m_bTwin ? m_data.viewCaption : m_data.caption); }

bool CSettingTablePage::IsReadOnly() const
{
    // Only the first cell is examined, so a table must not mix Static cells with editable ones.
    return m_bTwin || (!m_data.cells.empty() && m_data.cells[0].kind == SettingControl::Static);
}

// findChild searches recursively, so controls inside a group box or a holder are found too. Ids
// need to be unique within one page only.
QWidget* CSettingTablePage::Control(int id) const { return findChild<QWidget*>(IdName(id)); }

void CSettingTablePage::AddBottomButton(QWidget* button)
{
    // Each button goes in at the current count, which then grows, so buttons keep the order in
    // which they were added.
    m_pBottom->insertWidget(m_nBottomButtons++, button, 0, Qt::AlignBottom);
}

QWidget* CSettingTablePage::BuildTwinDisplay(const SettingCell& cell, QWidget* parent)
{
    // until a bank is shown the display names the rows it shows
    auto* display = new CSettingStatic(parent);
    display->setObjectName(IdName(cell.viewId));
    // The pair row is written first: pair row 200 with row 201 reads "200 / 201".
    display->setText(cell.pairRow >= 0 ? QStringLiteral("%1 / %2").arg(cell.pairRow).arg(cell.row)
                                       : QString::number(cell.row));
    const QFontMetrics metrics(display->font());
    display->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("  ANSI-STVI  ")));
    display->setMinimumHeight(metrics.height() + 6);
    return display;
}

QWidget* CSettingTablePage::BuildCell(const SettingCell& cell, QWidget* parent)
{
    // The returned widget is the one to place in the layout. For EditSpin and Digits it is an
    // unnamed holder, while the ids go to the controls inside it.
    switch (cell.kind) {
    case SettingControl::Static: {
        auto* display = new CSettingStatic(parent);
        display->setObjectName(IdName(cell.ids[0]));
        display->setMinimumWidth(display->fontMetrics().horizontalAdvance(QStringLiteral("  PRO ENABLE  ")));
        return display;
    }
    case SettingControl::Combo: {
        auto* combo = new CSettingCombo(parent);
        combo->setObjectName(IdName(cell.ids[0]));
        return combo;
    }
    case SettingControl::IpAddress: {
        auto* address = new CSettingIPAddress(parent);
        address->setObjectName(IdName(cell.ids[0]));
        return address;
    }
    case SettingControl::EditSpin: {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* edit = new CSettingFloatEdit(holder);
        edit->setObjectName(IdName(cell.ids[0]));
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
        auto* spin = new CSettingSpin(holder);
        spin->setObjectName(IdName(cell.ids[1]));
        // The buddy has to be set before RegisterCell runs, because the change router connects the
        // buddy's signal and not the spin's.
        spin->SetBuddy(edit);
        layout->addWidget(edit);
        layout->addWidget(spin);
        return holder;
    }
    case SettingControl::Digits: {
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        for (int id : cell.ids) {
            auto* digit = new CSettingEdit(holder);
            digit->setObjectName(IdName(id));
            // room for a second character typed by mistake, which shows before the box refuses it
            digit->setFixedWidth(digit->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 14);
            layout->addWidget(digit);
        }
        return holder;
    }
    }
    // Gives the layout an empty widget rather than a null pointer for a kind that has no case
    // above.
    return new QWidget(parent);
}

QWidget* CSettingTablePage::BuildBankSelector()
{
    auto* selector = new QWidget(this);
    auto* layout = new QGridLayout(selector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_data.layout == PageLayout::Grid ? PlainLabel("Setting Group", selector, Qt::AlignLeft)
                                                        : PlainLabel("Setting Group", selector),
                      0, 0);
    CreateBankSelector(selector, m_bTwin ? m_data.viewPrimaryId : m_data.primaryId,
                       m_bTwin ? m_data.viewAlternateId : m_data.alternateId, m_data.othersId);
    // The combo shares grid cell (3, 0) with the "others" button, so it starts hidden to keep the
    // two from overlapping.
    m_pBankCombo->hide();
    layout->addWidget(m_pPrimary, 1, 0);
    layout->addWidget(m_pAlternate, 2, 0);
    layout->addWidget(m_pOthers, 3, 0);
    layout->addWidget(m_pBankCombo, 3, 0);
    return selector;
}

void CSettingTablePage::SetHostBanks(int primaryBank, int alternateBank)
{
    // The host's banks are kept separately because OnInitDialog resets the selector and then
    // restores its banks from these two.
    m_nHostPrimaryBank = primaryBank;
    m_nHostAlternateBank = alternateBank;
    // a page without a bank selector is shown at the host's current bank before it initialises
    m_nPrimaryBank = primaryBank;
    m_nAlternateBank = alternateBank;
}

void CSettingTablePage::RegisterCell(const SettingCell& cell)
{
    if (m_bTwin) {
        // A twin binds one display per cell whatever the cell's kind, under the view id, so edit
        // ids play no part in its binding.
        Register(dynamic_cast<CSettingStatic*>(Control(cell.viewId)), kBindStatic, cell.row, cell.pairRow, "");
        return;
    }
    switch (cell.kind) {
    case SettingControl::Static: {
        auto* display = dynamic_cast<CSettingStatic*>(Control(cell.ids[0]));
        Register(display, kBindStatic, cell.row, cell.pairRow, "");
        // This has to follow Register, so that the table's fixed row is the binding set last. The
        // qualified call takes the base class's Bind, not one of CSettingStatic.
        if (display && cell.fixedRow)
            display->CSettingRange::Bind(cell.fixedRow, nullptr);
        break;
    }
    case SettingControl::Combo:
        Register(dynamic_cast<CSettingCombo*>(Control(cell.ids[0])), kBindCombo, cell.row, -1, "");
        break;
    case SettingControl::IpAddress:
        Register(dynamic_cast<CSettingIPAddress*>(Control(cell.ids[0])), kBindIpAddress, cell.row, -1, "");
        break;
    case SettingControl::EditSpin:
        Register(dynamic_cast<CSettingSpin*>(Control(cell.ids[1])), kBindSpin, cell.row, cell.pairRow, "");
        break;
    case SettingControl::Digits:
        // All four boxes share one settings row; the bind type tells which digit each one holds.
        // The router's range test needs the four types to be consecutive.
        for (int k = 0; k < 4; ++k)
            Register(dynamic_cast<CSettingEdit*>(Control(cell.ids[static_cast<std::size_t>(k)])), kBindDigit0 + k,
                     cell.row, -1, "");
        break;
    }
}

void CSettingTablePage::SetCellState(const SettingCell& cell, const GateState& state)
{
    // State is applied to the named controls, so an EditSpin cell switches both its edit box and
    // its spin, while a twin has a single display.
    const int count = m_bTwin ? 1 : IdsUsed(cell.kind);
    for (int k = 0; k < count; ++k)
        if (QWidget* control = Control(m_bTwin ? cell.viewId : cell.ids[static_cast<std::size_t>(k)])) {
            control->setEnabled(state.enabled);
            control->setVisible(state.visible);
        }
    // Unlabelled grid cells have no label of their own, so the lookup may return null.
    if (auto* label = findChild<QLabel*>(QStringLiteral("label%1").arg(cell.ids[0])))
        label->setVisible(state.visible);
}

bool CSettingTablePage::OnInitDialog()
{
    CSettingPageEx::OnInitDialog();
    const CapabilityModel& capability = Context().capability;
    // The reset comes first, since the host's banks are put back into the selector further down.
    if (m_pPrimary)
        ResetBankSelector();
    std::string title(m_bTwin ? m_data.viewBinderTitle : m_data.binderTitle);
    // Only the first "%d" is replaced: "[BANK %d]" becomes "[BANK 2]" for bank 2. A title without
    // it is used as it is.
    if (const auto at = title.find("%d"); at != std::string::npos)
        title.replace(at, 2, std::to_string(GetBank()));
    AddTitle(m_pPrimary ? 1 : 2, title);
    if (m_pPrimary) {
        m_nPrimaryBank = m_nHostPrimaryBank;
        m_nAlternateBank = m_nHostAlternateBank;
        SetBank(m_nPrimaryBank);
    }
    // Read after SetBank, so the cell gates see the words of the bank the page will show.
    const std::span<const std::uint16_t> bank = BankWords(GetBank());
    // Only the enabled part of the page gate is used: it can grey out the cells and the bank
    // selector but does not hide anything.
    const GateState page = EvaluateGate(m_data.pageGate, capability, m_source);
    std::vector<bool> groupShown(m_groups.size(), false);
    for (const SettingCell& cell : m_data.cells) {
        GateState state = EvaluateGate(cell.gate, capability, m_source, bank);
        // a twin's display only follows whether it is shown
        state.enabled = m_bTwin || (state.enabled && page.enabled);
        SetCellState(cell, state);
        // On a labelled page groupShown is empty, so the bounds test skips this whatever group
        // number a cell has.
        if (state.visible && cell.group >= 0 && static_cast<std::size_t>(cell.group) < groupShown.size())
            groupShown[static_cast<std::size_t>(cell.group)] = true;
        // "Use Port" is bound only where it is shown
        if (cell.gate != Gate::UsePort || state.visible)
            RegisterCell(cell);
    }
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        m_groups[g]->setVisible(groupShown[g]);
    if (m_pPrimary) {
        const bool selectors = page.enabled && !(m_data.disableBanksAt441 &&
                                                 capability.IsVersionAtLeast(m_source, firmware::kFaultTripLog));
        for (QWidget* w : std::initializer_list<QWidget*>{m_pPrimary, m_pAlternate, m_pOthers, m_pBankCombo})
            w->setEnabled(selectors);
    }
    // This comes after the registration loop, because only controls that are already registered
    // can be filled.
    if (HasImage())
        RefreshBank(GetBank());
    return true;
}
