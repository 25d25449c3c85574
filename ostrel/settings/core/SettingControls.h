#pragma once

#include "ostrel/settings/core/CSettingRange.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The widget-free halves of the setting controls. Each widget derives from one of these and
// supplies the few accessors of its window; the binder works on these interfaces only.

// A combo box of numbered items or of enumeration texts.
class SettingComboControl : public CSettingRange {
public:
    // Fills the item list from the row: numbers min..max by step, each carrying its number as its
    // data, or the row kind's texts with their values.
    void Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow) override;
    bool IsNumeric() const { return m_pRow && m_pRow->w2 != 0; }

    virtual void ClearList() = 0;
    virtual void AddItem(const std::string& text, int data) = 0;
    virtual int ItemCount() const = 0;
    virtual std::string ItemText(int index) const = 0;
    virtual int ItemData(int index) const = 0;
    virtual int SelectedIndex() const = 0;
    // -1 selects nothing.
    virtual void SelectIndex(int index) = 0;
};

// The edit of a numeric setting with its range check; the buddy of a spin.
class SettingFloatEditControl : public CSettingRange {
public:
    void Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow) override;

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool IsControlEnabled() const = 0;
    virtual void SetTextLimit(int /*characters*/) {}

    // The range and step test of the whole text without side effects; value = the number times
    // the divisor.
    bool Check(std::string_view text, double* value = nullptr) const;
    // Check of the shown text; a valid text becomes the last valid one.
    bool Validate(double* value = nullptr);
    // The special text, or a zero, on a row whose zero shows as its special text.
    bool IsSpecialZero(std::string_view text) const;
    // Called by the binder once a value is stored: the first zero of a special row shows its text.
    void SetTextState(const std::string& text);
    // The text shown from a stored word; wrong input later puts this one back.
    void SetLastValid(const std::string& text) { m_strLastValid = text; }
    std::string RangeText() const;
    int TextLimit() const { return m_nTextLimit; }

    std::string m_strLastValid;
    std::string m_strCurrent;
    int m_bSpecial = 0;
    int m_nTextLimit = 0;
};

// The up-down buttons of a numeric setting; the buddy edit holds the value.
class SettingSpinControl : public CSettingRange {
public:
    SettingSpinControl();

    // Binds the spin and then its buddy to the same row and pair row.
    void Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow) override;

    virtual SettingFloatEditControl* Buddy() const = 0;

    void SetRange(double min, double max, double step);
    void SetPos(double value);
    int Pos() const { return m_nPos; }
    double GetBuddyValue() const;
    void SetBuddyValue(double value);
    std::string FormatValue(double value) const;
    // One arrow click or key: delta +1 up, -1 down; the value stays within the range.
    void Step(int delta);

    int m_nPos = 0;
};

// One digit of a four-digit relay word.
class SettingDigitControl : public CSettingRange {
public:
    void BindDigit(const SettingDescriptor* row, int digit);
    int Digit() const { return m_nDigit; }

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool IsControlEnabled() const = 0;

    bool Validate() const;
    // The digit the whole text is, when it is one within the range.
    std::optional<int> Value() const;
    std::string RangeText() const;

    int m_nDigit = 0;
    // the digit last shown from the word or accepted; a refused entry puts it back
    std::string m_strRestore = "0";
};

// A read-only display.
class SettingStaticControl : public CSettingRange {
public:
    virtual void SetText(const std::string& text) = 0;
};

// A check box, or the bound button of an ON/OFF radio pair.
class SettingCheckControl : public CSettingRange {
public:
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual int CheckState() const = 0;
    virtual void SetCheckState(int state) = 0;
};

// Four address fields, the first one leftmost.
class SettingIpAddressControl : public CSettingRange {
public:
    virtual std::array<std::uint8_t, 4> Fields() const = 0;
    virtual void SetFields(const std::array<std::uint8_t, 4>& fields) = 0;
};

// The tooltip text of a float edit on this range part.
std::string FloatRangeText(const CSettingRange& range);

} // namespace ostrel
