#pragma once

#include "ostrel/model/Capability.h"
#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/settings/core/SettingControls.h"
#include "ostrel/settings/core/SettingValues.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// What every binder asks about: the identity of the sources and their descriptor tables.
// Both belong to the main frame and outlive every page and dialog that keeps this context, so it
// is never made from temporaries: they would be gone before a dialog loads or shows its banks.
struct SettingContext {
    SettingContext(const CapabilityModel& capability, const SettingDescriptorTables& tables)
        : capability(capability), tables(tables)
    {
    }
    SettingContext(const CapabilityModel&&, const SettingDescriptorTables&) = delete;
    SettingContext(const CapabilityModel&, const SettingDescriptorTables&&) = delete;
    SettingContext(const CapabilityModel&&, const SettingDescriptorTables&&) = delete;

    const CapabilityModel& capability;
    const SettingDescriptorTables& tables;
};

// The binding types of Register.
enum SettingBindingType : int {
    kBindTitle = 0,
    kBindCombo = 1,
    kBindSpin = 2,
    kBindIpAddress = 3,
    kBindStatic = 4,
    kBindCheck = 5,
    kBindDigit0 = 6, // thousands digit
    kBindDigit1 = 7,
    kBindDigit2 = 8,
    kBindDigit3 = 9, // units digit
};

constexpr int kBoundItemMarker = 3;

struct BoundItem {
    int marker = kBoundItemMarker;
    int type = kBindTitle;
    // for a spin: the buddy edit's range part
    CSettingRange* control = nullptr;
    std::string text;
};

// Ties the controls of one setting page or dialog to words of a six-bank settings image.
class CSettingBinder {
public:
    explicit CSettingBinder(const SettingContext& context);
    virtual ~CSettingBinder();
    CSettingBinder(const CSettingBinder&) = delete;
    CSettingBinder& operator=(const CSettingBinder&) = delete;

    // Binds one control to a descriptor row; the first row-bound control chooses the table.
    virtual void Register(CSettingRange* control, int type, int row, int pairRow = -1, const std::string& text = {});
    void AddTitle(int marker, const std::string& text);
    void ClearItems();

    // The image is the host's (whole banks, at most six); not owned. Words outside it are
    // never read or written.
    void AttachImage(std::span<std::uint16_t> image);
    std::span<std::uint16_t> Image() const { return m_image; }
    bool HasImage() const { return !m_image.empty(); }
    int LoadedBankCount() const { return static_cast<int>(m_image.size() / kBankWords); }
    // The words of one loaded bank; empty for any other index.
    std::span<std::uint16_t> BankWords(int bank) const;

    // An index outside the loaded banks selects bank 0.
    void SetBank(int index);
    int GetBank() const { return m_nCurrentBank; }

    // Fills every bound control from one bank's 384 words and stores the shown values again.
    void Refresh(std::span<const std::uint16_t> bankWords);
    void RefreshBank(int bank);

    int WriteCombo(SettingComboControl& combo);
    int WriteEdit(SettingFloatEditControl& edit);
    int WriteIPAddress(SettingIpAddressControl& control);
    int WriteCheck(SettingCheckControl& button);
    int WriteDigit(SettingDigitControl& edit, int digit);
    void WriteWord(int wordIndex, std::uint32_t value);

    // The display text of a row's value in the given bank; pairRow kNoPairRow for none.
    std::string ValueText(int row, std::span<const std::uint16_t> bankWords, int pairRow = kNoPairRow) const;

    const std::vector<std::unique_ptr<BoundItem>>& Items() const { return m_items; }
    const SettingDescriptor* DescriptorTable() const { return m_pDescTable; }
    const SettingContext& Context() const { return m_context; }

    int m_nPrimaryBank = 0;
    int m_nAlternateBank = 1;
    int m_nProtocolIndex = -1;
    int m_bAllBanks = 0;

protected:
    int m_nCurrentBank = 0;

private:
    const SettingDescriptor* TableRow(int row) const;
    std::uint16_t WordAt(std::span<const std::uint16_t> bankWords, int index) const;

    SettingContext m_context;
    std::span<std::uint16_t> m_image;
    std::vector<std::unique_ptr<BoundItem>> m_items;
    const SettingDescriptor* m_pDescTable = nullptr;
};

} // namespace ostrel
