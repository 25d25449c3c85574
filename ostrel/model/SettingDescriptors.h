#pragma once

#include "ostrel/model/IdentitySource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ostrel {

class CapabilityModel;

// One setting word's range and display. The positional names are the setting framework's.
struct SettingDescriptor {
    std::uint16_t w0 = 0; // word index, equal to the row number
    std::uint16_t w1 = 0; // display width; for the row of a pair: decimals of the combined value
    std::uint16_t w2 = 0; // decimals; for a combo non-zero means numeric items
    std::uint16_t w3 = 0; // display kind (0 plain, 1 OFF, 3 INST, 4 BUFF, 10-59 enumeration)
    std::uint16_t w4 = 0; // minimum, raw word
    std::uint16_t w5 = 0; // maximum, raw word
    std::uint16_t w6 = 0; // step, raw word
    std::uint16_t w7 = 0; // divisor
    std::uint16_t w8 = 0; // default combo item
    std::uint16_t w9 = 0; // unit index

    friend bool operator==(const SettingDescriptor&, const SettingDescriptor&) = default;
};

constexpr std::size_t kSettingDescriptorRows = 372;

using SettingDescriptorTable = std::array<SettingDescriptor, kSettingDescriptorRows>;

// Descriptor-patch flag bits, built by every caller from the source's identity.
constexpr std::uint8_t kPatchFlagKindS = 0x01;
constexpr std::uint8_t kPatchFlagIec104 = 0x10;

// The rows as written from constants, before any patch.
const SettingDescriptorTable& BuiltSettingDescriptors();

// The three per-source descriptor tables. They start all zero, are built once and are never
// rebuilt afterwards: each patch rewrites only the rows its rules name, so rows switched on by
// an earlier source of the same table stay switched on.
class SettingDescriptorTables {
public:
    // The model must outlive the tables; patches read versions and feature bits from it.
    explicit SettingDescriptorTables(const CapabilityModel& capability);

    void BuildSettingDescriptors();
    // specText is accepted for the callers' sake; no rule reads it.
    void PatchSettingDescriptors(IdentitySource source, std::uint8_t flags,
                                 const std::string& specText);

    std::span<const SettingDescriptor, kSettingDescriptorRows> Table(IdentitySource source) const;

private:
    SettingDescriptorTable& MutableTable(IdentitySource source);

    const CapabilityModel& m_capability;
    std::array<SettingDescriptorTable, kSourceCount> m_tables{};
};

} // namespace ostrel
