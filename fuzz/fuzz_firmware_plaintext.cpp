// The text behind a firmware file as the update reads it: the fuzzer's bytes are encrypted under
// the firmware key first, so that they reach the parser. Decrypting and loading must judge them
// exactly as the parser judges the text itself.

#include "FirmwareCheck.h"
#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareLoader.h"
#include "firmware/FirmwareText.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString plain = fuzz::ScratchFile(QStringLiteral("plain.txt"));
    static const QString path = [] {
        fuzz::EnsureApplication();
        return fuzz::ScratchFile(QStringLiteral("in.sfw"));
    }();
    static const FirmwareKey key = MakeFirmwareKey(kFirmwareKeyByteDefault);

    fuzz::WriteInput(plain, fuzz::Bytes(data, size));
    TXAes xs1;
    fuzz::Require(xs1.AESEncFile(plain.toStdString(), path.toStdString(), key.data()), "encryption failed");

    const FirmwareFile loaded = DecryptAndLoad(xs1, path, kFirmwareKeyByteDefault);
    fuzz::CheckFirmware(loaded);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::Require(fuzz::SameVerdict(loaded, ParseFirmware(splitLines(text))), "the loader judged the text otherwise");
    return 0;
}
