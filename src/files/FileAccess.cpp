#include "files/FileAccess.h"

#include "platform/PlainFileRead.h"
#include "platform/UserSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, ErrorBox& errors)
{
    auto bytes = ReadPlainFile(path, maxBytes);
    if (!bytes) errors.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
    return bytes;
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
