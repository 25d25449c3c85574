/*
 * Turns a setting row into the contents, limits and checks of the control that edits it. Bind
 * takes the range from the base class and then fills a combo list or sets an edit's text limit,
 * decimals and special zero text; a spin passes its binding on to its buddy edit. The value of an
 * edit and spin pair lives in the edit's text: the spin reads it, steps it and writes it back,
 * while Check and Validate decide whether it is acceptable.
 */
#include "ostrel/settings/core/SettingControls.h"

#include "ostrel/settings/core/SettingTexts.h"
#include "ostrel/settings/core/SettingValues.h"

#include <charconv>
#include <cmath>

namespace ostrel {

namespace {

// The six-decimal rounding of TrimmedNumber, as a number.
double Rounded6(double value) { return platform::ReadNumber(TrimmedNumber(value), {true, true}).value_or(value); }

// -1 marks a divisor that is no listed power of ten; FloatRangeText then ends after its prefix.
int DecimalsOfDivisor(int divisor)
{
    switch (divisor) {
    case 1: return 0;
    case 10: return 1;
    case 100: return 2;
    case 1000: return 3;
    case 10000: return 4;
    default: return -1;
    }
}

} // namespace

void SettingComboControl::Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow)
{
    CSettingRange::Bind(row, pairRow);
    if (!row)
        return;
    ClearList();
    // In a numeric list w8 starts as a value and is replaced by an index on a match: with items 5,
    // 10, 15 and w8 = 15 it becomes 2. In an enumeration list it is used as the index directly.
    double selection = row->w8;
    if (row->w2 != 0) {
        if (m_dStep > 0.0) {
            for (int i = 0;; ++i) {
                // Computed from i instead of by repeated adding, so rounding errors do not pile
                // up. The test for a positive step keeps this loop finite.
                const double v = m_dMin + i * m_dStep;
                if (v > m_dMax)
                    break;
                // the item carries its number: its text need not read back in any form
                const int number = static_cast<int>(std::lround(v));
                AddItem(platform::FormatFixed(number, 0), number);
                if (v == selection)
                    selection = ItemCount() - 1;
            }
        }
    } else {
        const int minValue = static_cast<int>(m_dMin);
        for (const SettingEnumEntry& entry : EnumEntries(row->w3)) {
            // The count is tested before the item is added, so at most m_dMax + 1 texts get in: a
            // maximum of 2 admits three.
            if (entry.value >= minValue && ItemCount() <= m_dMax)
                AddItem(std::string(ComboItemText(entry.text)), entry.value);
        }
    }
    int index = static_cast<int>(selection);
    if (index < 0 || index >= ItemCount())
        index = 0;
    SelectIndex(ItemCount() > 0 ? index : -1);
}

void SettingFloatEditControl::Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow)
{
    CSettingRange::Bind(row, pairRow);
    if (!row)
        return;
    // A split value needs room for both parts and the decimal point: 3 whole and 2 fraction digits
    // give 6. The fraction row's digit count then also serves as the number of decimals.
    m_nTextLimit = pairRow ? pairRow->w1 + row->w1 + 1 : row->w1;
    SetTextLimit(m_nTextLimit);
    SetDecimals(pairRow ? row->w1 : row->w2);
    const std::string_view special = SpecialText(row->w3);
    m_bSpecial = special.empty() ? 0 : 1;
    if (m_bSpecial)
        m_strSpecial = std::string(special);
}

bool SettingFloatEditControl::IsSpecialZero(std::string_view text) const
{
    return m_bSpecial && (text == m_strSpecial || platform::ReadNumber(text, Form()) == 0.0);
}

bool SettingFloatEditControl::Check(std::string_view text, double* value) const
{
    // A disabled control passes without a value being written; Validate then hands out its initial
    // 0.0.
    if (!IsControlEnabled())
        return true;
    if (!m_pRow)
        return false;
    // Tested ahead of the range, so the special zero is accepted even where m_dMin lies above
    // zero.
    if (IsSpecialZero(text)) {
        if (value)
            *value = 0.0;
        return true;
    }
    // the whole text is the number, or there is none
    const std::optional<double> v = platform::ReadNumber(text, Form());
    if (!v)
        return false;
    const double d = m_dDivisor;
    // Rounding removes binary noise before the exact comparisons below: 0.29 * 100 comes out just
    // under 29 and would otherwise fail the step test.
    const double c = Rounded6(d * *v);
    const double low = Rounded6(d * m_dMin);
    const double high = Rounded6(d * m_dMax);
    if (!(low <= c && c <= high))
        return false;
    const double step = m_pRow->w6;
    // The step is in the same scaled units as c and counts from zero, not from the minimum: with a
    // step of 5, 25 passes and 27 is refused. A step of zero or less refuses every number that
    // gets here.
    if (step <= 0.0 || std::fmod(std::fabs(c), step) != 0.0)
        return false;
    if (value)
        *value = c;
    return true;
}

bool SettingFloatEditControl::Validate(double* value)
{
    const std::string text = Text();
    double c = 0.0;
    if (!Check(text, &c))
        return false;
    // A zero on a special row is remembered as the special text, however it was typed; a disabled
    // control keeps its earlier text.
    if (IsControlEnabled())
        m_strLastValid = IsSpecialZero(text) ? m_strSpecial : text;
    if (value)
        *value = c;
    return true;
}

