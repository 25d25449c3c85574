/*
 * Connects on-screen setting controls with 16-bit words of a settings image held by the host.
 * Register gives each control its descriptor row and records it; Refresh then walks those records,
 * shows the words of one bank and sends most values back through the Write methods. These turn a
 * control's state into words and end in WriteWord, which picks the target bank or banks. Controls,
 * image and descriptor tables are borrowed, so they must outlive their use here. Rows must be
 * registered before a Refresh can fill anything, and without an attached image writes are dropped.
 */
#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/settings/core/SettingTexts.h"

#include <cmath>
#include <cstdio>

namespace ostrel {

namespace {

// Pads with zeros so that a decimal place can be picked by index: 123 gives "0123", where index 0
// is the thousands digit. A word above 9999 gives five characters.
std::string FourDigits(std::uint16_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(word));
    return text;
}

// The word a numeric combo item stands for: the number it carries, a negative row's without its
// sign, as the edit of such a row stores it.
std::uint32_t ComboNumber(const SettingComboControl& combo, int index)
{
    // The 64-bit copy keeps the negation of the smallest 32-bit number from overflowing. An item
    // of -50 gives 50, an item of 50 stays 50.
    const std::int64_t value = combo.ItemData(index);
    return static_cast<std::uint32_t>(value < 0 ? -value : value);
}

} // namespace

CSettingBinder::CSettingBinder(const SettingContext& context) : m_context(context) {}

CSettingBinder::~CSettingBinder() = default;

// Gives null for a row outside the table and also while no table has been chosen, so callers can
// pass -1 for "no pair" and need only one null test.
const SettingDescriptor* CSettingBinder::TableRow(int row) const
{
    if (!m_pDescTable || row < 0 || row >= static_cast<int>(kSettingDescriptorRows))
        return nullptr;
    return m_pDescTable + row;
}

// Binds by type and records the item even if the control is null or of the wrong class; Refresh
// later skips an item whose control has no row. The control is kept as a raw pointer and must stay
// alive until ClearItems or the binder's end.
void CSettingBinder::Register(CSettingRange* control, int type, int row, int pairRow, const std::string& text)
{
    auto item = std::make_unique<BoundItem>();
    item->marker = kBoundItemMarker;
    item->type = type;
    item->control = control;
    item->text = text;
    // This range test, and the digit arithmetic below, depend on the binding types being numbered
    // without gaps from combo to the last digit.
    if (type >= kBindCombo && type <= kBindDigit3) {
        // The table is chosen once and then kept, so a later change of connection does not move
        // this binder to another one. When offline, the type of the first row-bound control
        // decides: a static takes kSourceRdb, other types take kSourceSys.
        if (!m_pDescTable) {
            IdentitySource source = kSourceSys;
            if (m_context.capability.IsConnected())
                source = kSourceOnline;
            else if (type == kBindStatic)
                source = kSourceRdb;
            m_pDescTable = m_context.tables.Table(source).data();
        }
        const SettingDescriptor* descriptor = TableRow(row);
        const SettingDescriptor* pair = TableRow(pairRow);
        switch (type) {
        case kBindCombo:
            if (auto* combo = dynamic_cast<SettingComboControl*>(control))
                combo->Bind(descriptor, pair);
            break;
        case kBindSpin:
            // Cleared first so that a control that is no spin leaves a null item, which Refresh
            // skips, instead of one of the wrong class.
            item->control = nullptr;
            if (auto* spin = dynamic_cast<SettingSpinControl*>(control)) {
                spin->Bind(descriptor, pair);
                item->control = spin->Buddy();
            }
            break;
        case kBindIpAddress:
        case kBindCheck:
            // The qualified call runs the base Bind even if the control's class overrides it. The
            // pair row is dropped for these two types.
            if (control)
                control->CSettingRange::Bind(descriptor, nullptr);
            break;
        case kBindStatic:
            if (control)
                control->CSettingRange::Bind(descriptor, pair);
            break;
        default:
            // The type carries the decimal place: kBindDigit2 (8) minus kBindDigit0 (6) gives 2,
            // the tens digit.
            if (auto* digit = dynamic_cast<SettingDigitControl*>(control))
                digit->BindDigit(descriptor, type - kBindDigit0);
            break;
        }
    }
    m_items.push_back(std::move(item));
}

