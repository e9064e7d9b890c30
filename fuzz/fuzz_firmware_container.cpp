// A firmware file as the user picks it for the update: the fuzzer's bytes are the encrypted file.

#include "FirmwareCheck.h"
#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = [] {
        fuzz::EnsureApplication();
        return fuzz::ScratchFile(QStringLiteral("in.sfw"));
    }();
    fuzz::WriteInput(path, fuzz::Bytes(data, size));
    TXAes xs1;
    fuzz::CheckFirmware(DecryptAndLoad(xs1, path, kFirmwareKeyByteDefault));
    return 0;
}
