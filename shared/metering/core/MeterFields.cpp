/*
 * Turns words of an actual-value record into the text shown on the meter pages. Constant tables
 * bind each page's control ids to a word and a format; PageFields hands one out by page, and
 * FormatField takes one row plus the record and chooses between number and time-stamp formatting.
 * The field, status and energy-caption functions accept a null record and then give a dash instead
 * of a value. Control ids repeat between pages with different words, so an id means something only
 * together with its page.
 */
#include "shared/metering/core/MeterFields.h"

#include <cstdio>

#include "core/NumberText.h"

namespace metering {
namespace {

using F = ValueFormat;

// In the first ten rows the Tenths value lies six words after its Integer value: 1703 reads word 0
// and 1709 word 6. The sequence components at words 11 to 16 alternate instead.
constexpr MeterField kCurrent[] = {
    {1703, 0, F::Integer},  {1709, 6, F::Tenths},  {1704, 1, F::Integer},  {1710, 7, F::Tenths},
    {1705, 2, F::Integer},  {1711, 8, F::Tenths},  {1706, 3, F::Integer},  {1712, 9, F::Tenths},
    {1707, 4, F::Integer},  {1713, 10, F::Tenths}, {1714, 11, F::Integer}, {1716, 12, F::Tenths},
    {1717, 13, F::Integer}, {1718, 14, F::Tenths}, {1715, 15, F::Integer}, {1719, 16, F::Tenths},
};

// Words 17 to 24 alternate between phase and line voltages, 17 for A-N and 18 for A-B, so the
// control ids do not follow the word order.
constexpr MeterField kVoltage[] = {
    {1739, 17, F::Hundredths}, {1740, 25, F::Tenths},     {1741, 19, F::Hundredths}, {1742, 26, F::Tenths},
    {1743, 21, F::Hundredths}, {1744, 27, F::Tenths},     {1737, 23, F::Hundredths}, {1745, 18, F::Hundredths},
    {1746, 28, F::Tenths},     {1747, 20, F::Hundredths}, {1748, 29, F::Tenths},     {1749, 22, F::Hundredths},
    {1750, 30, F::Tenths},     {1738, 24, F::Hundredths}, {1751, 31, F::Hundredths}, {1753, 32, F::Tenths},
    {1754, 33, F::Hundredths}, {1755, 34, F::Tenths},     {1752, 35, F::Hundredths}, {1756, 36, F::Tenths},
};

constexpr MeterField kFrequency[] = {
    {1773, 37, F::Hundredths}, {1774, 38, F::Hundredths}, {1775, 39, F::Hundredths}, {1776, 40, F::Tenths},
    {1777, 41, F::Hundredths}, {1779, 42, F::Tenths},     {1780, 43, F::Hundredths}, {1781, 44, F::Hundredths},
};

// The energy rows hold three per-phase words from the range 71 to 82 and one three-phase word from
// 61 to 64; words 65 to 70 in between belong to kStatus.
constexpr MeterField kPower[] = {
    {1782, 45, F::Hundredths}, {1783, 46, F::Hundredths}, {1784, 47, F::Hundredths}, {1785, 48, F::Hundredths},
    {1786, 49, F::Hundredths}, {1787, 50, F::Hundredths}, {1788, 51, F::Hundredths}, {1789, 52, F::Hundredths},
    {1790, 53, F::Hundredths}, {1791, 54, F::Hundredths}, {1792, 55, F::Hundredths}, {1793, 56, F::Hundredths},
    {1794, 57, F::Tenths},     {1795, 58, F::Tenths},     {1796, 59, F::Tenths},     {1797, 60, F::Tenths},
    {1819, 71, F::Integer},    {1820, 72, F::Integer},    {1821, 73, F::Integer},    {1799, 61, F::Integer},
    {1822, 74, F::Integer},    {1823, 75, F::Integer},    {1824, 76, F::Integer},    {1800, 62, F::Integer},
    {1825, 77, F::Integer},    {1826, 78, F::Integer},    {1827, 79, F::Integer},    {1801, 63, F::Integer},
    {1828, 80, F::Integer},    {1829, 81, F::Integer},    {1830, 82, F::Integer},    {1802, 64, F::Integer},
};

// Rows come in threes: present value, maximum, time of the maximum. The maximum lies 14 words
// after the present value, and each time stamp takes three words from 133 on. The fourth triple
// reads 93, 107 and 142, where 142 is 133 + 3 * 3.
constexpr MeterField kDemand[] = {
    {1708, 90, F::Integer},     {1725, 104, F::Integer},    {1755, 133, F::TimeStamp},  {1720, 91, F::Integer},
    {1726, 105, F::Integer},    {1756, 136, F::TimeStamp},  {1721, 92, F::Integer},     {1727, 106, F::Integer},
    {1757, 139, F::TimeStamp},  {1722, 93, F::Integer},     {1728, 107, F::Integer},    {1758, 142, F::TimeStamp},
    {1723, 94, F::Integer},     {1729, 108, F::Integer},    {1759, 145, F::TimeStamp},  {1724, 95, F::Integer},
    {1746, 109, F::Integer},    {1760, 148, F::TimeStamp},  {1730, 96, F::Hundredths},  {1733, 110, F::Hundredths},
    {1747, 151, F::TimeStamp},  {1731, 97, F::Hundredths},  {1734, 111, F::Hundredths}, {1748, 154, F::TimeStamp},
    {1732, 98, F::Hundredths},  {1735, 112, F::Hundredths}, {1749, 157, F::TimeStamp},  {1736, 99, F::Hundredths},
    {1737, 113, F::Hundredths}, {1750, 160, F::TimeStamp},  {1738, 100, F::Hundredths}, {1741, 114, F::Hundredths},
    {1751, 163, F::TimeStamp},  {1739, 101, F::Hundredths}, {1742, 115, F::Hundredths}, {1752, 166, F::TimeStamp},
    {1740, 102, F::Hundredths}, {1743, 116, F::Hundredths}, {1753, 169, F::TimeStamp},  {1744, 103, F::Hundredths},
    {1745, 117, F::Hundredths}, {1754, 172, F::TimeStamp},
};

constexpr StatusField kStatus[] = {
    {1804, 66, "+ 12 V :", "V"}, {1805, 67, "- 12 V :", "V"}, {1803, 65, "+ 5 V :", "V"},
    {1807, 69, "TMP :", "°C"},   {1806, 68, "BAT :", "V"},    {1808, 70, "GAS :", "Var"},
};

// Single-precision factors, as the control's own tools print them.
constexpr float kTenth = 0.1f;
constexpr float kHundredth = 0.01f;

} // namespace

std::span<const MeterField> PageFields(MeterPageId page)
{
    switch (page) {
    case MeterPageId::Current: return kCurrent;
    case MeterPageId::Voltage: return kVoltage;
    case MeterPageId::FrequencySynchro: return kFrequency;
    case MeterPageId::PowerEnergy: return kPower;
    case MeterPageId::Demand: return kDemand;
    }
    return {};
}

// A 16-bit word fits a float exactly, so rounding comes only from the factor and the formatting:
// -1234 gives "-123.4" as Tenths and "-12.34" as Hundredths. TimeStamp falls back to a plain
// integer here, because one word cannot hold its six bytes.
std::string FormatWord(std::int16_t word, ValueFormat format)
{
    switch (format) {
    case ValueFormat::Tenths: return platform::FormatFixed(static_cast<float>(word) * kTenth, 1);
    case ValueFormat::Hundredths: return platform::FormatFixed(static_cast<float>(word) * kHundredth, 2);
    case ValueFormat::Integer:
    case ValueFormat::TimeStamp: break;
    }
    return std::to_string(word);
}

std::string FormatTimeStamp(const ActualValueBlock& block, int firstWord)
{
    unsigned b[6];
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t w = block.UnsignedWord(firstWord + i);
        b[2 * i] = w >> 8;
        b[2 * i + 1] = w & 0xFF;
    }
    char text[32];
    // BCD digits read the same in hex, so 0x2405, 0x1713, 0x4559 become "24/05/17 13:45:59"
    // without conversion. Each byte yields two characters, so the text is 17 characters long and
    // fits the buffer.
    std::snprintf(text, sizeof text, "%02X/%02X/%02X %02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return text;
}

std::string FormatField(const ActualValueBlock* block, const MeterField& field)
{
    if (!block)
        return std::string(kNoValue);
    if (field.format == ValueFormat::TimeStamp)
        return FormatTimeStamp(*block, field.word);
    return FormatWord(block->Word(field.word), field.format);
}

std::string EnergyCaption(const ActualValueBlock* block)
{
    if (!block)
        return "Energy (Start Time : -)";
    return "Energy (Start Time : " + FormatTimeStamp(*block, kEnergyStartWord) + ")";
}

std::span<const StatusField> SystemStatusFields() { return kStatus; }

std::string FormatStatus(const ActualValueBlock* block, const StatusField& field)
{
    if (!block)
        return std::string(kNoValue);
    return FormatWord(block->Word(field.word), ValueFormat::Hundredths);
}

} // namespace metering