void CSettingBinder::AddTitle(int marker, const std::string& text)
{
    auto item = std::make_unique<BoundItem>();
    item->marker = marker;
    item->type = kBindTitle;
    item->text = text;
    m_items.push_back(std::move(item));
}

// Frees the records but not the controls. The chosen descriptor table stays, so later
// registrations use the same one.
void CSettingBinder::ClearItems() { m_items.clear(); }

void CSettingBinder::AttachImage(std::span<std::uint16_t> image)
{
    // Rounds down to whole banks: with 384 words a bank, 1000 words give two banks and a view of
    // 768 words. The rest is never touched.
    const std::size_t banks = std::min(image.size() / kBankWords, kImageBanks);
    m_image = image.first(banks * kBankWords);
    // A smaller or empty image may no longer hold the selected bank, so the selection falls back
    // to bank 0.
    if (m_nCurrentBank >= LoadedBankCount())
        m_nCurrentBank = 0;
}

std::span<std::uint16_t> CSettingBinder::BankWords(int bank) const
{
    // The index is tested while still signed; a negative one cast to size_t would become a huge
    // offset.
    if (bank < 0 || bank >= LoadedBankCount())
        return {};
    return m_image.subspan(static_cast<std::size_t>(bank) * kBankWords, kBankWords);
}

// Before an image is attached, any index below kImageBanks is accepted, so a page can choose its
// bank early; AttachImage checks the choice again.
void CSettingBinder::SetBank(int index)
{
    m_nCurrentBank =
        index >= 0 && index < static_cast<int>(kImageBanks) && (m_image.empty() || index < LoadedBankCount()) ? index
                                                                                                              : 0;
}

std::uint16_t CSettingBinder::WordAt(std::span<const std::uint16_t> bankWords, int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= bankWords.size())
        return 0;
    return bankWords[static_cast<std::size_t>(index)];
}

// Takes row numbers, not word indexes; the words come from each row's w0. The text is empty if no
// table is chosen yet or the row is outside it.
std::string CSettingBinder::ValueText(int row, std::span<const std::uint16_t> bankWords, int pairRow) const
{
    const SettingDescriptor* descriptor = TableRow(row);
    if (!descriptor)
        return {};
    const SettingDescriptor* pair = pairRow == kNoPairRow ? nullptr : TableRow(pairRow);
    const std::uint16_t pairWord = pair ? WordAt(bankWords, pair->w0) : 0;
    return FormatValueText(*descriptor, WordAt(bankWords, descriptor->w0), pair ? &pairWord : nullptr);
}

