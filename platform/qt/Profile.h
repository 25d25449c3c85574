#pragma once
#include <QString>
#include <QStringList>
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

    // A stored value that is not a whole decimal number within int reads as the default, as does
    // one outside [minimum, maximum]: a damaged or hand-edited profile never wraps into another value.
    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    int GetInt(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const;
    void WriteInt(const QString& section, const QString& key, int value);
    QString GetString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    bool Contains(const QString& section, const QString& key) const;
    // The names of the keys the section holds.
    QStringList Keys(const QString& section) const;
    void Sync();
    QString FileName() const;

    static QString PathFor(const QString& organisation, const QString& application);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