void SettingFloatEditControl::SetTextState(const std::string& text)
{
    // This must look at m_strLastValid before the end of the method fills it, since an empty one
    // is what identifies the first call.
    if (IsSpecialZero(text)) {
        if (Text() != m_strSpecial && m_strLastValid.empty())
            SetText(m_strSpecial);
    }
    m_strCurrent = text;
    if (m_strLastValid.empty())
        m_strLastValid = m_strCurrent;
}

std::string SettingFloatEditControl::RangeText() const { return FloatRangeText(*this); }

std::string FloatRangeText(const CSettingRange& range)
{
    const SettingDescriptor* row = range.m_pRow;
    if (!row)
        return {};
    if (row->w3 >= kFirstEnumKind)
        return "NULL";
    std::string text;
    switch (row->w3) {
    case kDisplayKindOff: text = "Range: 0(OFF), "; break;
    case kDisplayKindInst: text = "Range: 0(INST), "; break;
    case kDisplayKindBuff: text = "Range: 0(BUFF), "; break;
    default: text = "Range: "; break;
    }
    const int decimals = DecimalsOfDivisor(row->w7);
    if (decimals < 0)
        return text;
    const std::string unit = RowUnitText(*row);
    text += platform::FormatFixed(range.m_dMin, decimals) + " ~ " + platform::FormatFixed(range.m_dMax, decimals) +
            unit + ", " + platform::FormatFixed(range.m_dStep, decimals) + unit + " Steps";
    return text;
}

SettingSpinControl::SettingSpinControl()
{
    m_dMax = 100.0;
    m_dMin = 0.0;
    m_dStep = 1.0;
    m_nCount = 100;
}

void SettingSpinControl::Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow)
{
    CSettingRange::Bind(row, pairRow);
    if (!row)
        return;
    SetDecimals(pairRow ? row->w1 : row->w2);
    SetRange(m_dMin, m_dMax, m_dStep);
    if (SettingFloatEditControl* buddy = Buddy())
        buddy->Bind(row, pairRow);
}

void SettingSpinControl::SetRange(double min, double max, double step)
{
    m_dMin = min;
    m_dMax = max;
    m_dStep = step;
    if (step != 0.0) {
        // The number of whole steps in the range, at most 32767: 0 to 25 by 0.5 gives 50. A zero
        // step keeps the previous count.
        const double count = std::fabs(std::trunc((max - min) / step));
        m_nCount = count > 32767.0 ? 32767 : static_cast<int>(count);
    }
    SetPos(GetBuddyValue());
}

void SettingSpinControl::SetPos(double value)
{
    // An empty range would divide by zero below, so the position stays as it is.
    if (m_dMax == m_dMin)
        return;
    if (value < m_dMin)
        m_nPos = 0;
    else if (value > m_dMax)
        m_nPos = m_nCount;
    else
        m_nPos = static_cast<int>((value - m_dMin) / (m_dMax - m_dMin) * m_nCount + 0.5);
}

double SettingSpinControl::GetBuddyValue() const
{
    const SettingFloatEditControl* buddy = Buddy();
    if (!buddy)
        return 0.0;
    // a text that is no number of the field steps from the value last accepted
    return platform::ReadNumber(buddy->Text(), buddy->Form())
        .value_or(platform::ReadNumber(buddy->m_strLastValid, buddy->Form()).value_or(0.0));
}

void SettingSpinControl::SetBuddyValue(double value)
{
    if (SettingFloatEditControl* buddy = Buddy())
        buddy->SetText(FormatValue(value));
}

std::string SettingSpinControl::FormatValue(double value) const
{
    char buffer[64];
    // Six significant digits serve only to pick the notation: 1234567 becomes 1.23457e+06 here and
    // is therefore shown in scientific form, while 12.5 has no exponent and is shown fixed.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    const std::string_view general(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
    if (general.find('e') != std::string_view::npos)
        return platform::FormatScientific(value, m_nDecimals);
    return platform::FormatFixed(value, m_nDecimals);
}

void SettingSpinControl::Step(int delta)
{
    // Overshoot is cut to the limit, not refused: 9 plus a step of 3 under a maximum of 10 gives
    // 10.
    double v = GetBuddyValue() + delta * m_dStep;
    if (v < m_dMin)
        v = m_dMin;
    if (v > m_dMax)
        v = m_dMax;
    SetBuddyValue(v);
    SetPos(v);
}

void SettingDigitControl::BindDigit(const SettingDescriptor* row, int digit)
{
    CSettingRange::Bind(row, nullptr);
    if (!row)
        return;
    m_nDigit = digit;
    // Set after the base Bind so that the digit's own limits replace those of the row, which
    // describes the whole word.
    m_dMin = 0.0;
    m_dMax = 8.0;
}

bool SettingDigitControl::Validate() const
{
    if (!IsControlEnabled())
        return true;
    return Value().has_value();
}

std::optional<int> SettingDigitControl::Value() const
{
    const std::optional<double> value = platform::ReadNumber(Text(), Form());
    if (!value || *value < m_dMin || *value > m_dMax)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::string SettingDigitControl::RangeText() const
{
    if (!m_pRow)
        return {};
    const std::string unit = RowUnitText(*m_pRow);
    return "Range: " + std::to_string(static_cast<int>(m_dMin)) + " ~ " + std::to_string(static_cast<int>(m_dMax)) +
           unit + ", " + std::to_string(static_cast<int>(m_dStep)) + unit + " Steps";
}

} // namespace ostrel
