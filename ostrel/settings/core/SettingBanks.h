#pragma once

#include "ostrel/settings/core/SettingValues.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace ostrel {

// The settings image a setup dialog applies to: while a control is connected the main frame's
// online image and bank-pair blocks, otherwise the SYS file image and its blocks.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual bool IsOnline() const = 0;
    // The six-bank image (kSettingImageWords words) of the source being edited.
    virtual std::span<std::uint16_t> SettingsImage() = 0;
    // Bank-pair block 0 to 2 (kBankPairWords words: banks 1-2, 3-4, 5-6) of the same source.
    virtual std::span<std::uint16_t> BankPairBlock(int pair) = 0;
};

// One source's image and its three bank-pair blocks.
struct SettingsImageRef {
    std::span<std::uint16_t> image;
    std::array<std::span<std::uint16_t>, kBankPairCount> pairs;
};

// The usual target: the online image while the probe says connected, else the SYS image.
// The images are fetched when asked for, so their owners may reallocate in between.
class SourceSettingsTarget final : public SettingsTarget {
public:
    using Probe = std::function<bool()>;
    using Images = std::function<SettingsImageRef()>;

    SourceSettingsTarget(Probe isOnline, Images online, Images offline);
    bool IsOnline() const override;
    std::span<std::uint16_t> SettingsImage() override;
    std::span<std::uint16_t> BankPairBlock(int pair) override;

private:
    SettingsImageRef Current() const;

    Probe m_isOnline;
    Images m_online;
    Images m_offline;
};

// The unchanged and the working copy of the banks a setup dialog edits.
class SettingBankCopies {
public:
    // Copies bankCount (2 or 6) banks of the source; the bank indexes must already lie within
    // them (see BankNumbers). A short source leaves the rest of its banks zero.
    void Load(std::span<const std::uint16_t> source, int bankCount, int primaryIndex, int alternateIndex);
    // Stores the loaded working banks into the unchanged copy, the target image and its
    // bank-pair blocks, and marks each block whose second bank was written.
    void Apply(SettingsTarget& target);
    bool IsModified() const;

    // The loaded banks of the working copy, for the pages' binders.
    std::span<std::uint16_t> WorkingBanks();

    int m_nBankCount = 2;
    int m_nPrimaryBank = 0;
    int m_nAlternateBank = 1;
    std::array<std::uint16_t, kSettingImageWords> m_awOriginal{};
    std::array<std::uint16_t, kSettingImageWords> m_awWorking{};
};

} // namespace ostrel
