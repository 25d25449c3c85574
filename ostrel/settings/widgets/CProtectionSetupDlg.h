#pragma once

#include "ostrel/model/BankNumbers.h"
#include "ostrel/settings/core/SettingBanks.h"
#include "ostrel/settings/widgets/CProtectionPages.h"

#include <QDialog>

#include <array>
#include <functional>
#include <span>

class QPushButton;
class QTabWidget;

// The tabs of a protection dialog; each page initialises when its tab is first shown.
class CProtectionSheet : public QWidget {
    Q_OBJECT
public:
    CProtectionSheet(const ostrel::SettingContext& context, bool readOnly, QWidget* parent);
    CProtectionPage& Page(int page) const; // 1 to 6
    QTabWidget* Tabs() const { return m_pTabs; }
    void ActivateCurrent();

private:
    QTabWidget* m_pTabs = nullptr;
    std::array<CProtectionPage*, ostrel::kProtectionPageCount> m_pages{};
};

// The editable Protection Setup dialog: two or six banks of its source in a working copy,
// applied to the online image or the SYS file image.
class CProtectionSetupDlg : public QDialog {
    Q_OBJECT
public:
    CProtectionSetupDlg(const ostrel::SettingContext& context, ostrel::SettingsTarget& target,
                        QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    // The source's banks, bank after bank; bank numbers outside the loaded banks fall back to
    // index 0 (primary) and 1 (alternate).
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    bool IsModified() const;
    void OnApply();
    void OnClose();
    // Escape and the close box: a refused typed text keeps the dialog open.
    void reject() override;

    CProtectionPage& Page(int page) const { return m_pSheet->Page(page); }
    QTabWidget* Tabs() const { return m_pSheet->Tabs(); }
    const ostrel::SettingBankCopies& Banks() const { return m_banks; }
    int BankCount() const { return m_banks.m_nBankCount; }
    int PrimaryBank() const { return m_banks.m_nPrimaryBank; }
    int AlternateBank() const { return m_banks.m_nAlternateBank; }
    QString Title() const { return m_strTitle; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ostrel::SettingContext m_context;
    ostrel::SettingsTarget& m_target;
    CProtectionSheet* m_pSheet = nullptr;
    QString m_strTitle;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
    ostrel::SettingBankCopies m_banks;
};

// What the Print button hands to the protection setup report.
struct ProtectionPrintJob {
    std::span<const std::uint16_t> banks; // the unchanged copy, bankCount x 384 words
    int bankCount = 2;
    int primaryBank = 0;
    int alternateBank = 1;
};

// The read-only Protection Setup View dialog of the received banks or the opened RDB file.
class CProtectionSetupViewDlg : public QDialog {
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const ProtectionPrintJob& job, QWidget* parent)>;

    CProtectionSetupViewDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);

    // Kept for the callers' sake; the dialog composes its own title when it opens.
    void SetTitle(const QString& text);
    // The display name of the opened RDB file, shown in the offline title.
    void SetRdbName(const QString& name);
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    // The report (with its bank choice) that the Print button runs; none: Print does nothing.
    void SetPrintHandler(PrintHandler handler);
    void OnPrint();

    CProtectionPage& Page(int page) const { return m_pSheet->Page(page); }
    QTabWidget* Tabs() const { return m_pSheet->Tabs(); }
    const ostrel::SettingBankCopies& Banks() const { return m_banks; }
    QString Title() const { return m_strTitle; }
    QString ComposeTitle() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ostrel::SettingContext m_context;
    CProtectionSheet* m_pSheet = nullptr;
    QString m_strTitle;
    QString m_strRdbName;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pClose = nullptr;
    ostrel::SettingBankCopies m_banks;
    PrintHandler m_print;
};
