/*
 * Reads and writes settings in one INI file through a single QSettings object, which the methods
 * share. Each access joins section and key into one "section/key" path. Integers pass through a
 * strict conversion, so unusable text falls back to the caller's default.
 */
#include "qt/Profile.h"

#include <QSettings>
#include <QtGlobal>
#include <limits>
#include <optional>

namespace platform {
namespace {

QString Key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// Qt's own conversion keeps the low 32 bits of a longer number ("99999999999" gives 1215752191).
std::optional<int> StoredInt(const QVariant& value)
{
    bool ok = false;
    qlonglong number = 0;
    // Values read from the file arrive as text, while a default handed back for a missing key is
    // still an int and takes the next branch.
    if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toLongLong(&ok, 10);
    else if (value.typeId() == QMetaType::Int)
        return value.toInt();
    else
        number = value.toLongLong(&ok);
    // "99999999999" fits 64 bits but exceeds 2147483647, so it yields nullopt; "12abc" fails in
    // toLongLong and clears ok.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QString Profile::PathFor(const QString& organisation, const QString& application)
{
    const QByteArray dir = qgetenv("MOLT4K_PROFILE_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir) + QLatin1Char('/') + organisation + QLatin1Char('/') + application +
               QStringLiteral(".ini");
    // This temporary QSettings only works out the path; nothing is stored through it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, application).fileName();
}

Profile::Profile(const QString& organisation, const QString& application)
    : m_settings(std::make_unique<QSettings>(PathFor(organisation, application), QSettings::IniFormat))
{
}

Profile::Profile(const QString& iniPath) : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Profile::~Profile() { m_settings->sync(); }

int Profile::GetInt(const QString& section, const QString& key, int defaultValue) const
{
    return StoredInt(m_settings->value(Key(section, key), defaultValue)).value_or(defaultValue);
}

int Profile::GetInt(const QString& section, const QString& key, int defaultValue, int minimum, int maximum) const
{
    const int value = GetInt(section, key, defaultValue);
    // Both limits are inclusive, and nothing is clamped: with 1 to 10 and default 5, a stored 12
    // gives 5, not 10. The default itself is not checked.
    return value < minimum || value > maximum ? defaultValue : value;
}

void Profile::WriteInt(const QString& section, const QString& key, int value)
{
    m_settings->setValue(Key(section, key), value);
}

QString Profile::GetString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_settings->value(Key(section, key), defaultValue).toString();
}

void Profile::WriteString(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(Key(section, key), value);
}

bool Profile::Contains(const QString& section, const QString& key) const
{
    return m_settings->contains(Key(section, key));
}

QStringList Profile::Keys(const QString& section) const
{
    // The group prefix is state on the shared QSettings. Without endGroup, later lookups would
    // resolve inside this section.
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

void Profile::Sync() { m_settings->sync(); }

QString Profile::FileName() const { return m_settings->fileName(); }

} // namespace platform
