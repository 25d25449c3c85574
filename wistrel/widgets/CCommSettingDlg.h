#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace platform {
class Profile;
}

namespace wistrel {

// "Comm. Setting": the port and its line settings.
class CCommSettingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNoPort = 255;

    CCommSettingDlg(const QString& settingText, const QStringList& portNames, QWidget* parent = nullptr);

    // The serial ports there are: COM1 to COM9 whose mapped device exists.
    static QStringList ReadSerialPorts(const platform::Profile& profile);
    // The device path of COMn ([Communication] Devicen, default /dev/ttyS(n-1)).
    static QString DeviceFor(const platform::Profile& profile, int portNumber);

    int PortNumber() const { return m_portNumber; }
    int BaudRate() const { return m_baudRate; }
    int DataBits() const { return m_dataBits; }
    int StopBits() const { return m_stopBits; }
    char Parity() const { return m_parity; }

    void accept() override;

private:
    QString m_settingText;
    QStringList m_portNames;
    int m_portNumber = kNoPort;
    int m_baudRate = 19200;
    int m_dataBits = 8;
    int m_stopBits = 1;
    char m_parity = 'N';
    QLineEdit* m_settingField;
    QComboBox* m_ports;
    QComboBox* m_stopBitList;
    QComboBox* m_parityList;
    QComboBox* m_dataBitList;
    QComboBox* m_baudList;
};

} // namespace wistrel
