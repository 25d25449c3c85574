#include "qt/Profile.h"

#include <QSettings>
#include <QtGlobal>

namespace platform {
namespace {

QString Key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

} // namespace

QString Profile::PathFor(const QString& organisation, const QString& application)
{
    const QByteArray dir = qgetenv("MOLT4K_PROFILE_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir) + QLatin1Char('/') + organisation + QLatin1Char('/') + application +
               QStringLiteral(".ini");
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
    bool ok = false;
    const int value = m_settings->value(Key(section, key), defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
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

void Profile::Sync() { m_settings->sync(); }

QString Profile::FileName() const { return m_settings->fileName(); }

} // namespace platform
