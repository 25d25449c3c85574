/*
 * Asks whether the opened file or the received settings are to be used, and writes the answer
 * straight into an integer of the caller through a reference. OK and Cancel only set the dialog
 * result, so the caller must check that result before using the number.
 */
#include "ostrel/setup/widgets/CSettingSourceDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSettingSourceDlg::CSettingSourceDlg(const QString& sysName, int& settingSource, QWidget* parent)
    : QDialog(parent), m_nSettingSource(settingSource)
{
    setObjectName(QStringLiteral("c240"));
    setWindowTitle(QStringLiteral("Select Setting Data"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("c1011"));
    m_list->addItem(QStringLiteral("%1-%2").arg(QStringLiteral("OFFLINE"), sysName));
    m_list->addItem(QStringLiteral("ONLINE"));
    m_list->setCurrentIndex(0);
    // Connected after the rows are filled and row 0 is selected, so opening the dialog writes
    // nothing; a caller that did not start at 0 would keep its old number if the user just pressed
    // OK. The row check keeps out -1, which a combo reports when nothing is selected. Cancel does
    // not restore the earlier number.
    connect(m_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (row >= 0)
            m_nSettingSource = row;
    });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("c1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Setting Data"), this));
    row->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}
