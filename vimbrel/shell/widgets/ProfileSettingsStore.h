/*
 * Lets code that knows only std::string settings read and write the Qt-based profile. Each call
 * converts its texts through Q and goes straight to the profile, with nothing cached here. The
 * profile is held by reference, so it must outlive the store.
 */
#pragma once
#include "qt/Profile.h"
#include "vimbrel/shell/core/Settings.h"

namespace vimbrel {

// The settings store over the program's INI profile.
class ProfileSettingsStore final : public SettingsStore {
public:
    explicit ProfileSettingsStore(platform::Profile& profile) : m_profile(profile) {}
    bool Contains(const std::string& section, const std::string& key) const override
    {
        return m_profile.Contains(Q(section), Q(key));
    }
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override
    {
        return m_profile.GetInt(Q(section), Q(key), defaultValue);
    }
    void WriteInt(const std::string& section, const std::string& key, int value) override
    {
        m_profile.WriteInt(Q(section), Q(key), value);
    }
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override
    {
        // The default makes the round trip through QString too, so bytes in it that are not UTF-8
        // do not come back unchanged.
        return m_profile.GetString(Q(section), Q(key), Q(defaultValue)).toStdString();
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        m_profile.WriteString(Q(section), Q(key), Q(value));
    }

private:
    static QString Q(const std::string& text) { return QString::fromStdString(text); }
    platform::Profile& m_profile;
};

} // namespace vimbrel
