#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace platform {
class Profile;
}

// "Port = COM1, Baudrate = 19200": the port and rate as the connect dialog shows them.
QString PortStatusText(int portIndex, int baudRate);

// The serial devices present on this machine, for the device choice.
QStringList PresentSerialDevices();

// "Comm. Port Setting": the COM port, its device path and the baud rate.
class CCommPortDlg : public QDialog {
    Q_OBJECT
public:
    CCommPortDlg(int portIndex, int baudRate, QWidget* parent = nullptr);

    int m_nPort;
    int m_nBaudRate;
    // The device path of COM1 to COM9; the dialog edits the chosen port's one.
    QStringList m_devicePaths;
    void SetDevicePaths(const QStringList& paths);

    static constexpr int kRates[] = {38400, 19200, 9600, 4800, 2400, 1200};

    void accept() override;
    void OnDefaultSetting();

private:
    void TakeSelections();
    void ShowDevice();

    QComboBox* m_portCombo;
    QComboBox* m_rateCombo;
    QComboBox* m_deviceCombo;
    int m_nShownDevice = -1;
};

// Writes the "Communication" keys a user may edit (Port, BaudRate, Device1 to Device9) where missing.
void WriteCommunicationDefaults(platform::Profile& profile);

// "Oline Setting": the RTU address to connect to, and the port settings.
class COnlineSettingDlg : public QDialog {
    Q_OBJECT
public:
    COnlineSettingDlg(platform::Profile& profile, int rtuAddress, QWidget* parent = nullptr);

    int m_nRtuAddress;

    void accept() override;
    void OnPortSetting();
    QString StatusText() const;

private:
    platform::Profile& m_profile;
    QLineEdit* m_rtuEdit;
    QLabel* m_status;
};
