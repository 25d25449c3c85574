#pragma once
// Files in a test's temporary folder, for the window tests that load and save them.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace vimbrel_testing {

// A file of the folder with these bytes; its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.path() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vimbrel_testing
