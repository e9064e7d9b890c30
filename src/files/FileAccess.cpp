#include "files/FileAccess.h"

#include "platform/UserSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, ErrorBox& errors)
{
    QFile file(path);
    // Opening a pipe or a device could wait for ever; only plain files are read.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        errors.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return file.read(maxBytes);
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, ErrorBox& errors)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() ||
        !file.commit()) {
        errors.showError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}
