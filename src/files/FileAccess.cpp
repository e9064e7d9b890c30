#include "files/FileAccess.h"

#include "platform/LocalNames.h"
#include "platform/PlainFileRead.h"
#include "platform/UserSeams.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <sys/stat.h>

namespace {

// A name Qt cannot pass on unchanged (bytes that are not UTF-8): written to a new file of Qt's own
// naming in the same folder, then renamed by its bytes.
bool replaceByLocalName(const QString& path, const QByteArray& name, QByteArrayView bytes)
{
    struct stat status {};
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.servo-XXXXXX"));
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), name.constData()) != 0) return false;
    file.setAutoRemove(false);
    return true;
}

}  // namespace

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, ErrorBox& errors)
{
    auto bytes = ReadPlainFile(path, maxBytes);
    if (!bytes) errors.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
    return bytes;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, ErrorBox& errors)
{
    if (const QByteArray name = EncodeLocalName(path); name != QFile::encodeName(path)) {
        if (replaceByLocalName(path, name, bytes)) return true;
        errors.showError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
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
