// The text behind an engineering file: the fuzzer's bytes are encrypted with the engineering key
// first, so that they reach the parser. The servo on the rig is named as the seeds spell it.

#include "SvcLoad.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SvcPlaintext plaintext{};
    std::copy_n(data, std::min(size, plaintext.size()), plaintext.begin());
    QByteArray file(qsizetype(kSvcSize), '\0');
    fuzz::Require(TXAes().AESEncBuf(plaintext.data(), kSvcSize, reinterpret_cast<unsigned char*>(file.data()),
                                    kDefaultHighLevelKey.key.data(), kDefaultHighLevelKey.iv.data()),
                  "encryption refused");
    fuzz::LoadSvc(file);
    return 0;
}
