#pragma once
// "Dialling Modem": the modem's initial string, the number to call and the calling string of a
// DNP3 line over a dial-up modem, edited in (or only shown from) the host's 50-word block. OK
// stores the three texts as typed or, when one does not fit its field, says why and stores none.
#include <QDialog>
#include <cstdint>
#include <span>

#include "ostrel/setup/core/SetupSheet.h"

class QLineEdit;
class QPushButton;
class CDigitEdit;

class CDialModemDlg : public QDialog {
    Q_OBJECT
public:
    CDialModemDlg(std::span<std::uint16_t, ostrel::kModemBlockWords> block, QWidget* parent = nullptr);
    void SetViewOnly();

    QLineEdit* InitialEdit() const { return m_pInitial; }
    QLineEdit* NumberEdit() const;
    QLineEdit* CallingEdit() const { return m_pCalling; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::span<std::uint16_t, ostrel::kModemBlockWords> m_block;
    // the strings as the block held them when the dialog opened
    ostrel::ModemStrings m_shown;
    int m_bViewOnly = 0;
    QLineEdit* m_pCalling = nullptr;
    CDigitEdit* m_pNumber = nullptr;
    QLineEdit* m_pInitial = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
