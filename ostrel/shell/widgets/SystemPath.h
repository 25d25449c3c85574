#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// A file name here is the system's bytes, and not every name is valid UTF-8; Qt 6.4 turns the
// bytes it cannot decode into U+FFFD, so a name that went through QString may no longer open.
// Paths travel as bytes; QString is for what the user reads.

// The bytes of a path the user chose in a Qt dialog.
inline std::string SystemPathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A path's bytes as shown in titles, messages and the recent-file list.
inline QString ShownPathOf(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
