#pragma once
// What a setting dialog stands on in a test: the setting tables over a capability model and the
// online and SYS images that Apply writes into (the online ones while m_connected). A dialog
// test derives from it privately and sets the firmware identity it needs.
#include "ostrel/model/BankNumbers.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/settings/core/SettingBanks.h"
#include "ostrel/support/SettingImages.h"

namespace ostrel_testing {

class SettingDialogRig {
protected:
    bool m_connected = false;
    ostrel::CapabilityModel m_capability{[this] { return m_connected; }};
    ostrel::SettingDescriptorTables m_tables{m_capability};
    ostrel::SettingContext m_context{m_capability, m_tables};
    ostrel::BankNumbers m_numbers;
    Images m_online;
    Images m_sys;
    ostrel::SourceSettingsTarget m_target{[this] { return m_connected; }, [this] { return m_online.Ref(); },
                                          [this] { return m_sys.Ref(); }};
};

} // namespace ostrel_testing
