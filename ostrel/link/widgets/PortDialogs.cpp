/*
 * Lets a user choose a serial port, the device path behind it and a baud rate, and keeps these
 * under one group of the profile. The outer dialog edits an address and shows the stored port and
 * rate as text; its port button opens the inner dialog on values read from the profile. The inner
 * dialog only changes its own members, and the outer one compares them with what it read and
 * writes the differences. Port numbers are zero-based in the code and in the stored Port value,
 * but one-based in COM names and device keys.
 */
#include "ostrel/link/widgets/PortDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCollator>
#include <QDir>
#include <algorithm>

#include "core/NumberText.h"
#include "core/PromptService.h"
#include "ostrel/link/online/OnlineHost.h"
#include "qt/Profile.h"

namespace {

const QString kCommunication = QStringLiteral("Communication");

QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("c%1").arg(id));
    return button;
}

// Port index 0 is stored under Device1 and index 8 under Device9.
QString DeviceKey(int portIndex) { return QStringLiteral("Device%1").arg(portIndex + 1); }

// One default path for each of COM1 to COM9, in port order, so a port index is also an index into
// this list.
QStringList DefaultDevicePaths()
{
    QStringList paths;
    for (int i = 0; i < 9; ++i)
        paths << QString::fromStdString(ostrel::DefaultDevicePath(i));
    return paths;
}

} // namespace

// The choices offered in the device box; a path that is not among them can still be typed there.
QStringList PresentSerialDevices()
{
    // QDir::System is needed because device nodes are not regular files and would be left out
    // without it.
    QStringList names = QDir(QStringLiteral("/dev"))
                            .entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                       QDir::System | QDir::Files);
    // Numeric order puts ttyS2 before ttyS10, where plain text order would put it after.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    QStringList paths;
    for (const QString& name : names)
        paths << QStringLiteral("/dev/") + name;
    return paths;
}

// Each key is tested on its own, so values already stored are kept and a partly filled group is
// completed.
void WriteCommunicationDefaults(platform::Profile& profile)
{
    if (!profile.Contains(kCommunication, QStringLiteral("Port")))
        profile.WriteInt(kCommunication, QStringLiteral("Port"), 0);
    if (!profile.Contains(kCommunication, QStringLiteral("BaudRate")))
        profile.WriteInt(kCommunication, QStringLiteral("BaudRate"), 19200);
    const QStringList defaults = DefaultDevicePaths();
    for (int i = 0; i < defaults.size(); ++i)
        if (!profile.Contains(kCommunication, DeviceKey(i)))
            profile.WriteString(kCommunication, DeviceKey(i), defaults.at(i));
    profile.Sync();
}

