#include "firmware/FirmwareLoader.h"

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "platform/PlainFileRead.h"
#include "text/TextLines.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

FirmwareFile faulted(FirmwareFault fault)
{
    FirmwareFile file;
    file.fault = fault;
    return file;
}

// Reads the picked file whole into `bytes`, never more than one byte past the cap, also from a
// file that grows meanwhile.
FirmwareFault readPicked(const QString& path, QByteArray& bytes)
{
    auto read = ReadPlainFile(path, kMaxFirmwareFileSize + 1);
    if (!read) return FirmwareFault::Unreadable;
    bytes = std::move(*read);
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
