#pragma once

#include "ostrel/settings/widgets/CSettingPageEx.h"
#include "ostrel/settings/core/ProtectionBindings.h"

#include <QString>

class QComboBox;
class QRadioButton;

// One tab of the Protection Setup dialog (editable) or of the Protection Setup View dialog
// (read-only displays), built from the page's binding table.
class CProtectionPage : public CSettingPageEx {
    Q_OBJECT
public:
    CProtectionPage(const ostrel::SettingContext& context, int page, bool readOnly,
                    QWidget* parent = nullptr);

    // What the page reads of its host dialog before it is first shown.
    void SetHostBanks(int primaryBank, int alternateBank);

    bool OnInitDialog() override;
    void OnPrimary();
    void OnAlternate();
    void OnOthers();
    void OnSelchangeBank(int index);

    const ostrel::SettingPageData& Data() const { return m_data; }
    bool IsReadOnly() const { return m_bReadOnly; }
    QString Caption() const;
    // The control of a numeric id on this page, or null.
    QWidget* Control(int id) const;
    QRadioButton* PrimaryRadio() const { return m_pPrimary; }
    QRadioButton* AlternateRadio() const { return m_pAlternate; }
    QRadioButton* OthersRadio() const { return m_pOthers; }
    QComboBox* BankCombo() const { return m_pBankCombo; }

private:
    void BuildPage();
    QWidget* BuildCell(const ostrel::SettingCell& cell, QWidget* parent);
    QWidget* BuildBankSelector();
    void RegisterCells();
    void ApplyKindTest();
    ostrel::IdentitySource VersionSource() const;
    bool HasOtherBanks() const;
    void ShowBank(int bank);

    const ostrel::SettingPageData& m_data;
    bool m_bReadOnly;
    int m_nHostPrimaryBank = 0;
    int m_nHostAlternateBank = 1;
    QRadioButton* m_pPrimary = nullptr;
    QRadioButton* m_pAlternate = nullptr;
    QRadioButton* m_pOthers = nullptr;
    QComboBox* m_pBankCombo = nullptr;
};

// The six editable pages.
class CPSDlg1 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg1(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 1, false, p) {}
};
class CPSDlg2 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg2(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 2, false, p) {}
};
class CPSDlg3 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg3(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 3, false, p) {}
};
class CPSDlg4 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg4(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 4, false, p) {}
};
class CPSDlg5 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg5(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 5, false, p) {}
};
class CPSDlg6 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CPSDlg6(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 6, false, p) {}
};

// The six read-only view pages.
class CProtectionSettingDlg1 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg1(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 1, true, p) {}
};
class CProtectionSettingDlg2 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg2(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 2, true, p) {}
};
class CProtectionSettingDlg3 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg3(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 3, true, p) {}
};
class CProtectionSettingDlg4 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg4(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 4, true, p) {}
};
class CProtectionSettingDlg5 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg5(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 5, true, p) {}
};
class CProtectionSettingDlg6 : public CProtectionPage {
    Q_OBJECT
public:
    explicit CProtectionSettingDlg6(const ostrel::SettingContext& c, QWidget* p = nullptr) : CProtectionPage(c, 6, true, p) {}
};
