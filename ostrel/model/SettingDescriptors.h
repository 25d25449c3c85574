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

// The IEC 60870-5-104 rows as the patch of a source with that protocol writes them: the protocol
// list (148), the IP address and gateway words (175-182), the subnet mask (183), the TCP port
// (184), the ASDU common address (185) and the cyclic period (186).
inline constexpr SettingDescriptor kIec104SettingRows[] = {
    {148, 7, 0, 36, 0, 2, 1, 1, 0, 0},       {175, 3, 0, 0, 0, 255, 1, 1, 1, 0},
    {176, 3, 0, 0, 0, 255, 1, 1, 1, 0},      {177, 3, 0, 0, 0, 255, 1, 1, 1, 0},
    {178, 3, 0, 0, 0, 255, 1, 1, 1, 0},      {179, 3, 0, 0, 0, 255, 1, 1, 1, 0},
    {180, 3, 0, 0, 0, 255, 1, 1, 1, 0},      {181, 3, 0, 0, 0, 255, 1, 1, 1, 0},
    {182, 3, 0, 0, 0, 255, 1, 1, 1, 0},      {183, 15, 0, 55, 2, 24, 1, 1, 0, 8},
    {184, 5, 0, 0, 1, 65535, 1, 1, 2404, 0}, {185, 5, 0, 0, 0, 65535, 1, 1, 1, 0},
    {186, 5, 0, 0, 1, 60000, 1, 1, 60, 2},
};

// The IEC 60870-5-104 row of word `row`; null for a word it has none for.
constexpr const SettingDescriptor* Iec104SettingRow(int row)
{
    for (const SettingDescriptor& descriptor : kIec104SettingRows)
        if (descriptor.w0 == row)
            return &descriptor;
    return nullptr;
}

// The three per-source descriptor tables. They start all zero, are built once and are never
// rebuilt afterwards: each patch rewrites only the rows its rules name, so rows switched on by
// an earlier source of the same table stay switched on.
class SettingDescriptorTables {
public:
    // The model must outlive the tables; patches read versions and feature bits from it.
    explicit SettingDescriptorTables(const CapabilityModel& capability);

    void BuildSettingDescriptors();
    // specText is accepted for the callers' sake; no rule reads it.
    void PatchSettingDescriptors(IdentitySource source, std::uint8_t flags, const std::string& specText);

    std::span<const SettingDescriptor, kSettingDescriptorRows> Table(IdentitySource source) const;

private:
    SettingDescriptorTable& MutableTable(IdentitySource source);

    const CapabilityModel& m_capability;
    std::array<SettingDescriptorTable, kSourceCount> m_tables{};
};

} // namespace ostrel
