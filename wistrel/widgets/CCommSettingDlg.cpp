/*
 * Offers a COM port and its line settings in drop-down lists and turns the choices into numbers
 * and a parity letter on acceptance. ReadSerialPorts finds the names to offer by checking the path
 * DeviceFor gives for each number; the caller passes such names to the constructor. The getters
 * return the defaults until accept has copied the lists into the fields.
 */
#include "wistrel/widgets/CCommSettingDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

#include "qt/Profile.h"
#include "wistrel/widgets/FormDialog.h"

namespace wistrel {
namespace {

// Both texts are list entries and also the markers accept compares with to recognise that no port
// was chosen.
const QString kNotUsed = QStringLiteral("사용안함");
const QString kNoPorts = QStringLiteral("포트없음");

QComboBox* List(QWidget* parent, const char* id, const QStringList& items, const QString& selected)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    box->addItems(items);
    // A `selected` that is not among the items gives index -1, which leaves the box without a
    // choice.
    box->setCurrentIndex(static_cast<int>(items.indexOf(selected)));
    return box;
}

} // namespace

QString CCommSettingDlg::DeviceFor(const platform::Profile& profile, int portNumber)
{
    return profile.GetString(QStringLiteral("Communication"), QStringLiteral("Device%1").arg(portNumber),
                             QStringLiteral("/dev/ttyS%1").arg(portNumber - 1));
}

QStringList CCommSettingDlg::ReadSerialPorts(const platform::Profile& profile)
{
    QStringList names;
    for (int n = 1; n <= 9; ++n)
        if (QFileInfo::exists(DeviceFor(profile, n)))
            names << QStringLiteral("COM%1").arg(n);
    return names;
}

CCommSettingDlg::CCommSettingDlg(const QString& settingText, const QStringList& portNames, QWidget* parent)
    : QDialog(parent), m_settingText(settingText), m_portNames(portNames)
{
    setObjectName(QStringLiteral("d131"));
    setWindowTitle(QStringLiteral("Comm. Setting"));
    m_settingField = new QLineEdit(m_settingText, this);
    m_settingField->setObjectName(QStringLiteral("c1009"));
    m_settingField->setReadOnly(true);
    m_settingField->setAlignment(Qt::AlignCenter);

    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("c1001"));
    QStringList sorted = m_portNames;
    sorted.sort();
    m_ports->addItems(sorted);
    // Added after the sorted ports, so that the first real port is the one preselected.
    m_ports->addItem(kNotUsed);
    if (!sorted.isEmpty()) {
        m_ports->setCurrentIndex(0);
    } else {
        m_ports->addItem(kNoPorts);
        // An empty combo box selects the first item it is given, so the choice has to be taken
        // back here; accept then reads an empty port name.
        m_ports->setCurrentIndex(-1);
        m_ports->setEnabled(false);
    }
    m_baudList =
        List(this, "c1002", {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"},
             QStringLiteral("19200"));
    m_parityList = List(this, "c1003", {"None", "Odd", "Even", "Mark", "Space"}, QStringLiteral("None"));
    m_dataBitList = List(this, "c1004", {"7", "8"}, QStringLiteral("8"));
    m_stopBitList = List(this, "c1005", {"1", "2"}, QStringLiteral("1"));

    auto* form = new QFormLayout;
    form->addRow(m_settingField);
    form->addRow(QStringLiteral("PORT : "), m_ports);
    form->addRow(QStringLiteral("BAUDRATE : "), m_baudList);
    form->addRow(QStringLiteral("PARITY : "), m_parityList);
    form->addRow(QStringLiteral("DATABIT : "), m_dataBitList);
    form->addRow(QStringLiteral("STOPBIT : "), m_stopBitList);
    LayOutFormDialog(*this, form);
}

void CCommSettingDlg::accept()
{
    const QString port = m_ports->currentIndex() >= 0 ? m_ports->currentText() : QString();
    if (port.isEmpty() || port == kNoPorts || port == kNotUsed)
        m_portNumber = kNoPort;
    else
        m_portNumber = port.mid(3).toInt();
    m_baudRate = m_baudList->currentText().toInt();
    m_dataBits = m_dataBitList->currentText().toInt();
    m_stopBits = m_stopBitList->currentText().toInt();
    const QString parity = m_parityList->currentText();
    // The first letter of the entry is the parity code, so "Even" gives 'E'.
    m_parity = parity.isEmpty() ? 'N' : parity.at(0).toLatin1();
    // Comes last because it closes the dialog and signals acceptance, after which callers read the
    // getters.
    QDialog::accept();
}

} // namespace wistrel
