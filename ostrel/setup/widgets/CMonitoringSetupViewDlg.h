/*
 * Declares a dialog that the caller prepares before showing it: SetRdbName, SetPrintHandler and
 * LoadBanks first, then the first show event runs OnInitDialog once. The displays and the report
 * both draw on the dialog's own sheet.
 */
#pragma once
// View > Setting Value > Monitoring Setup View: every monitoring setting read-only on one dialog,
// bank by bank, and the two-page Monitoring Setup Report behind PRINT.
#include <functional>
#include <span>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/settings/widgets/CBankSelector.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"
#include "ostrel/setup/core/SetupSheet.h"

class QPushButton;

class CMonitoringSetupViewDlg : public CSettingDlgEx, public CBankSelector {
    Q_OBJECT
public:
    explicit CMonitoringSetupViewDlg(const ostrel::SettingContext& context, QWidget* parent = nullptr);

    void SetTitle(const QString& title) { m_strTitle = title; }
    void SetRdbName(const QString& name) { m_strRdbName = name; }
    QString Title() const { return m_strTitle; }
    // Replaces the sheet's contents and attaches the new working words; it does not refresh the
    // displays itself.
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    using PrintHandler = std::function<void(std::span<const std::uint16_t> banks, int bankCount, int primary,
                                            int alternate, QWidget* parent)>;
    void SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    bool OnInitDialog() override;
    void OnPrint();

    QWidget* Control(int id) const;
    const ostrel::SetupSheet& Sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Holds both the working words attached as the image and the unchanged words handed to the
    // print handler.
    ostrel::SetupSheet m_sheet{ostrel::SettingFamily::Monitoring};
    QString m_strTitle;
    QString m_strRdbName;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pClose = nullptr;
    bool m_bInitialized = false;
    // Empty until SetPrintHandler is called; OnPrint tests for that.
    PrintHandler m_print;
};
