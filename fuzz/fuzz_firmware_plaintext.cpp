// The text behind a firmware file as the update reads it: the fuzzer's bytes are encrypted under
// the firmware key first, so that they reach the parser. Decrypting and loading must judge them
// exactly as the parser judges the text itself.

#include "FirmwareCheck.h"
#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareLoader.h"
#include "text/TextLines.h"

#include <span>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = [] {
        fuzz::EnsureApplication();
        return fuzz::ScratchFile(QStringLiteral("in.sfw"));
    }();
    static const FirmwareKey key = MakeFirmwareKey(kFirmwareKeyByteDefault);

    TXAes xs1;
    std::vector<unsigned char> sealed;
    fuzz::Require(xs1.AESEncBytes(std::span(data, size), sealed, key.data()), "encryption failed");
    fuzz::WriteInput(path, fuzz::Bytes(sealed.data(), sealed.size()));

    const FirmwareFile loaded = DecryptAndLoad(xs1, path, kFirmwareKeyByteDefault);
    fuzz::CheckFirmware(loaded);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::Require(fuzz::SameVerdict(loaded, ParseFirmware(splitLines(text))), "the loader judged the text otherwise");
    return 0;
}