// Reads from the words passed in, while the write-back goes through WriteWord to the current bank,
// or to the loaded banks together when m_bAllBanks applies.
void CSettingBinder::Refresh(std::span<const std::uint16_t> bankWords)
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        BoundItem& item = *m_items[i];
        CSettingRange* control = item.control;
        if (item.type == kBindTitle || !control || !control->m_pRow)
            continue;
        const SettingDescriptor& row = *control->m_pRow;
        const std::uint16_t word = WordAt(bankWords, row.w0);
        switch (item.type) {
        case kBindCombo: {
            auto* combo = dynamic_cast<SettingComboControl*>(control);
            if (!combo)
                break;
            int match = -1;
            for (int k = 0; k < combo->ItemCount(); ++k) {
                // A numeric item is compared as the word WriteCombo would store, so the item -50
                // matches the word 50. With duplicates the first match wins.
                const int value =
                    combo->IsNumeric() ? static_cast<std::uint16_t>(ComboNumber(*combo, k)) : combo->ItemData(k);
                if (value == word) {
                    match = k;
                    break;
                }
            }
            // Without a match nothing is written, so the stored word survives. A numeric combo
            // then keeps its earlier selection, while a list of named items is cleared.
            if (match >= 0) {
                combo->SelectIndex(match);
                WriteCombo(*combo);
            } else if (!combo->IsNumeric()) {
                combo->SelectIndex(-1);
            }
            break;
        }
        case kBindSpin: {
            auto* edit = dynamic_cast<SettingFloatEditControl*>(control);
            if (!edit)
                break;
            const int pair = control->m_pPairRow ? control->m_pPairRow->w0 : kNoPairRow;
            // The word index w0 is passed as a row number here, so the lookup relies on the row
            // standing in the table at the index of its own word.
            const std::string text = ValueText(row.w0, bankWords, pair);
            // wrong input later restores the stored value of this bank, not of an earlier one
            edit->SetLastValid(text);
            edit->SetText(text);
            WriteEdit(*edit);
            break;
        }
        case kBindIpAddress: {
            auto* address = dynamic_cast<SettingIpAddressControl*>(control);
            if (!address)
                break;
            // The address takes four consecutive words from w0 on, one field in the low byte of
            // each.
            std::array<std::uint8_t, 4> fields{};
            for (int k = 0; k < 4; ++k)
                fields[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(WordAt(bankWords, row.w0 + k) & 0xFF);
            address->SetFields(fields);
            WriteIPAddress(*address);
            break;
        }
        case kBindStatic: {
            auto* display = dynamic_cast<SettingStaticControl*>(control);
            if (!display)
                break;
            if (row.w3 < kFirstEnumKind) {
                // by the row the display is bound to, which need not be the table's
                const std::uint16_t pairWord =
                    control->m_pPairRow ? WordAt(bankWords, control->m_pPairRow->w0) : std::uint16_t{0};
                display->SetText(FormatValueText(row, word, control->m_pPairRow ? &pairWord : nullptr));
            } else {
                // From kFirstEnumKind on, the word selects a text for that kind instead of being
                // formatted as a number.
                display->SetText(std::string(EnumText(row.w3, word)));
            }
            break;
        }
        case kBindCheck: {
            auto* button = dynamic_cast<SettingCheckControl*>(control);
            if (!button)
                break;
            button->SetCheckState(word);
            WriteCheck(*button);
            break;
        }
        default: {
            auto* digit = dynamic_cast<SettingDigitControl*>(control);
            // Digit boxes are only filled here, not written back.
            const std::size_t position = static_cast<std::size_t>(item.type - kBindDigit0);
            const std::string digits = FourDigits(word);
            if (digit && position < digits.size()) {
                // the digit the word holds is what a refused entry puts back
                digit->m_strRestore = std::string(1, digits[position]);
                digit->SetText(digit->m_strRestore);
            }
            break;
        }
        }
    }
}

void CSettingBinder::RefreshBank(int bank)
{
    // A bank that is not loaded leaves the controls as they are. Select the bank with SetBank
    // first if the write-back should land in the bank that was read.
    const std::span<std::uint16_t> words = BankWords(bank);
    if (!words.empty())
        Refresh(words);
}

int CSettingBinder::WriteCombo(SettingComboControl& combo)
{
    if (!combo.m_pRow)
        return 0;
    const int index = combo.SelectedIndex();
    // No selection (-1) leaves the stored word alone.
    if (index < 0 || index >= combo.ItemCount())
        return 0;
    if (combo.IsNumeric()) {
        WriteWord(combo.m_pRow->w0, ComboNumber(combo, index));
    } else {
        WriteWord(combo.m_pRow->w0, static_cast<std::uint32_t>(combo.ItemData(index)));
    }
    return 0;
}

