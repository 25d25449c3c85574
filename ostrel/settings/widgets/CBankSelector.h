#pragma once
// The "Setting Group" selector of a setting page or dialog: Primary and Alternate show the host's
// two working banks; from six-bank firmware Others gives its place to a "BANK 1".."BANK 6" combo.
#include "ostrel/model/IdentitySource.h"

class QComboBox;
class QRadioButton;
class QWidget;

namespace ostrel {
class CSettingBinder;
}

// A second base of the page or dialog that carries the selector; the host lays the controls out.
class CBankSelector {
public:
    // Whether choosing Primary or Alternate also unchecks Others: the table pages do, the
    // dialogs leave Others as it is.
    enum class OthersOnChoice { Uncheck, Leave };

    CBankSelector(ostrel::CSettingBinder& host, ostrel::IdentitySource source, OthersOnChoice others);
    virtual ~CBankSelector() = default;
    CBankSelector(const CBankSelector&) = delete;
    CBankSelector& operator=(const CBankSelector&) = delete;

    void OnPrimary();
    void OnAlternate();
    void OnOthers();
    void OnSelchangeBank(int index);

    QRadioButton* PrimaryRadio() const { return m_pPrimary; }
    QRadioButton* AlternateRadio() const { return m_pAlternate; }
    QRadioButton* OthersRadio() const { return m_pOthers; }
    QComboBox* BankCombo() const { return m_pBankCombo; }

protected:
    // Makes the three radios and the combo under `parent` and connects them to the handlers. The
    // radios are not auto-exclusive: the handlers set every check state themselves.
    void CreateBankSelector(QWidget* parent, int primaryId, int alternateId, int othersId);
    // As first shown: Primary checked, the combo hidden at "BANK 1", Others offered only with
    // other banks.
    void ResetBankSelector();
    // The source's firmware keeps banks beyond the two working ones.
    bool HasOtherBanks() const;
    // Makes `bank` the host's bank and fills its controls from it.
    virtual void ShowBank(int bank);

    QRadioButton* m_pPrimary = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pOthers = nullptr;
    QComboBox* m_pBankCombo = nullptr;

private:
    // What the selector shows, put back when a typed text refuses the change of bank.
    struct Shown {
        bool primary = true;
        bool alternate = false;
        bool others = false;
        bool othersVisible = false;
        bool comboVisible = false;
        int comboIndex = 0;
    };
    void ChooseWorkingBank(QRadioButton* chosen, int bank);
    // Leaves the typed settings of the window before its bank changes; false puts the selector back.
    bool LeaveForOtherBank();
    void Remember();

    Shown m_shown;

    ostrel::CSettingBinder& m_host;
    ostrel::IdentitySource m_source;
    OthersOnChoice m_othersOnChoice;
};
