#pragma once
#include <QDialog>
#include <cstdint>

class QLineEdit;

// "Jump Address Input": an address typed as decimal or hexadecimal ("0x" or "h"); OK ends the
// dialog only with a whole address, or with no text.
class CJumpAddressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CJumpAddressDlg(QWidget* parent = nullptr);

    // The entered value is multiplied by 2 to the power shift.
    void SetAddressShift(int shift) { m_shift = shift; }
    bool HasValue() const { return m_hasValue; }
    std::uint32_t Value() const { return m_value; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    int m_shift = 0;
    std::uint32_t m_value = 0;
    bool m_hasValue = false;
};