// Stores an edit's text in three stages: the range test, the special zero, then the scaled number.
// A text that fails leaves the image unchanged.
int CSettingBinder::WriteEdit(SettingFloatEditControl& edit)
{
    if (!edit.m_pRow)
        return 0;
    const SettingDescriptor& row = *edit.m_pRow;
    const SettingDescriptor* pair = edit.m_pPairRow;
    const std::string text = edit.Text();
    // only a value that passes the range and step test reaches the image
    if (!edit.Check(text))
        return 0;
    // Handled before parsing, since the special text need not be a number. Both words are zeroed,
    // or an old whole part would remain in the pair word.
    if (edit.IsSpecialZero(text)) {
        WriteWord(row.w0, 0);
        if (pair)
            WriteWord(pair->w0, 0);
        edit.SetTextState(edit.m_strSpecial);
        return 0;
    }
    const std::optional<double> number = platform::ReadNumber(text, edit.Form());
    if (!number)
        return 0;
    edit.SetTextState(text);
    // a negative row stores the value without its sign
    const std::uint32_t divisor = row.w7 != 0 ? row.w7 : 1;
    const std::uint32_t scaled = ScaledInt(std::fabs(*number), divisor);
    // With divisor 100, 12.34 scales to 1234: the pair word gets 12 and the row's word 34. Without
    // a pair row, 1234 goes into the single word.
    if (pair) {
        WriteWord(pair->w0, scaled / divisor);
        WriteWord(row.w0, scaled % divisor);
    } else {
        WriteWord(row.w0, scaled);
    }
    return 0;
}

int CSettingBinder::WriteIPAddress(SettingIpAddressControl& control)
{
    if (!control.m_pRow)
        return 0;
    const std::array<std::uint8_t, 4> fields = control.Fields();
    for (int i = 0; i < 4; ++i)
        WriteWord(control.m_pRow->w0 + i, fields[static_cast<std::size_t>(i)]);
    return 0;
}

int CSettingBinder::WriteCheck(SettingCheckControl& button)
{
    if (!button.m_pRow)
        return 0;
    WriteWord(button.m_pRow->w0, static_cast<std::uint32_t>(button.CheckState()));
    return 0;
}

// Replaces one decimal place of a word that four boxes share: with 1234 stored, digit 1 set to 7
// gives 1734. The other places come from the current bank, so an all-banks write copies that
// bank's whole number to the others.
int CSettingBinder::WriteDigit(SettingDigitControl& edit, int digit)
{
    if (!edit.m_pRow)
        return 0;
    const std::span<std::uint16_t> bank = BankWords(m_nCurrentBank);
    if (bank.empty())
        return 0;
    // a text that is no digit 0-8 is never a relay number; the box restores its digit when left
    const std::optional<int> value = edit.Value();
    if (!value)
        return 0;
    std::string digits = FourDigits(WordAt(bank, edit.m_pRow->w0));
    const std::size_t position = static_cast<std::size_t>(digit);
    // A negative digit turns into a huge position in the cast and is refused here too.
    if (position >= digits.size())
        return 0;
    digits[position] = static_cast<char>('0' + *value);
    // std::stoi reads base 10 by default, so leading zeros are harmless: "0123" is 123.
    WriteWord(edit.m_pRow->w0, static_cast<std::uint32_t>(std::stoi(digits)));
    return 0;
}

// The single way into the image for the Write methods. An index outside a bank is ignored and only
// the low 16 bits are kept, so 70000 would be stored as 4464.
void CSettingBinder::WriteWord(int wordIndex, std::uint32_t value)
{
    if (wordIndex < 0 || static_cast<std::size_t>(wordIndex) >= kBankWords)
        return;
    const auto word = static_cast<std::uint16_t>(value & 0xFFFF);
    // Writing to the loaded banks together needs both the flag and the firmware level of
    // kSourceSys, whichever table the controls are bound to. Otherwise only the current bank
    // changes.
    if (m_context.capability.IsVersionAtLeast(kSourceSys, firmware::kFaultTripLog) && m_bAllBanks == 1) {
        for (int bank = 0; bank < LoadedBankCount(); ++bank)
            BankWords(bank)[static_cast<std::size_t>(wordIndex)] = word;
        return;
    }
    const std::span<std::uint16_t> bank = BankWords(m_nCurrentBank);
    if (!bank.empty())
        bank[static_cast<std::size_t>(wordIndex)] = word;
}

} // namespace ostrel
