#pragma once

#include "ostrel/settings/core/SettingControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <array>

class QToolButton;

// The setting controls on Qt Widgets. Each reports a change with settingChanged(); the page or
// dialog base receives it queued, so the change is stored after the control's handler returns.

// A combo box whose drop-down list is as wide as its longest item.
class CDropWidthCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CDropWidthCombo(QWidget* parent = nullptr);
    void showPopup() override;
    // The drop-down width computed from the items; never below the combo's own width.
    int ComputeDropWidth() const;

    int m_nDropWidth = 0;

signals:
    // A selection change made by the user.
    void settingChanged();
};

class CSettingCombo : public CDropWidthCombo, public ostrel::SettingComboControl {
    Q_OBJECT
public:
    explicit CSettingCombo(QWidget* parent = nullptr);

    void ClearList() override;
    void AddItem(const std::string& text, int data) override;
    int ItemCount() const override;
    std::string ItemText(int index) const override;
    int ItemData(int index) const override;
    int SelectedIndex() const override;
    void SelectIndex(int index) override;
};

class CSettingSpin;

// The edit of a numeric setting: digits, '-' and '.' only; checked when it loses the focus.
class CSettingFloatEdit : public QLineEdit, public ostrel::SettingFloatEditControl {
    Q_OBJECT
public:
    explicit CSettingFloatEdit(QWidget* parent = nullptr);

    void Bind(const ostrel::SettingDescriptor* row,
              const ostrel::SettingDescriptor* pairRow) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool IsControlEnabled() const override;

    // The check made when the edit is left: false after "Wrong value" and the last good text put back.
    bool CheckTyped();

    // The spin whose buddy this edit is; the arrow keys step it.
    void SetSpin(CSettingSpin* spin) { m_pSpin = spin; }

signals:
    // Every change of the text, typed or set.
    void settingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    CSettingSpin* m_pSpin = nullptr;
    bool m_bInCheck = false;
};

// The up and down arrows beside a float edit.
class CSettingSpin : public QWidget, public ostrel::SettingSpinControl {
    Q_OBJECT
public:
    explicit CSettingSpin(QWidget* parent = nullptr);

    void SetBuddy(CSettingFloatEdit* buddy);
    ostrel::SettingFloatEditControl* Buddy() const override { return m_pBuddy; }
    CSettingFloatEdit* BuddyEdit() const { return m_pBuddy; }
    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

private:
    CSettingFloatEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
};

// One digit box of a relay line: the keys '0' to '8' only.
class CSettingEdit : public QLineEdit, public ostrel::SettingDigitControl {
    Q_OBJECT
public:
    explicit CSettingEdit(QWidget* parent = nullptr);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool IsControlEnabled() const override;
    // The check made when the box is left: false after "Wrong value" and the last good digit put back.
    bool CheckTyped();

signals:
    void settingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_bInCheck = false;
};

// Checks the typed text of every setting edit under `root` (the focused one first) as leaving it
// would; false once one was refused. Every path to Apply, Close or another page calls it first.
bool CommitTypedSettings(QWidget* root);

// A read-only display; the text is shown as plain text.
class CSettingStatic : public QLabel, public ostrel::SettingStaticControl {
    Q_OBJECT
public:
    explicit CSettingStatic(QWidget* parent = nullptr);
    void SetText(const std::string& text) override;
};

// A check box bound to one word: the word is its check state.
class CSettingCheck : public QCheckBox, public ostrel::SettingCheckControl {
    Q_OBJECT
public:
    explicit CSettingCheck(QWidget* parent = nullptr);
    int CheckState() const override;
    void SetCheckState(int state) override;

signals:
    // Every check-state set while bound, from a click or from the program.
    void settingChanged();
};

// The ON button of an ON/OFF radio pair; the OFF button is its partner and is never bound.
class CSettingRadio : public QRadioButton, public ostrel::SettingCheckControl {
    Q_OBJECT
public:
    explicit CSettingRadio(QWidget* parent = nullptr);
    void SetPartner(QRadioButton* partner);
    QRadioButton* Partner() const { return m_pPartner; }
    int CheckState() const override;
    void SetCheckState(int state) override;

signals:
    void settingChanged();

private:
    QRadioButton* m_pPartner = nullptr;
};

// Four address fields 0-255.
class CSettingIPAddress : public QWidget, public ostrel::SettingIpAddressControl {
    Q_OBJECT
public:
    explicit CSettingIPAddress(QWidget* parent = nullptr);
    std::array<std::uint8_t, 4> Fields() const override;
    void SetFields(const std::array<std::uint8_t, 4>& fields) override;
    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

signals:
    void settingChanged();

private:
    std::array<QLineEdit*, 4> m_fields{};
};

// A free edit that keeps only digits once it loses the focus.
class CDigitEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDigitEdit(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
