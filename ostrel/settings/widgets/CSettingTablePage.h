#pragma once
// One tab of a setup dialog built from its setting-page table: the bound controls in the table's
// layout, the bank selector and the capability gates. A page with a read-only twin builds either
// the editable page or the twin.
#include <QString>

#include "ostrel/settings/core/SettingPages.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"

class QComboBox;
class QHBoxLayout;
class QRadioButton;
class QVBoxLayout;

class CSettingTablePage : public CSettingPageEx {
    Q_OBJECT
public:
    // `source`: whose version, kind and features the gates read (the sys side for the edit
    // dialogs, the RDB side for the views). `twin`: build the page's read-only twin.
    CSettingTablePage(const ostrel::SettingContext& context, const ostrel::SettingPageData& data,
                      ostrel::IdentitySource source, bool twin, QWidget* parent = nullptr);

    // What the page reads of its host before it is first shown.
    void SetHostBanks(int primaryBank, int alternateBank);

    bool OnInitDialog() override;
    void OnPrimary();
    void OnAlternate();
    void OnOthers();
    void OnSelchangeBank(int index);

    const ostrel::SettingPageData& Data() const { return m_data; }
    QString Caption() const;
    bool IsReadOnly() const;
    // The control of a numeric id on this page, or null.
    QWidget* Control(int id) const;
    QRadioButton* PrimaryRadio() const { return m_pPrimary; }
    QRadioButton* AlternateRadio() const { return m_pAlternate; }
    QRadioButton* OthersRadio() const { return m_pOthers; }
    QComboBox* BankCombo() const { return m_pBankCombo; }

protected:
    ostrel::IdentitySource Source() const { return m_source; }
    // Puts a button on the bottom line, after the note and before the bank selector.
    void AddBottomButton(QWidget* button);

private:
    void BuildLabelled(QVBoxLayout* root);
    void BuildGrid(QVBoxLayout* root);
    QWidget* BuildCell(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildTwinDisplay(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildBankSelector();
    void RegisterCell(const ostrel::SettingCell& cell);
    void SetCellState(const ostrel::SettingCell& cell, const ostrel::GateState& state);
    bool HasOtherBanks() const;
    void ShowBank(int bank);

    const ostrel::SettingPageData& m_data;
    ostrel::IdentitySource m_source;
    bool m_bTwin;
    int m_nHostPrimaryBank = 0;
    int m_nHostAlternateBank = 1;
    QHBoxLayout* m_pBottom = nullptr;
    int m_nBottomButtons = 0;
    QRadioButton* m_pPrimary = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pOthers = nullptr;
    QComboBox* m_pBankCombo = nullptr;
};
