#pragma once
// The widget-free part of the Monitoring, System and Relay Setup dialogs: the banks loaded from
// the source being edited, the working copy the pages edit, Apply and the closing question.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/settings/core/SettingBanks.h"

namespace ostrel {

// The four setting families whose saved flags the main frame keeps.
enum class SettingFamily : int { Protection = 0, Relay = 1, System = 2, Monitoring = 3 };

inline constexpr std::string_view kNotAppliedQuestion = "Setting isn't applied. Apply it?";
inline constexpr std::string_view kNotAppliedCaption = "Alert Setting";

// The dialling-string block kept beside bank 1 from firmware 4.60: 50 characters, one a word,
// and a trailing word. Read and written through the owner, so online words and file bytes alike.
inline constexpr std::size_t kModemBlockWords = 50;
using ExtraBlockWords = std::array<std::uint16_t, kExtensionWords>;
struct ExtraBlockAccess {
    std::function<ExtraBlockWords()> read;
    std::function<void(const ExtraBlockWords&)> write;
};

// Whom Apply tells that the settings now differ from what was saved.
struct SavedFlags {
    int* settingsSaved = nullptr;              // the main frame's settings-saved flag
    std::array<int, 4>* familySaved = nullptr; // its four family flags
};

// How many banks a dialog loads and where the primary and alternate bank are among them:
// six from firmware 4.00 of the source with the source's bank numbers, else two (0 and 1).
struct SheetBanks {
    int bankCount = 2;
    int primaryIndex = 0;
    int alternateIndex = 1;
};
SheetBanks ChooseSheetBanks(const CapabilityModel& capability, const BankNumbers& numbers, IdentitySource source);

class SetupSheet {
public:
    explicit SetupSheet(SettingFamily family);

    void LoadBanks(std::span<const std::uint16_t> source, const SheetBanks& banks);
    // From firmware 4.60 (Relay Setup): the extra block of the same source as the banks.
    void LoadExtraBlock(ExtraBlockAccess access);

    // Stores every loaded bank, changed or not, into the target's image and bank-pair blocks
    // (0x00FF after each pair), writes the extra block back where it came from, and marks the
    // settings and this family unsaved.
    void Apply(SettingsTarget& target, const SavedFlags& flags);
    // Compares the loaded banks only; the dialling strings are not compared.
    bool IsModified() const;
    // The Close button: with unapplied changes `askApply` puts the question; true applies.
    // Returns whether Apply ran.
    bool Close(const std::function<bool()>& askApply, SettingsTarget& target, const SavedFlags& flags);

    std::span<std::uint16_t> Working() { return std::span<std::uint16_t>(m_banks.m_awWorking); }
    std::span<const std::uint16_t> Working() const { return std::span<const std::uint16_t>(m_banks.m_awWorking); }
    std::span<const std::uint16_t> Unchanged() const { return std::span<const std::uint16_t>(m_banks.m_awOriginal); }
    std::span<std::uint16_t> WorkingBank(int bank);

    int BankCount() const { return m_banks.m_nBankCount; }
    int PrimaryBank() const { return m_banks.m_nPrimaryBank; }
    int AlternateBank() const { return m_banks.m_nAlternateBank; }
    SettingFamily Family() const { return m_family; }

    bool HasExtraBlock() const { return static_cast<bool>(m_extra.read); }
    // The working copy of the 50 dialling-string words the Dialling dialog edits.
    std::span<std::uint16_t, kModemBlockWords> ModemBlock()
    {
        return std::span<std::uint16_t, kModemBlockWords>(m_awExtraBlock.data(), kModemBlockWords);
    }
    const ExtraBlockWords& ExtraBlock() const { return m_awExtraBlock; }

private:
    SettingFamily m_family;
    SettingBankCopies m_banks;
    ExtraBlockAccess m_extra;
    ExtraBlockWords m_awExtraBlock{};
};

// The modem strings of the Dialling Modem dialog: initial string (words 0-29), calling number
// (30-45), calling string (46-49). A string ends at its first 0 word or at its field's end.
struct ModemStrings {
    std::string initial;
    std::string number;
    std::string calling;
};
ModemStrings ReadModemStrings(std::span<const std::uint16_t, kModemBlockWords> block);

// Why a modem string as typed cannot go into its field: the block holds at most 30, 16 and 4
// characters, one a word; the two strings printable ASCII, the number the digits 0-9 only.
enum class ModemField { Initial, Number, Calling };
struct ModemStringRefusal {
    // characters the field holds; those past it are the surplus (0: a character it cannot hold)
    std::size_t limit = 0;
    std::string message;
};
// Whether a string typed into a field (UTF-8) goes in whole, or why not.
std::optional<ModemStringRefusal> CheckModemString(ModemField field, std::string_view typed);
// Clears the block, then stores the initial and calling strings in upper case and the number as
// it is, one byte a word. A string longer than its field is never cut: false, and the block is
// untouched.
bool WriteModemStrings(const ModemStrings& strings, std::span<std::uint16_t, kModemBlockWords> block);

} // namespace ostrel
