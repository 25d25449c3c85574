/*
 * Keeps the state of setting controls in plain public fields, so code written against the control
 * interfaces can run without a GUI. A test sets a field to play the user's input and reads it back
 * to see what the code under test stored. The setters only store what they are given: they check
 * nothing and notify nobody.
 */
#pragma once

#include "ostrel/settings/core/SettingControls.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

// Controls without windows: the test plays the control's change message by calling the
// binder's Write operation itself.

struct FakeEdit : SettingFloatEditControl {
    std::string text;
    bool enabled = true;
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    bool IsControlEnabled() const override { return enabled; }
};

struct FakeSpin : SettingSpinControl {
    // Not owned: the test must keep the edit alive while the spin is used. Until it is set,
    // Buddy() returns null.
    FakeEdit* buddy = nullptr;
    SettingFloatEditControl* Buddy() const override { return buddy; }
};

struct FakeCombo : SettingComboControl {
    std::vector<std::pair<std::string, int>> items;
    int selected = -1;
    // Drops the selection along with the items, so no index into the old list survives; -1 means
    // nothing is selected.
    void ClearList() override
    {
        items.clear();
        selected = -1;
    }
    void AddItem(const std::string& text, int data) override { items.emplace_back(text, data); }
    int ItemCount() const override { return static_cast<int>(items.size()); }
    // There is no range check, so i must lie between 0 and ItemCount() - 1.
    std::string ItemText(int i) const override { return items[static_cast<std::size_t>(i)].first; }
    int ItemData(int i) const override { return items[static_cast<std::size_t>(i)].second; }
    int SelectedIndex() const override { return selected; }
    void SelectIndex(int index) override { selected = index; }
};

struct FakeDigit : SettingDigitControl {
    std::string text;
    bool enabled = true;
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    bool IsControlEnabled() const override { return enabled; }
};

struct FakeStatic : SettingStaticControl {
    std::string text;
    void SetText(const std::string& t) override { text = t; }
};

struct FakeCheck : SettingCheckControl {
    int state = 0;
    int CheckState() const override { return state; }
    void SetCheckState(int s) override { state = s; }
};

struct FakeIp : SettingIpAddressControl {
    std::array<std::uint8_t, 4> fields{};
    std::array<std::uint8_t, 4> Fields() const override { return fields; }
    void SetFields(const std::array<std::uint8_t, 4>& f) override { fields = f; }
};

} // namespace ostrel::testing
