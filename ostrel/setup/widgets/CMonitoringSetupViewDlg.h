#pragma once
// View > Setting Value > Monitoring Setup View: every monitoring setting read-only on one dialog,
// bank by bank, and the two-page Monitoring Setup Report behind PRINT.
#include <functional>
#include <span>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"
#include "ostrel/setup/core/SetupSheet.h"

class QComboBox;
class QPushButton;
class QRadioButton;

class CMonitoringSetupViewDlg : public CSettingDlgEx {
    Q_OBJECT
public:
    explicit CMonitoringSetupViewDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);

    void SetTitle(const QString& title) { m_strTitle = title; }
    void SetRdbName(const QString& name) { m_strRdbName = name; }
    QString Title() const { return m_strTitle; }
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    using PrintHandler = std::function<void(std::span<const std::uint16_t> banks, int bankCount, int primary,
                                            int alternate, QWidget* parent)>;
    void SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    bool OnInitDialog() override;
    void OnPrimary();
    void OnAlternate();
    void OnOthers();
    void OnSelchangeBank(int index);
    void OnPrint();

    QWidget* Control(int id) const;
    QRadioButton* PrimaryRadio() const { return m_pPrimary; }
    QRadioButton* AlternateRadio() const { return m_pAlternate; }
    QRadioButton* OthersRadio() const { return m_pOthers; }
    QComboBox* BankCombo() const { return m_pBankCombo; }
    const ostrel::SetupSheet& Sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool HasOtherBanks() const;
    void ShowBank(int bank);

    ostrel::SetupSheet m_sheet{ostrel::SettingFamily::Monitoring};
    QString m_strTitle;
    QString m_strRdbName;
    QRadioButton* m_pPrimary = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pOthers = nullptr;
    QComboBox* m_pBankCombo = nullptr;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pClose = nullptr;
    bool m_bInitialized = false;
    PrintHandler m_print;
};
