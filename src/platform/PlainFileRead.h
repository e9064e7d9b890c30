#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// At most `maxBytes` bytes from the start of the regular file at `path`; nullopt when the path
// names no regular file or it cannot be read. A directory, pipe or device is never opened: opening
// a pipe can wait for ever, and opening a device can act on it.
std::optional<QByteArray> ReadPlainFile(const QString& path, qint64 maxBytes);
