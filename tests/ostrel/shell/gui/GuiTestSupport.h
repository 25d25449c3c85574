#pragma once
// Registry folders and RDB files written from the documented layouts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <string>
#include <vector>

#include "ostrel/files/registry/RegistryFiles.h"

namespace guitest {

constexpr int kRdbSize = 600;

// A 200-byte header with the area at 60-79, then a body; every other byte is a known pattern.
inline QByteArray RdbBytes(const std::string& area)
{
    QByteArray bytes(kRdbSize, '\0');
    for (int i = 0; i < kRdbSize; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    for (int i = 0; i < 20; ++i)
        bytes[60 + i] = i < static_cast<int>(area.size()) ? area[static_cast<std::size_t>(i)] : '\0';
    return bytes;
}

inline bool WriteRdb(const QString& path, const std::string& area)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(RdbBytes(area)) == kRdbSize;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline ostrel::RegistrationFields Registration(const std::string& area, const std::string& serial = "SN")
{
    ostrel::RegistrationFields fields;
    fields.Serial = serial;
    fields.MadeTime = "2019,03,04";
    fields.SetupTime = "2020,05,06";
    fields.SetupPosition = area;
    fields.Record = "specification of " + area;
    return fields;
}

// entry.dat and path.dat of a registry folder.
inline void WriteRegistry(const QString& folder, const std::vector<ostrel::RegistrationFields>& entries,
                          const std::vector<std::string>& paths)
{
    const std::filesystem::path dir(folder.toStdString());
    ostrel::WriteFileAtomically(dir / ostrel::kEntryFileName, ostrel::SerializeEntryFile(entries));
    ostrel::WriteFileAtomically(dir / ostrel::kPathFileName, ostrel::SerializePathFile(paths).bytes);
}

// Points the program's data and profile folders at a temporary folder for the whole test.
inline void UseTemporaryFolders(const QTemporaryDir& dir)
{
    qputenv("MOLT4K_DATA_DIR", (dir.path() + "/data").toLocal8Bit());
    qputenv("MOLT4K_PROFILE_DIR", (dir.path() + "/profile").toLocal8Bit());
}

// A registry folder and a files folder of their own for each test function.
struct RunFolders {
    QString registry;
    QString files;
};

inline RunFolders MakeRunFolders(const QTemporaryDir& dir)
{
    static int run = 0;
    const QString base = dir.path() + QStringLiteral("/run%1").arg(++run);
    RunFolders folders{base + "/registry", base + "/files"};
    QDir().mkpath(folders.registry);
    QDir().mkpath(folders.files);
    return folders;
}

} // namespace guitest
