#pragma once

#include "ostrel/settings/core/SettingControls.h"
#include "ostrel/settings/widgets/SettingEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <optional>

class QToolButton;

// The setting controls on Qt Widgets. Each reports a change with settingChanged(): a combo, check
// box or radio button at every change the user makes (the page or dialog base receives it queued,
// so it is stored after the control's handler returns); a control the user types into only once
// its text is accepted on leaving it (SettingEntry.h), and the base stores it at once.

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
    // Its longest item whole: a layout never squeezes it (the page scrolls instead).
    QSize minimumSizeHint() const override { return sizeHint(); }

    void ClearList() override;
    void AddItem(const std::string& text, int data) override;
    int ItemCount() const override;
    std::string ItemText(int index) const override;
    int ItemData(int index) const override;
    int SelectedIndex() const override;
    void SelectIndex(int index) override;
};

class CSettingSpin;

// The edit of a numeric setting (a paired value too): it shows every character typed or pasted;
// its whole text is checked and stored when it is left, or refused as it stands.
class CSettingFloatEdit : public QLineEdit, public ostrel::SettingFloatEditControl, public CTypedSetting {
    Q_OBJECT
public:
    explicit CSettingFloatEdit(QWidget* parent = nullptr);

    void Bind(const ostrel::SettingDescriptor* row, const ostrel::SettingDescriptor* pairRow) override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool IsControlEnabled() const override;

    bool HasTypedText() const override;
    bool AcceptTypedText() override;
    void RestoreAcceptedText() override;
    QWidget* EntryWidget() override { return this; }

    // The spin whose buddy this edit is; the arrow keys step it.
    void SetSpin(CSettingSpin* spin) { m_pSpin = spin; }

signals:
    // An accepted text (typed and left, or stepped by the spin).
    void settingChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    CSettingSpin* m_pSpin = nullptr;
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
    // One arrow click or key: the stepped value is accepted as if typed and left.
    void StepBuddy(int delta);

private:
    CSettingFloatEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
};

// One digit box of a relay line: it shows whatever is typed; a text that is not one digit 0-8 (an
// empty one, "9" or "45" too) is refused when left, and the digit the word holds comes back.
class CSettingEdit : public QLineEdit, public ostrel::SettingDigitControl, public CTypedSetting {
    Q_OBJECT
public:
    explicit CSettingEdit(QWidget* parent = nullptr);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool IsControlEnabled() const override;

    bool HasTypedText() const override;
    bool AcceptTypedText() override;
    void RestoreAcceptedText() override;
    QWidget* EntryWidget() override { return this; }

signals:
    // An accepted digit.
    void settingChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
};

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

// Four address fields 0-255, left as one control: each shows whatever is typed into it; a field
// whose whole text is not a number 0-255 (an empty one too) is refused when the control is left,
// and the address last shown or accepted comes back.
class CSettingIPAddress : public QWidget, public ostrel::SettingIpAddressControl, public CTypedSetting {
    Q_OBJECT
public:
    explicit CSettingIPAddress(QWidget* parent = nullptr);
    std::array<std::uint8_t, 4> Fields() const override;
    // What the image holds: shown and taken as the accepted address.
    void SetFields(const std::array<std::uint8_t, 4>& fields) override;
    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    bool HasTypedText() const override;
    bool AcceptTypedText() override;
    void RestoreAcceptedText() override;
    QWidget* EntryWidget() override;

signals:
    // An accepted address.
    void settingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The number a field's whole text is, when it is one of 0-255.
    std::optional<std::uint8_t> FieldValue(std::size_t index) const;

    std::array<QLineEdit*, 4> m_fields{};
    std::array<QString, 4> m_accepted;
};

// A free edit for a string of digits. It keeps every character typed, a non-digit too: removing
// one would turn 12-34 into a number nobody typed; its owner takes the whole text or refuses it.
class CDigitEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDigitEdit(QWidget* parent = nullptr);
};
