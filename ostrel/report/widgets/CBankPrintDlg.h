#pragma once
#include <QDialog>
#include <cstdint>

class QRadioButton;

// "Print": the bank printed in the third column of a setup report. A click on a bank writes the
// main frame's mask at once; OK and Escape both keep the last click.
class CBankPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBankPrintDlg(std::uint8_t& printBankMask, QWidget* parent = nullptr);

    QRadioButton* BankButton(int bank) const; // 1 to 6

private:
    std::uint8_t& m_mask;
    QRadioButton* m_buttons[6] = {};
};