// An index outside 0 to 8 leaves the port part out. For example, (3, 9600) gives "Port = COM4,
// Baudrate = 9600" and (-1, 9600) gives only "Baudrate = 9600".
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
    // The entries stand in the same order as kRates, because the row number is used as an index
    // into it; a change to one needs the same change to the other.
    m_rateCombo->addItems({QStringLiteral("38.4K"), QStringLiteral("19.2K"), QStringLiteral("9600"),
                           QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")});
    // An unknown port, like an unknown rate below, leaves its box with no selection, and
    // TakeSelections then keeps the number passed in.
    m_portCombo->setCurrentIndex(portIndex >= 0 && portIndex <= 8 ? portIndex : -1);
    int rateIndex = -1;
    for (int i = 0; i < 6; ++i)
        if (kRates[i] == baudRate)
            rateIndex = i;
    m_rateCombo->setCurrentIndex(rateIndex);
    // Linux has no COM ports: each one names a device, chosen here.
    m_deviceCombo = new QComboBox(this);
    m_deviceCombo->setObjectName(QStringLiteral("device"));
    m_deviceCombo->setEditable(true);
    m_deviceCombo->setInsertPolicy(QComboBox::NoInsert);
    m_deviceCombo->addItems(PresentSerialDevices());
    m_devicePaths = DefaultDevicePaths();
    // No port has been shown yet (m_nShownDevice is -1), so this first call only fills the box and
    // stores nothing.
    ShowDevice();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Serial Port"), this), 0, 0);
    grid->addWidget(m_portCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Device"), this), 1, 0);
    grid->addWidget(m_deviceCombo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Baud Rate"), this), 2, 0);
    grid->addWidget(m_rateCombo, 2, 1);
    auto* ok = MakeButton(QStringLiteral("&OK"), 1, this);
    ok->setDefault(true);
    auto* cancel = MakeButton(QStringLiteral("&Cancel"), 2, this);
    auto* defaults = MakeButton(QStringLiteral("&Default Setting"), 163, this);
    connect(ok, &QPushButton::clicked, this, &CCommPortDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CCommPortDlg::OnDefaultSetting);
    // The activated signal comes only from a user's choice, while currentIndexChanged also follows
    // a change made by code. The device path therefore follows the port after OnDefaultSetting
    // too.
    connect(m_portCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { TakeSelections(); });
    connect(m_portCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { ShowDevice(); });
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

// Paths are matched to ports by position: a shorter list leaves the defaults for the remaining
// ports, and entries past the ninth are ignored.
void CCommPortDlg::SetDevicePaths(const QStringList& paths)
{
    m_devicePaths = DefaultDevicePaths();
    for (int i = 0; i < std::min<int>(int(paths.size()), int(m_devicePaths.size())); ++i)
        m_devicePaths[i] = paths.at(i);
    // Forgetting the shown port keeps ShowDevice from writing the old text of the box over the
    // path just set.
    m_nShownDevice = -1;
    ShowDevice();
}

// Keeps the edited path of the port shown before and shows the chosen port's one.
void CCommPortDlg::ShowDevice()
{
    // This must come before the index moves on: going from COM1 to COM3 stores the text in entry
    // 0, then loads entry 2.
    if (m_nShownDevice >= 0 && m_nShownDevice < m_devicePaths.size())
        m_devicePaths[m_nShownDevice] = m_deviceCombo->currentText().trimmed();
    m_nShownDevice = m_portCombo->currentIndex();
    m_deviceCombo->setEnabled(m_nShownDevice >= 0);
    m_deviceCombo->setEditText(
        m_nShownDevice >= 0 && m_nShownDevice < m_devicePaths.size() ? m_devicePaths.at(m_nShownDevice) : QString());
}

void CCommPortDlg::TakeSelections()
{
    if (m_portCombo->currentIndex() >= 0)
        m_nPort = m_portCombo->currentIndex();
    if (m_rateCombo->currentIndex() >= 0)
        m_nBaudRate = kRates[m_rateCombo->currentIndex()];
}

// Selects COM1 and 19200 (kRates[1]). The members follow only when the dialog is accepted, and the
// device paths are not reset.
void CCommPortDlg::OnDefaultSetting()
{
    m_portCombo->setCurrentIndex(0);
    m_rateCombo->setCurrentIndex(1);
}

void CCommPortDlg::accept()
{
    TakeSelections();
    ShowDevice(); // keeps the path typed for the chosen port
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
    // These fallbacks equal the values WriteCommunicationDefaults stores, so a missing key reads
    // the same as a default one.
    const int port = m_profile.GetInt(kCommunication, QStringLiteral("Port"), 0);
    const int rate = m_profile.GetInt(kCommunication, QStringLiteral("BaudRate"), 19200);
    CCommPortDlg dialog(port, rate, this);
    QStringList paths;
    for (int i = 0; i < 9; ++i)
        paths << m_profile.GetString(kCommunication, DeviceKey(i),
                                     QString::fromStdString(ostrel::DefaultDevicePath(i)));
    dialog.SetDevicePaths(paths);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < 9; ++i) {
        const QString path = dialog.m_devicePaths.value(i);
        // A path left empty or unchanged is not written, so clearing the box keeps the stored
        // path.
        if (!path.isEmpty() && path != paths.at(i))
            m_profile.WriteString(kCommunication, DeviceKey(i), path);
    }
    m_profile.Sync();
    // Saved at once, so cancelling the outer dialog afterwards does not undo the port settings.
    if (dialog.m_nPort != port || dialog.m_nBaudRate != rate) {
        m_profile.WriteInt(kCommunication, QStringLiteral("Port"), dialog.m_nPort);
        m_profile.WriteInt(kCommunication, QStringLiteral("BaudRate"), dialog.m_nBaudRate);
        m_profile.Sync();
        m_status->setText(PortStatusText(dialog.m_nPort, dialog.m_nBaudRate));
    }
}

void COnlineSettingDlg::accept()
{
    const std::optional<std::int64_t> value = platform::ReadInteger(m_rtuEdit->text().toStdString(), {});
    // Text that gives no number, or one above 65535, keeps the dialog open with the entry selected
    // for retyping; m_nRtuAddress stays as it was.
    if (!value || *value > 65535) {
        platform::Prompts().Show("Please enter an integer between 0 and 65535.", platform::PromptIcon::Warning);
        m_rtuEdit->setFocus();
        m_rtuEdit->selectAll();
        return;
    }
    m_nRtuAddress = static_cast<int>(*value);
    QDialog::accept();
}
