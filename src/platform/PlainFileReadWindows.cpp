#include "platform/PlainFileRead.h"

#include <QFile>
#include <QFileInfo>

// Only a regular file is opened, through Qt; Windows has no FIFO to stand in its place.
std::optional<QByteArray> ReadPlainFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
    QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}
