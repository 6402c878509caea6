#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole of a playlist file, read straight into one buffer of its exact size (no stream
// buffer, no growing). nullopt when the file cannot be read or is larger than maxBytes.
std::optional<QByteArray> readPlaylistFile(const QString &path, qint64 maxBytes);
