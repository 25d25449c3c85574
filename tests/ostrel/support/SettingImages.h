#pragma once
// The setting images a setup or protection dialog loads from and writes into: the image and the
// three bank pairs, compared whole.
#include <array>
#include <cstdint>

#include "ostrel/model/DataLayout.h"
#include "ostrel/settings/core/SettingBanks.h"

namespace ostrel_testing {

struct Images {
    std::array<std::uint16_t, ostrel::kSettingImageWords> image{};
    std::array<std::array<std::uint16_t, ostrel::kBankPairWords>, ostrel::kBankPairCount> pairs{};
    ostrel::SettingsImageRef Ref() { return {image, {pairs[0], pairs[1], pairs[2]}}; }
    bool operator==(const Images&) const = default;
};

} // namespace ostrel_testing
