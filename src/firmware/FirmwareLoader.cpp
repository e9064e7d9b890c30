#include "firmware/FirmwareLoader.h"

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "text/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace {

FirmwareFile faulted(FirmwareFault fault)
{
    FirmwareFile file;
    file.fault = fault;
    return file;
}

// Reads the picked file whole into `bytes`. Only a plain file is opened: a pipe or a device could
// keep the open waiting for ever. Never more than one byte past the cap is read, also from a file
// that grows meanwhile.
FirmwareFault readPicked(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.size() > kMaxFirmwareFileSize) return FirmwareFault::TooLarge;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return FirmwareFault::Unreadable;
    bytes = file.read(std::min(file.size(), kMaxFirmwareFileSize) + 1);
    if (file.error() != QFileDevice::NoError) return FirmwareFault::Unreadable;
    return bytes.size() > kMaxFirmwareFileSize ? FirmwareFault::TooLarge : FirmwareFault::None;
}

}  // namespace

FirmwareFile DecryptAndLoad(TXAes& xs1, const QString& pickedPath, std::uint8_t keyByte)
{
    QByteArray sealed;
    if (const FirmwareFault fault = readPicked(pickedPath, sealed); fault != FirmwareFault::None) return faulted(fault);

    const FirmwareKey key = MakeFirmwareKey(keyByte);
    xs1.SetKeyLen(kFirmwareKeyLength);
    std::vector<unsigned char> plain;
    const int result = xs1.AESDecBytes(
        std::span(reinterpret_cast<const unsigned char*>(sealed.constData()), static_cast<std::size_t>(sealed.size())),
        plain, key.data());
    // Another key or another format leaves no plain text, and so no line.
    if (result == TXAes::DecBadLength || result == TXAes::DecTruncated) return faulted(FirmwareFault::Damaged);
    return ParseFirmware(splitLines(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size())));
}
