#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "ostrel/link/online/SettingUpload.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"

class QComboBox;
class QPushButton;
class QRadioButton;

// What the send dialog sends from; the buffers belong to the main frame and outlive the dialog.
struct SendSettingContext {
    ostrel::CapabilityModel& capability;
    ostrel::CDeviceLinkUploads& uploads;
    std::span<const std::uint16_t, ostrel::kSettingImageWords> banks6; // m_awUploadBanks6
    std::span<const std::uint16_t, ostrel::kBankPairWords> banks2;     // m_awUploadBanks2
    std::span<const std::uint16_t> extension;                          // the chosen source's, 51 words (firmware 4.60)
    bool othersBank = false; // the source holds banks 1-6: "Others Bank" is offered
    std::array<int, 4> familySaved{1, 1, 1, 1};
};

// "Selection": sends the primary setting, the alternate setting or (six banks) one chosen bank
// from the upload buffer; OK sends and keeps the dialog open, CLOSE ends it.
class CSendSettingDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSendSettingDlg(const SendSettingContext& context, QWidget* parent = nullptr);

    void SetTitle(QString title);
    // The send (OK and Enter).
    void OnOK();

protected:
    void accept() override { OnOK(); }

private:
    void OnOthersBank();
    void OnSettingRadio(QRadioButton* pressed);

    SendSettingContext m_context;
    QString m_strTitle;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
    QComboBox* m_cmbBank;
    QRadioButton* m_rdoOthersBank;
    QRadioButton* m_rdoPrimarySetting;
    QRadioButton* m_rdoAlternateSetting;
};
