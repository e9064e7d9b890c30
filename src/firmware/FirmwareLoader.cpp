#include "firmware/FirmwareLoader.h"

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareText.h"
#include "firmware/PrivateTempFile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string_view>

namespace {

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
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
    if (QFileInfo(pickedPath).size() > kMaxFirmwareFileSize) return faulted(FirmwareFault::TooLarge);
    std::optional<QByteArray> plain;
    int result = TXAes::DecCannotOpen;
    {
        const PrivateTempFile plainFile(QStringLiteral("firmware.txt"));
        if (!plainFile.isValid()) return faulted(FirmwareFault::Unreadable);
        const FirmwareKey key = MakeFirmwareKey(keyByte);
        xs1.SetKeyLen(kFirmwareKeyLength);
        result = xs1.AESDecFile(QFile::encodeName(pickedPath).toStdString(), plainFile.nativePath(), key.data());
        plain = readAll(plainFile.path());
    }  // the plain file and its directory are gone from here on

    if (result == TXAes::DecCannotOpen || !plain) return faulted(FirmwareFault::Unreadable);
    if (result == TXAes::DecBadLength || result == TXAes::DecTruncated) return faulted(FirmwareFault::Damaged);
    return ParseFirmware(splitLines(std::string_view(plain->constData(), static_cast<std::size_t>(plain->size()))));
}
