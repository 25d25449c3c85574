#include "ostrel/link/widgets/PortDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PromptService.h"
#include "qt/Profile.h"

namespace {

const QString kCommunication = QStringLiteral("Communication");

QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("c%1").arg(id));
    return button;
}

} // namespace

QString PortStatusText(int portIndex, int baudRate)
{
    QString text;
    if (portIndex >= 0 && portIndex <= 8)
        text = QStringLiteral("Port = COM%1, ").arg(portIndex + 1);
    switch (baudRate) {
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400: text += QStringLiteral("Baudrate = %1").arg(baudRate); break;
    default: text += QStringLiteral("Baudrate = 1200"); break;
    }
    return text;
}

CCommPortDlg::CCommPortDlg(int portIndex, int baudRate, QWidget* parent)
    : QDialog(parent), m_nPort(portIndex), m_nBaudRate(baudRate)
{
    setObjectName(QStringLiteral("c422"));
    setWindowTitle(QStringLiteral("Comm. Port Setting"));
    m_portCombo = new QComboBox(this);
    m_portCombo->setObjectName(QStringLiteral("c60"));
    for (int i = 1; i <= 9; ++i)
        m_portCombo->addItem(QStringLiteral("COM%1").arg(i));
    m_rateCombo = new QComboBox(this);
    m_rateCombo->setObjectName(QStringLiteral("c65"));
    m_rateCombo->addItems({QStringLiteral("38.4K"), QStringLiteral("19.2K"), QStringLiteral("9600"),
                           QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")});
    m_portCombo->setCurrentIndex(portIndex >= 0 && portIndex <= 8 ? portIndex : -1);
    int rateIndex = -1;
    for (int i = 0; i < 6; ++i)
        if (kRates[i] == baudRate)
            rateIndex = i;
    m_rateCombo->setCurrentIndex(rateIndex);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Serial Port"), this), 0, 0);
    grid->addWidget(m_portCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Baud Rate"), this), 1, 0);
    grid->addWidget(m_rateCombo, 1, 1);
    auto* ok = MakeButton(QStringLiteral("&OK"), 1, this);
    ok->setDefault(true);
    auto* cancel = MakeButton(QStringLiteral("&Cancel"), 2, this);
    auto* defaults = MakeButton(QStringLiteral("&Default Setting"), 163, this);
    connect(ok, &QPushButton::clicked, this, &CCommPortDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CCommPortDlg::OnDefaultSetting);
    connect(m_portCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { TakeSelections(); });
    connect(m_rateCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { TakeSelections(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CCommPortDlg::TakeSelections()
{
    if (m_portCombo->currentIndex() >= 0)
        m_nPort = m_portCombo->currentIndex();
    if (m_rateCombo->currentIndex() >= 0)
        m_nBaudRate = kRates[m_rateCombo->currentIndex()];
}

void CCommPortDlg::OnDefaultSetting()
{
    m_portCombo->setCurrentIndex(0);
    m_rateCombo->setCurrentIndex(1);
}

void CCommPortDlg::accept()
{
    TakeSelections();
    QDialog::accept();
}

COnlineSettingDlg::COnlineSettingDlg(platform::Profile& profile, int rtuAddress, QWidget* parent)
    : QDialog(parent), m_nRtuAddress(rtuAddress), m_profile(profile)
{
    setObjectName(QStringLiteral("c417"));
    setWindowTitle(QStringLiteral("Oline Setting"));
    m_rtuEdit = new QLineEdit(QString::number(rtuAddress), this);
    m_rtuEdit->setObjectName(QStringLiteral("c1000"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("c614"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setText(PortStatusText(m_profile.GetInt(kCommunication, QStringLiteral("Port"), 0),
                                     m_profile.GetInt(kCommunication, QStringLiteral("BaudRate"), 19200)));
    auto* group = new QGroupBox(QStringLiteral("Port Setting Status"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_status);
    auto* rtuRow = new QHBoxLayout;
    rtuRow->addWidget(new QLabel(QStringLiteral("RTU Address"), this));
    rtuRow->addWidget(m_rtuEdit);
    auto* ok = MakeButton(QStringLiteral("&OK"), 1, this);
    ok->setDefault(true);
    auto* cancel = MakeButton(QStringLiteral("&Cancel"), 2, this);
    auto* port = MakeButton(QStringLiteral("&Port Setting"), 133, this);
    connect(ok, &QPushButton::clicked, this, &COnlineSettingDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(port, &QPushButton::clicked, this, &COnlineSettingDlg::OnPortSetting);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(port);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rtuRow);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

QString COnlineSettingDlg::StatusText() const { return m_status->text(); }

void COnlineSettingDlg::OnPortSetting()
{
    const int port = m_profile.GetInt(kCommunication, QStringLiteral("Port"), 0);
    const int rate = m_profile.GetInt(kCommunication, QStringLiteral("BaudRate"), 19200);
    CCommPortDlg dialog(port, rate, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.m_nPort != port || dialog.m_nBaudRate != rate) {
        m_profile.WriteInt(kCommunication, QStringLiteral("Port"), dialog.m_nPort);
        m_profile.WriteInt(kCommunication, QStringLiteral("BaudRate"), dialog.m_nBaudRate);
        m_profile.Sync();
        m_status->setText(PortStatusText(dialog.m_nPort, dialog.m_nBaudRate));
    }
}

void COnlineSettingDlg::accept()
{
    bool ok = false;
    const QString text = m_rtuEdit->text().trimmed();
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 65535) {
        platform::Prompts().Show("Please enter an integer between 0 and 65535.", platform::PromptIcon::Warning);
        m_rtuEdit->setFocus();
        m_rtuEdit->selectAll();
        return;
    }
    m_nRtuAddress = value;
    QDialog::accept();
}
