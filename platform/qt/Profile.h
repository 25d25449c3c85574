#pragma once
#include <QString>
#include <memory>

class QSettings;

namespace platform {

// A program's profile: one INI file with named sections and keys.
// Location: $MOLT4K_PROFILE_DIR/<organisation>/<application>.ini when that variable
// is set (tests), else the user's configuration folder as QSettings places it.
class Profile {
public:
    Profile(const QString& organisation, const QString& application);
    // An explicit file (tests).
    explicit Profile(const QString& iniPath);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    void WriteInt(const QString& section, const QString& key, int value);
    QString GetString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    bool Contains(const QString& section, const QString& key) const;
    void Sync();
    QString FileName() const;

    static QString PathFor(const QString& organisation, const QString& application);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
