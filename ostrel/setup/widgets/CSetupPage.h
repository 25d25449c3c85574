#pragma once
// One tab of the Monitoring, System or Relay Setup dialogs and of their views, built from the
// page's table: its bound controls, its bank selector and its capability gates.
#include <QString>
#include <cstdint>
#include <span>

#include "ostrel/settings/widgets/CSettingPageEx.h"
#include "ostrel/setup/core/SetupPages.h"
#include "ostrel/setup/core/SetupSheet.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CSetupPage : public CSettingPageEx {
    Q_OBJECT
public:
    // `source`: the sys side for the edit dialogs, the RDB side for the views.
    CSetupPage(const ostrel::SettingContext& context, const ostrel::SettingPageData& data, ostrel::IdentitySource source,
               QWidget* parent = nullptr);

    // What the page reads of its host before it is first shown.
    void SetHostBanks(int primaryBank, int alternateBank);
    // The dialling strings the DNP3 pages' "Dialling" button opens (firmware 4.60).
    void SetModemBlock(std::span<std::uint16_t, ostrel::kModemBlockWords> block) { m_modemBlock = block; m_bHasModemBlock = true; }

    bool OnInitDialog() override;
    void OnPrimary();
    void OnAlternate();
    void OnOthers();
    void OnSelchangeBank(int index);
    void OnDialling();

    const ostrel::SettingPageData& Data() const { return m_data; }
    QString Caption() const;
    bool IsReadOnly() const;
    QWidget* Control(int id) const;
    QRadioButton* PrimaryRadio() const { return m_pPrimary; }
    QRadioButton* AlternateRadio() const { return m_pAlternate; }
    QRadioButton* OthersRadio() const { return m_pOthers; }
    QComboBox* BankCombo() const { return m_pBankCombo; }
    QPushButton* DiallingButton() const { return m_pDialling; }

private:
    QWidget* BuildCell(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildBankSelector();
    void RegisterCell(const ostrel::SettingCell& cell);
    void SetCellState(const ostrel::SettingCell& cell, const ostrel::GateState& state);
    bool HasOtherBanks() const;
    void ShowBank(int bank);

    const ostrel::SettingPageData& m_data;
    ostrel::IdentitySource m_source;
    int m_nHostPrimaryBank = 0;
    int m_nHostAlternateBank = 1;
    QRadioButton* m_pPrimary = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pOthers = nullptr;
    QComboBox* m_pBankCombo = nullptr;
    QPushButton* m_pDialling = nullptr;
    std::span<std::uint16_t, ostrel::kModemBlockWords> m_modemBlock{static_cast<std::uint16_t*>(nullptr),
                                                                   ostrel::kModemBlockWords};
    bool m_bHasModemBlock = false;
};
