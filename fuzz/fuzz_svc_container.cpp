// An engineering file (.svc) as the user picks it: the fuzzer's bytes are the encrypted file.

#include "SvcLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadSvc(fuzz::Bytes(data, size));
    return 0;
}
