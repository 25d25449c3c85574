/*
 * Carries setting values from a loaded source through an editable working copy to a target, and
 * packs three modem strings into a block of one character per word. ChooseSheetBanks decides how
 * many banks there are and which are primary and alternate, and LoadBanks takes that result. Edits
 * then go into the working spans until Apply stores them, either called directly or through Close
 * once the question is answered yes. The modem functions keep no state: they work on the block
 * they are given, such as the one ModemBlock exposes, and the change reaches its owner only when
 * Apply calls the stored writer.
 */
#include "ostrel/setup/core/SetupSheet.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>

#include "core/NumberText.h"

namespace ostrel {

SheetBanks ChooseSheetBanks(const CapabilityModel& capability, const BankNumbers& numbers, IdentitySource source)
{
    SheetBanks banks;
    if (!capability.IsVersionAtLeast(source, firmware::kSixBanks))
        return banks;
    const bool connected = capability.IsConnected();
    banks.bankCount = static_cast<int>(kImageBanks);
    banks.primaryIndex = numbers.PrimaryBankIndex(source, connected, banks.bankCount);
    banks.alternateIndex = numbers.AlternateBankIndex(source, connected, banks.bankCount);
    return banks;
}

SetupSheet::SetupSheet(SettingFamily family) : m_family(family) {}

void SetupSheet::LoadBanks(std::span<const std::uint16_t> source, const SheetBanks& banks)
{
    m_banks.Load(source, banks.bankCount, banks.primaryIndex, banks.alternateIndex);
}

void SetupSheet::LoadExtraBlock(ExtraBlockAccess access)
{
    m_extra = std::move(access);
    // Without a reader the block becomes all zeros, so the three modem strings read as empty.
    m_awExtraBlock = m_extra.read ? m_extra.read() : ExtraBlockWords{};
}

void SetupSheet::Apply(SettingsTarget& target, const SavedFlags& flags)
{
    m_banks.Apply(target);
    if (m_extra.write)
        m_extra.write(m_awExtraBlock);
    // Zero means unsaved. Either pointer may be null, and that flag is then skipped.
    if (flags.settingsSaved)
        *flags.settingsSaved = 0;
    if (flags.familySaved)
        (*flags.familySaved)[static_cast<std::size_t>(m_family)] = 0;
}

bool SetupSheet::IsModified() const { return m_banks.IsModified(); }

bool SetupSheet::Close(const std::function<bool()>& askApply, SettingsTarget& target, const SavedFlags& flags)
{
    // The order matters: the question is put only when the banks differ, and a missing callback
    // counts as a no.
    if (!IsModified() || !askApply || !askApply())
        return false;
    Apply(target, flags);
    return true;
}

std::span<std::uint16_t> SetupSheet::WorkingBank(int bank)
{
    // The limit is the loaded bank count, so with two banks loaded an index of 2 gives an empty
    // span.
    if (bank < 0 || bank >= BankCount())
        return {};
    return Working().subspan(static_cast<std::size_t>(bank) * kBankWords, kBankWords);
}

namespace {

struct Field {
    std::size_t first;
    std::size_t length;
};
// The three fields adjoin and fill the block exactly: 30 + 16 + 4 = 50 words.
constexpr Field kInitialField{0, 30};
constexpr Field kNumberField{30, 16};
constexpr Field kCallingField{46, 4};

std::string ReadField(std::span<const std::uint16_t, kModemBlockWords> block, Field field)
{
    std::string text;
    for (std::size_t i = 0; i < field.length; ++i) {
        const std::uint16_t word = block[field.first + i];
        // A full field has no terminating zero, so the loop bound is what keeps the read out of
        // the next field.
        if (word == 0)
            break;
        text.push_back(static_cast<char>(word & 0xFF));
    }
    return text;
}

void WriteField(std::string_view text, std::span<std::uint16_t, kModemBlockWords> block, Field field)
{
    const std::size_t n = std::min(text.size(), field.length);
    // The cast to an unsigned byte stops a negative char from being sign-extended into the high
    // byte of the word.
    for (std::size_t i = 0; i < n; ++i)
        block[field.first + i] = static_cast<std::uint8_t>(text[i]);
}

} // namespace

ModemStrings ReadModemStrings(std::span<const std::uint16_t, kModemBlockWords> block)
{
    return {ReadField(block, kInitialField), ReadField(block, kNumberField), ReadField(block, kCallingField)};
}

std::optional<ModemStringRefusal> CheckModemString(ModemField field, std::string_view typed)
{
    const bool digitsOnly = field == ModemField::Number;
    const char* name = field == ModemField::Initial ? "Initial String"
                       : digitsOnly                 ? "Calling Number"
                                                    : "Calling String";
    const Field place = field == ModemField::Initial ? kInitialField : digitsOnly ? kNumberField : kCallingField;
    // a byte outside printable ASCII is also every byte of a character beyond it
    const bool fits = std::all_of(typed.begin(), typed.end(), [digitsOnly](char c) {
        return digitsOnly ? c >= '0' && c <= '9' : c >= 0x20 && c <= 0x7E;
    });
    // Characters are checked before length, so a string failing both gets limit 0. Seventeen
    // digits for the number pass here and are refused below with limit 16.
    if (!fits)
        return ModemStringRefusal{0,
                                  std::string(name) + (digitsOnly ? " takes the numbers 0 to 9 only."
                                                                  : " takes letters, numbers and signs (ASCII) only.")};
    if (typed.size() > place.length)
        return ModemStringRefusal{place.length, std::string(name) + " has maximum " + std::to_string(place.length) +
                                                    (digitsOnly ? " numbers; " : " characters; ") +
                                                    std::to_string(typed.size()) + " are typed."};
    return std::nullopt;
}

bool WriteModemStrings(const ModemStrings& strings, std::span<std::uint16_t, kModemBlockWords> block)
{
    if (strings.initial.size() > kInitialField.length || strings.number.size() > kNumberField.length ||
        strings.calling.size() > kCallingField.length)
        return false;
    // WriteField adds no terminator, so old words must be cleared first: "12" written over
    // "5551234" would otherwise read back as "1251234".
    std::fill(block.begin(), block.end(), 0);
    WriteField(platform::AsciiUpper(strings.initial), block, kInitialField);
    WriteField(strings.number, block, kNumberField);
    WriteField(platform::AsciiUpper(strings.calling), block, kCallingField);
    return true;
}

} // namespace ostrel
