/*
 * Builds a protection setting page from table data and connects it to the setting binder. The
 * constructor lays out groups, cells and the bank selector, giving the controls object names made
 * from their ids. OnInitDialog later finds the cell controls by those names, registers them
 * against their table rows, and then selects the primary bank. From there the radio and combo
 * handlers switch banks through ShowBank. The read-only flag picks the view or edit variant of
 * ids, titles, controls and firmware source throughout.
 */
#include "ostrel/settings/widgets/CProtectionPages.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/settings/widgets/CSettingControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ostrel;

namespace {


// The link between building and lookup: BuildCell names a control with this and Control searches
// for the same text, so id 1201 is "c1201" in both. A change of format has to stay in this one
// place.
QString IdName(int id)
{
    return QStringLiteral("c%1").arg(id);
}

QLabel* PlainLabel(std::string_view text, QWidget* parent, Qt::Alignment alignment)
{
    // The size is passed along because a string_view need not end in a null character.
    auto* label = new QLabel(QString::fromUtf8(text.data(), static_cast<int>(text.size())), parent);
    // Keeps Qt from guessing rich text, so a table text with '<' or '&lt;' shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

} // namespace

// The base class is initialised before m_data, so the template id comes from a separate
// ProtectionPage call rather than from the member.
CProtectionPage::CProtectionPage(const SettingContext& context, int page, bool readOnly,
                                 QWidget* parent)
    : CSettingPageEx(context, readOnly ? ProtectionPage(page).viewTemplateId
                                       : ProtectionPage(page).templateId,
                     parent),
      m_data(ProtectionPage(page)), m_bReadOnly(readOnly)
{
    setObjectName(QStringLiteral("page%1").arg(TemplateId()));
    // Building here means the controls already exist when OnInitDialog looks them up by name.
    BuildPage();
}

QString CProtectionPage::Caption() const
{
    const std::string_view caption = m_bReadOnly ? m_data.viewCaption : m_data.caption;
    return QString::fromUtf8(caption.data(), static_cast<int>(caption.size()));
}

// The search goes through all descendants, which it must, since edits, spins and digits sit inside
// holder widgets within a group box. The result is null when no child has the name.
QWidget* CProtectionPage::Control(int id) const
{
    return findChild<QWidget*>(IdName(id));
}

void CProtectionPage::BuildPage()
{
    auto* root = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    groups->setHorizontalSpacing(8);
    groups->setVerticalSpacing(6);
    for (std::size_t g = 0; g < m_data.groups.size(); ++g) {
        const SettingGroup& group = m_data.groups[g];
        const std::string_view title = m_bReadOnly ? group.viewTitle : group.title;
        auto* box = new QGroupBox(QString::fromUtf8(title.data(), static_cast<int>(title.size())),
                                  this);
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        // Column headings, where the group has them, take grid row 0 and push the line texts and
        // unlabelled cells down by one.
        const int header = group.columns.empty() ? 0 : 1;
        for (std::size_t c = 0; c < group.columns.size(); ++c)
            grid->addWidget(PlainLabel(group.columns[c], box, Qt::AlignCenter), 0,
                            static_cast<int>(c) + 1);
        const auto& lines = m_bReadOnly ? group.viewLines : group.lines;
        for (std::size_t l = 0; l < lines.size(); ++l)
            grid->addWidget(PlainLabel(lines[l], box, Qt::AlignLeft | Qt::AlignVCenter),
                            header + static_cast<int>(l), 0);
        // The cells are one flat list for the page, so each group scans it all and takes those
        // carrying its own index.
        for (const SettingCell& cell : m_data.cells) {
            if (cell.group != static_cast<int>(g))
                continue;
            QWidget* control = BuildCell(cell, box);
            if (!cell.label.empty()) {
                grid->addWidget(PlainLabel(cell.label, box, Qt::AlignLeft | Qt::AlignVCenter),
                                cell.line, 2 * cell.column);
                grid->addWidget(control, cell.line, 2 * cell.column + 1, Qt::AlignLeft);
            } else {
                grid->addWidget(control, header + cell.line, cell.column + 1, Qt::AlignCenter);
            }
        }
        groups->addWidget(box, group.gridRow, group.gridColumn, group.rowSpan, group.columnSpan,
                          Qt::AlignTop);
    }
    root->addLayout(groups);
    // Takes up the spare height, so the groups stay at the top and the note and bank selector at
    // the bottom.
    root->addStretch(1);
    auto* bottom = new QHBoxLayout;
    if (!m_data.note.empty())
        bottom->addWidget(PlainLabel(m_data.note, this, Qt::AlignLeft | Qt::AlignBottom), 0,
                          Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(BuildBankSelector(), 0, Qt::AlignBottom);
    root->addLayout(bottom);
}

// Returns the widget to place in the grid, which for EditSpin and Digits is an unnamed holder
// around the named controls. The ids must sit where RegisterCells expects them: ids[0] the combo
// or edit, ids[1] the spin, and for Digits one id per digit.
QWidget* CProtectionPage::BuildCell(const SettingCell& cell, QWidget* parent)
{
    if (m_bReadOnly) {
        auto* display = new CSettingStatic(parent);
        display->setObjectName(IdName(cell.viewId));
        // The starting text is the table position, not a value: pair row 12 and row 13 read "12 /
        // 13", and a negative pair row leaves the row alone.
        display->setText(cell.pairRow >= 0 ? QStringLiteral("%1 / %2").arg(cell.pairRow).arg(cell.row)
                                           : QString::number(cell.row));
        // The minimum size is measured from a sample text in the label's own font, so shorter
        // texts do not narrow the column.
        const QFontMetrics metrics(display->font());
        display->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("  ANSI-STVI  ")));
        display->setMinimumHeight(metrics.height() + 6);
        return display;
    }
    switch (cell.kind) {
    case SettingControl::Combo: {
        auto* combo = new CSettingCombo(parent);
        combo->setObjectName(IdName(cell.ids[0]));
        return combo;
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
        // RegisterCells registers the spin alone for this cell; this link is what ties the edit to
        // it.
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
            digit->setFixedWidth(digit->fontMetrics().horizontalAdvance(QStringLiteral("0")) + 14);
            layout->addWidget(digit);
        }
        return holder;
    }
    case SettingControl::Static:
    case SettingControl::IpAddress:
        break;
    }
    // Kinds without an editable control still give an empty widget, because BuildPage adds the
    // result to the grid without a test.
    return new QWidget(parent);
}

