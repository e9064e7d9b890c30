#include "files/FileAccess.h"

#include "platform/UserSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, ErrorBox& errors)
{
    QFile file(path);
    // Opening a pipe or a device could wait for ever; only plain files are read. One read, straight
    // into the result: a buffer in between would only be filled and copied.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        errors.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return file.read(maxBytes);
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, ErrorBox& errors)
{
    const QFileInfo target(path);
    QSaveFile file(path);
    // The new file is renamed into place: over a pipe or a device node that would leave a plain
    // file where the node was.
    const bool plainTarget = !target.exists() || target.isFile();
    // QSaveFile buffers what is written; a full disk fails only the flush, and commit() would
    // still rename the short file over the old one.
    const bool written = plainTarget && file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush() &&
                         file.error() == QFileDevice::NoError;
    if (written && file.commit()) return true;
    file.cancelWriting();
    errors.showError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
    return false;
}
