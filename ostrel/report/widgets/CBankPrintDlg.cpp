/*
 * Builds the six-button bank choice and writes each click straight into the caller's mask, which
 * it holds by reference and which therefore has to outlive the dialog.
 */
#include "ostrel/report/widgets/CBankPrintDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

#include "ostrel/report/core/SettingReport.h"

CBankPrintDlg::CBankPrintDlg(std::uint8_t& printBankMask, QWidget* parent) : QDialog(parent), m_mask(printBankMask)
{
    setObjectName(QStringLiteral("c303"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    setFont(font);
    auto* layout = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    // A mask that names no bank leaves all six buttons unchecked, and OK then returns it
    // unchanged.
    const auto current = ostrel::report::BankNumberOfMask(m_mask);
    for (int bank = 1; bank <= 6; ++bank) {
        auto* button = new QRadioButton(QStringLiteral("Bank %1").arg(bank), this);
        button->setObjectName(QStringLiteral("c%1").arg(1849 + bank));
        button->setChecked(current && *current == bank);
        group->addButton(button, bank);
        // Fills downwards: banks 1 to 3 on the left, 4 to 6 on the right, so bank 5 sits in row 1,
        // column 1.
        layout->addWidget(button, (bank - 1) % 3, (bank - 1) / 3);
        m_buttons[bank - 1] = button;
        // `clicked` does not fire for setChecked, so only the user changes the mask.
        connect(button, &QRadioButton::clicked, this, [this, bank] { m_mask = ostrel::report::MaskOfBank(bank); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    layout->addWidget(ok, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QRadioButton* CBankPrintDlg::BankButton(int bank) const
{
    return bank >= 1 && bank <= 6 ? m_buttons[bank - 1] : nullptr;
}