QWidget* CProtectionPage::BuildBankSelector()
{
    auto* selector = new QWidget(this);
    auto* layout = new QGridLayout(selector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(2);
    layout->addWidget(PlainLabel("Setting Group", selector, Qt::AlignLeft), 0, 0);
    m_pPrimary = new QRadioButton(QStringLiteral("Primary"), selector);
    m_pAlternate = new QRadioButton(QStringLiteral("Alternate"), selector);
    m_pOthers = new QRadioButton(QStringLiteral("Others"), selector);
    m_pPrimary->setObjectName(IdName(m_bReadOnly ? m_data.viewPrimaryId : m_data.primaryId));
    m_pAlternate->setObjectName(IdName(m_bReadOnly ? m_data.viewAlternateId : m_data.alternateId));
    m_pOthers->setObjectName(IdName(kOthersRadioId));
    m_pBankCombo = new QComboBox(selector);
    m_pBankCombo->setObjectName(IdName(kBankComboId));
    for (int bank = 1; bank <= static_cast<int>(kImageBanks); ++bank)
        m_pBankCombo->addItem(QStringLiteral("BANK %1").arg(bank));
    m_pBankCombo->hide();
    // the handlers set every check state themselves: Others clears all three
    for (QRadioButton* radio : {m_pPrimary, m_pAlternate, m_pOthers})
        radio->setAutoExclusive(false);
    layout->addWidget(m_pPrimary, 1, 0);
    layout->addWidget(m_pAlternate, 2, 0);
    layout->addWidget(m_pOthers, 3, 0);
    // Shares grid cell (3, 0) with the Others radio. The handlers show one and hide the other, so
    // the two must not be visible together.
    layout->addWidget(m_pBankCombo, 3, 0);
    // These signals come from user actions only; the state changes made by the handlers themselves
    // do not call them again.
    connect(m_pPrimary, &QRadioButton::clicked, this, &CProtectionPage::OnPrimary);
    connect(m_pAlternate, &QRadioButton::clicked, this, &CProtectionPage::OnAlternate);
    connect(m_pOthers, &QRadioButton::clicked, this, &CProtectionPage::OnOthers);
    connect(m_pBankCombo, &QComboBox::activated, this, &CProtectionPage::OnSelchangeBank);
    return selector;
}

IdentitySource CProtectionPage::VersionSource() const
{
    return m_bReadOnly ? kSourceRdb : kSourceSys;
}

bool CProtectionPage::HasOtherBanks() const
{
    return Context().capability.IsVersionAtLeast(VersionSource(), firmware::kSixBanks);
}

// Only stores the numbers. OnInitDialog copies them into the working banks, so this must be called
// before it; a later call does not move the page to another bank by itself.
void CProtectionPage::SetHostBanks(int primaryBank, int alternateBank)
{
    m_nHostPrimaryBank = primaryBank;
    m_nHostAlternateBank = alternateBank;
}

// The order matters: the cells are registered before the first RefreshBank, and the working banks
// are copied from the host's before SetBank uses the primary one.
bool CProtectionPage::OnInitDialog()
{
    CSettingPageEx::OnInitDialog();
    m_pPrimary->setChecked(true);
    m_pAlternate->setChecked(false);
    const bool otherBanks = HasOtherBanks();
    m_pOthers->setChecked(false);
    m_pBankCombo->setCurrentIndex(0);
    m_pBankCombo->hide();
    m_pOthers->setVisible(otherBanks);
    AddTitle(1, (m_bReadOnly ? "Protection Setup View [BANK " : "Protection Setup [BANK ") +
                    std::to_string(GetBank()) + "]");
    RegisterCells();
    if (!m_bReadOnly && (m_data.page == 2 || m_data.page == 3))
        ApplyKindTest();
    m_nPrimaryBank = m_nHostPrimaryBank;
    m_nAlternateBank = m_nHostAlternateBank;
    SetBank(m_nPrimaryBank);
    // Without an image the bank is still selected, but no refresh is made.
    if (HasImage())
        RefreshBank(GetBank());
    return true;
}

void CProtectionPage::RegisterCells()
{
    for (const SettingCell& cell : m_data.cells) {
        if (m_bReadOnly) {
            // dynamic_cast gives null both when no control has the id and when the control is of
            // another class.
            Register(dynamic_cast<CSettingStatic*>(Control(cell.viewId)), kBindStatic, cell.row,
                     cell.pairRow, "");
            continue;
        }
        switch (cell.kind) {
        case SettingControl::Combo:
            Register(dynamic_cast<CSettingCombo*>(Control(cell.ids[0])), kBindCombo, cell.row, -1,
                     "");
            break;
        case SettingControl::EditSpin:
            Register(dynamic_cast<CSettingSpin*>(Control(cell.ids[1])), kBindSpin, cell.row,
                     cell.pairRow, "");
            break;
        case SettingControl::Digits:
            // The four digits share one table row and differ only in binding kind: ids[2] is
            // registered as kBindDigit0 + 2.
            for (int k = 0; k < 4; ++k)
                Register(dynamic_cast<CSettingEdit*>(Control(cell.ids[static_cast<std::size_t>(k)])),
                         kBindDigit0 + k, cell.row, -1, "");
            break;
        case SettingControl::Static:
        case SettingControl::IpAddress:
            break;
        }
    }
}

// Enables the cells gated by KindS when the sys side reports that kind and disables them
// otherwise. Cells with another gate keep their state. OnInitDialog calls it for editable pages 2
// and 3 only.
void CProtectionPage::ApplyKindTest()
{
    const bool kindS = Context().capability.IsKindS(kSourceSys);
    for (const SettingCell& cell : m_data.cells) {
        if (cell.gate != Gate::KindS)
            continue;
        // A Digits cell consists of four separate edits, so all four ids have to be switched.
        const int ids = cell.kind == SettingControl::Digits ? 4 : 1;
        for (int k = 0; k < ids; ++k) {
            if (QWidget* control = Control(cell.ids[static_cast<std::size_t>(k)]))
                control->setEnabled(kindS);
        }
    }
}

void CProtectionPage::ShowBank(int bank)
{
    SetBank(bank);
    if (HasImage())
        RefreshBank(GetBank());
}

void CProtectionPage::OnPrimary()
{
    if (HasOtherBanks()) {
        m_pOthers->show();
        m_pBankCombo->hide();
    }
    // Needed even though this radio was clicked: it is not auto-exclusive, so clicking it while
    // checked has just unchecked it.
    m_pPrimary->setChecked(true);
    m_pAlternate->setChecked(false);
    m_pOthers->setChecked(false);
    ShowBank(m_nPrimaryBank);
}

void CProtectionPage::OnAlternate()
{
    if (HasOtherBanks()) {
        m_pOthers->show();
        m_pBankCombo->hide();
    }
    m_pPrimary->setChecked(false);
    m_pAlternate->setChecked(true);
    m_pOthers->setChecked(false);
    ShowBank(m_nAlternateBank);
}

void CProtectionPage::OnOthers()
{
    if (!HasOtherBanks())
        return;
    m_pPrimary->setChecked(false);
    m_pAlternate->setChecked(false);
    m_pBankCombo->show();
    // Leaves all three radios unchecked; the combo that takes the place of Others now shows the
    // choice.
    m_pOthers->setChecked(false);
    m_pOthers->hide();
    m_pBankCombo->setCurrentIndex(0);
    // Setting the combo index from code does not send activated, so bank 0, shown as "BANK 1", has
    // to be loaded here.
    ShowBank(0);
}

void CProtectionPage::OnSelchangeBank(int index)
{
    // Combo entries start at "BANK 1" but banks count from 0, so the index is passed on unchanged:
    // "BANK 3" is bank 2.
    ShowBank(index);
}
