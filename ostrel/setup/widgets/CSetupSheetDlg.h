#pragma once
// The setup sheet dialogs: Monitoring Setup and System Setup (edit, with Apply and the closing
// question) and System Setup View (read-only, with Print), each a sheet of setting pages over
// two or six banks of its source.
#include <QDialog>
#include <functional>
#include <span>
#include <vector>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/setup/core/SetupSheet.h"
#include "ostrel/setup/widgets/CSetupPage.h"

class QPushButton;
class QTabWidget;

class CSetupSheetDlg : public QDialog {
    Q_OBJECT
public:
    struct Shape {
        int templateId;
        QString caption;
        int placeholderId;
        int applyId; // 0: a view, which prints instead
        int closeId;
        int printId;     // views only
        bool escapeAsks; // Escape and the close box run Close (question included)
    };
    CSetupSheetDlg(const ostrel::SettingContext& context, ostrel::SettingFamily family, ostrel::IdentitySource source,
                   const Shape& shape, std::vector<const ostrel::SettingPageData*> pages, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const { return m_strTitle; }
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    // Where Apply stores and whom it tells (edit dialogs).
    void SetTarget(ostrel::SettingsTarget* target, ostrel::SavedFlags flags);
    // What Print runs with the unchanged banks (views).
    using PrintHandler = std::function<void(std::span<const std::uint16_t> banks, int bankCount, int primary,
                                            int alternate, QWidget* parent)>;
    void SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    void OnApply();
    void OnClose();
    void OnPrint();
    bool IsModified() const { return m_sheet.IsModified(); }

    ostrel::SetupSheet& Sheet() { return m_sheet; }
    QTabWidget* Tabs() const { return m_pTabs; }
    CSetupPage& Page(int index) const { return *m_pages.at(static_cast<std::size_t>(index)); }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    QPushButton* ApplyButton() const { return m_pApply; }
    QPushButton* CloseButton() const { return m_pClose; }
    QPushButton* PrintButton() const { return m_pPrint; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void ActivateCurrent();

    // the dialog's own copy: what a caller passes may be gone before the dialog loads or shows
    const ostrel::SettingContext m_context;
    ostrel::IdentitySource m_source;

private:
    Shape m_shape;
    ostrel::SetupSheet m_sheet;
    std::vector<CSetupPage*> m_pages;
    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pPrint = nullptr;
    QString m_strTitle;
    ostrel::SettingsTarget* m_pTarget = nullptr;
    ostrel::SavedFlags m_flags;
    PrintHandler m_print;
};

// Change Setting > Monitoring Setup: five pages; the fifth tab reads "Fault Locator/Gas Low" on
// a source with the gas-low lock.
class CMonitoringSetupDlg : public CSetupSheetDlg {
    Q_OBJECT
public:
    explicit CMonitoringSetupDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// Change Setting > System Setup: "System Setup", "Opto Input Set / Output Relay Set" and, from
// 4.00, "Loop Control".
class CSystemSetupSheetDlg : public CSetupSheetDlg {
    Q_OBJECT
public:
    explicit CSystemSetupSheetDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);
};

// View > Setting Value > System Setup View: the tabs the source has, Print and Close.
class CSystemSetupViewSheetDlg : public CSetupSheetDlg {
    Q_OBJECT
public:
    explicit CSystemSetupViewSheetDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);
};
