#include "firmware/FirmwareLoader.h"

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareText.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool createPrivateFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

FirmwareFile faulted(FirmwareFault fault)
{
    FirmwareFile file;
    file.fault = fault;
    return file;
}

}  // namespace

FirmwareFile DecryptAndLoad(TXAes& xs1, const QString& pickedPath, std::uint8_t keyByte)
{
    const QTemporaryDir dir;
    if (!dir.isValid()) return faulted(FirmwareFault::Unreadable);
    const QString plainPath = dir.filePath(QStringLiteral("firmware.txt"));
    if (!createPrivateFile(plainPath)) return faulted(FirmwareFault::Unreadable);

    const FirmwareKey key = MakeFirmwareKey(keyByte);
    xs1.SetKeyLen(kFirmwareKeyLength);
    const int result = xs1.AESDecFile(nativePath(pickedPath), nativePath(plainPath), key.data());
    const auto plain = readAll(plainPath);
    QFile::remove(plainPath);

    if (result == TXAes::DecCannotOpen || !plain) return faulted(FirmwareFault::Unreadable);
    if (result == TXAes::DecBadLength || result == TXAes::DecTruncated) return faulted(FirmwareFault::Damaged);
    return ParseFirmware(splitLines(std::string_view(plain->constData(), static_cast<std::size_t>(plain->size()))));
}
