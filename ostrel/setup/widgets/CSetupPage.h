#pragma once
// One tab of the Monitoring, System or Relay Setup dialogs and of their views: the page built
// from its table, with the DNP3 pages' "Dialling" button.
#include <cstdint>
#include <span>

#include "ostrel/settings/widgets/CSettingTablePage.h"
#include "ostrel/setup/core/SetupPages.h"
#include "ostrel/setup/core/SetupSheet.h"

class QPushButton;

class CSetupPage : public CSettingTablePage {
    Q_OBJECT
public:
    // `source`: the sys side for the edit dialogs, the RDB side for the views.
    CSetupPage(const ostrel::SettingContext& context, const ostrel::SettingPageData& data,
               ostrel::IdentitySource source, QWidget* parent = nullptr);

    // The dialling strings the DNP3 pages' "Dialling" button opens (firmware 4.60).
    void SetModemBlock(std::span<std::uint16_t, ostrel::kModemBlockWords> block)
    {
        m_modemBlock = block;
        m_bHasModemBlock = true;
    }

    bool OnInitDialog() override;
    void OnDialling();

    QPushButton* DiallingButton() const { return m_pDialling; }

private:
    QPushButton* m_pDialling = nullptr;
    std::span<std::uint16_t, ostrel::kModemBlockWords> m_modemBlock{static_cast<std::uint16_t*>(nullptr),
                                                                    ostrel::kModemBlockWords};
    bool m_bHasModemBlock = false;
};
