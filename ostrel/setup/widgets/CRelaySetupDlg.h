/*
 * Declares a shared base and two dialogs on it, one that edits and one that only shows and prints.
 * The base owns the sheet, the protocol pages and the bank selector; the derived classes supply
 * their control ids, rows and buttons. A caller loads the banks, sets the target or the print
 * handler, and then shows the dialog, whose first show event runs the derived OnInitDialog.
 */
#pragma once
// Change Setting > Relay Setup and View > Setting Value > Relay Setup View: the communication
// pages of the protocols the control supports, the event recorder, the time display type and the
// remote method, with (from 4.60) the dialling strings beside bank 1.
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "ostrel/model/BankNumbers.h"
#include "ostrel/settings/widgets/CBankSelector.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"
#include "ostrel/setup/core/SetupSheet.h"
#include "ostrel/setup/widgets/CSetupPage.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;

// Its constructor is protected, so it is used through a derived class. A derived OnInitDialog
// calls the base version first, then registers its own rows and shows the primary bank.
class CRelaySetupBase : public CSettingDlgEx, public CBankSelector {
    Q_OBJECT
public:
    void SetTitle(const QString& title) { m_strTitle = title; }
    QString Title() const { return m_strTitle; }
    void LoadBanks(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers);
    // From 4.60: the banks and the dialling-string block of the same source.
    void LoadSettings(std::span<const std::uint16_t> source, const ostrel::BankNumbers& numbers,
                      ostrel::ExtraBlockAccess extra);

    bool OnInitDialog() override;

    ostrel::SetupSheet& Sheet() { return m_sheet; }
    QTabWidget* Tabs() const { return m_pTabs; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // An index outside 0 to PageCount() - 1 makes at() throw.
    CSetupPage& Page(int index) const { return *m_pages.at(static_cast<std::size_t>(index)); }
    QWidget* Control(int id) const;

protected:
    // What differs between the two dialogs: their control ids, the source whose firmware and banks
    // count, and whether the pages are the read-only ones.
    struct Ids {
        int templateId;
        int placeholder;
        int primary, alternate, others;
        ostrel::IdentitySource source;
        bool readOnly;
    };
    CRelaySetupBase(const ostrel::SettingContext& context, std::uint8_t flags, const Ids& ids, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The dialog's bank, then every page's.
    void ShowBank(int bank) override;
    void AddOwnRow(const char* label, QWidget* control);

    Ids m_ids;
    std::uint8_t m_byProtocolFlags;
    ostrel::SetupSheet m_sheet{ostrel::SettingFamily::Relay};
    QString m_strTitle;
    QTabWidget* m_pTabs = nullptr;
    // In tab order. The tab widget owns the pages as their Qt parent, so these pointers are not
    // deleted here.
    std::vector<CSetupPage*> m_pages;
    QWidget* m_pOwn = nullptr;
    QWidget* m_pTimeDisplay = nullptr;
    QWidget* m_pTimeDisplayLabel = nullptr;
    QHBoxLayout* m_pButtons = nullptr;
    // Becomes true after OnInitDialog has returned; until then the tab callback ignores page
    // changes.
    bool m_bInitialized = false;
};

// The editing dialog: changes gather in the sheet and reach the target through OnApply or OnClose.
class CRelaySetupDlg : public CRelaySetupBase {
    Q_OBJECT
public:
    CRelaySetupDlg(const ostrel::SettingContext& context, std::uint8_t protocolFlags, QWidget* parent = nullptr);
    void SetTarget(ostrel::SettingsTarget* target, ostrel::SavedFlags flags);
    bool OnInitDialog() override;
    void OnApply();
    void OnClose();
    bool IsModified() const { return m_sheet.IsModified(); }
    QPushButton* ApplyButton() const { return m_pApply; }
    QPushButton* CloseButton() const { return m_pClose; }

private:
    // Not owned. It is used when Apply or Close is pressed, so it has to live as long as the
    // dialog can be operated.
    ostrel::SettingsTarget* m_pTarget = nullptr;
    ostrel::SavedFlags m_flags;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
};

// The read-only dialog: it has no target, and its one output is the print handler.
class CRelaySetupViewDlg : public CRelaySetupBase {
    Q_OBJECT
public:
    CRelaySetupViewDlg(const ostrel::SettingContext& context, std::uint8_t protocolFlags, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    using PrintHandler = std::function<void(std::span<const std::uint16_t> banks, int bankCount, int primary,
                                            int alternate, QWidget* parent)>;
    void SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
    void OnPrint();

private:
    PrintHandler m_print;
};
