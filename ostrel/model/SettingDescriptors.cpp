/*
 * Keeps one table of setting descriptors per identity source and adapts it to the device behind
 * that source. Building copies the same constant rows into each table, and patching then
 * overwrites selected rows according to the flags, the source's firmware version and its feature
 * bits. Building has to come first, because some patch steps change a single word and rely on the
 * rest of the row being filled in. Readers get a read-only view of the same storage, so a later
 * patch shows through a span they already hold.
 */
#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/model/Capability.h"

#include <initializer_list>

namespace ostrel {

namespace {

constexpr FirmwareVersion kPickupFloorGate = 322;

// Rows whose element-function list starts at item 1, and those starting at item 0.
constexpr std::uint16_t kFunctionRowsFrom1[] = {64, 71, 78, 85, 92, 276, 283};
constexpr std::uint16_t kFunctionRowsFrom0[] = {95, 100, 105, 110, 115, 133, 138, 142, 195, 258, 263, 290, 295};
constexpr std::uint16_t kAlarmRows[] = {208, 231, 237};
constexpr std::uint16_t kPickupRows[] = {97, 102, 107, 112, 117, 118, 160, 161, 292, 297};

constexpr std::uint16_t kKindAlarmList = 17;
constexpr std::uint16_t kKindOffOnList = 53;

// Replaces the whole row, so nothing of its earlier content survives, and stores the row number in
// w0 to keep index and word number equal.
void Rewrite(SettingDescriptorTable& table, std::uint16_t row, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
             std::uint16_t w4, std::uint16_t w5, std::uint16_t w6, std::uint16_t w7, std::uint16_t w8, std::uint16_t w9)
{
    table[row] = SettingDescriptor{row, w1, w2, w3, w4, w5, w6, w7, w8, w9};
}

} // namespace

SettingDescriptorTables::SettingDescriptorTables(const CapabilityModel& capability) : m_capability(capability) {}

void SettingDescriptorTables::BuildSettingDescriptors()
{
    // Running this again would discard every patch applied so far.
    for (auto& table : m_tables)
        table = BuiltSettingDescriptors();
}

SettingDescriptorTable& SettingDescriptorTables::MutableTable(IdentitySource source)
{
    // Any value other than online or RDB selects the system table, so the index stays within the
    // array.
    return m_tables[source == kSourceOnline ? kSourceOnline : source == kSourceRdb ? kSourceRdb : kSourceSys];
}

std::span<const SettingDescriptor, kSettingDescriptorRows> SettingDescriptorTables::Table(IdentitySource source) const
{
    // The cast only reuses the selection above; nothing is written, and the span handed out is
    // const.
    return const_cast<SettingDescriptorTables*>(this)->MutableTable(source);
}

void SettingDescriptorTables::PatchSettingDescriptors(IdentitySource source, std::uint8_t flags,
                                                      const std::string& /*specText*/)
{
    SettingDescriptorTable& table = MutableTable(source);
    // the source's own version, not the connected control's
    const FirmwareVersion version = m_capability.Source(source).m_identity.nVersion;

    // The low four bits are compared as a whole: 0x11 counts as kind S, 0x03 does not.
    const bool kindS = (flags & 0x0F) == kPatchFlagKindS;
    const std::uint16_t lastFunctionItem = kindS ? 2 : 1;
    // Without kind S the minimum and maximum are both 1, which leaves these rows a single item.
    for (std::uint16_t row : kFunctionRowsFrom1)
        Rewrite(table, row, 5, 0, 14, 1, lastFunctionItem, 1, 1, 0, 0);
    for (std::uint16_t row : kFunctionRowsFrom0)
        Rewrite(table, row, 5, 0, 14, 0, lastFunctionItem, 1, 1, 0, 0);
    for (std::uint16_t row : kAlarmRows)
        Rewrite(table, row, 5, 0, kindS ? kKindAlarmList : kKindOffOnList, 0, 1, 1, 1, 0, 0);

    // There is no opposite branch, so a later patch without this flag leaves the rows in place.
    if ((flags & 0xF0) == kPatchFlagIec104)
        for (const SettingDescriptor& row : kIec104SettingRows)
            table[row.w0] = row;

    // Version 321 gives a minimum of 100 and 322 gives 10. It is written on every patch, so this
    // limit, unlike the optional rows below, also goes back up for an older version.
    const std::uint16_t pickupFloor = version >= kPickupFloorGate ? 10 : 100;
    for (std::uint16_t row : kPickupRows)
        table[row].w4 = pickupFloor;

    if (version >= firmware::kControlTypeText) {
        for (std::uint16_t row : {248, 249, 250})
            Rewrite(table, row, 9, 0, 56, 0, 2, 1, 1, 0, 0);
        Rewrite(table, 251, 5, 0, 0, 0, 65535, 1, 1, 1, 0);
        // feature bits follow the connected control while one is connected
        if (m_capability.HasFeatureBit(kFeatureBitOption2000, source)) {
            Rewrite(table, 167, 7, 0, 45, 0, 1, 1, 1, 0, 0);
            Rewrite(table, 168, 3, 0, 0, 10, 180, 1, 1, 0, 2);
        }
        if (m_capability.HasFeatureBit(kFeatureBitOption4000, source))
            Rewrite(table, 169, 7, 0, 45, 0, 1, 1, 1, 0, 0);
        if (m_capability.HasFeatureBit(kFeatureBitOption2000, source))
            Rewrite(table, 170, 3, 0, 57, 0, 1, 1, 1, 0, 0);
    }

    if (version >= firmware::kBankExtension)
        Rewrite(table, 1, 6, 0, 58, 0, 2, 1, 1, 0, 12);
}

} // namespace ostrel
