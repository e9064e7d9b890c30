// servo-fwpack's Intel HEX reader. An image it accepts and the packer packs must come out as a
// firmware text the update accepts.

#include "FirmwareCheck.h"
#include "firmware/fwpack/FirmwarePacker.h"
#include "text/TextLines.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const IntelHexResult hex = ReadIntelHex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!hex.error.empty()) return 0;
    const PackResult packed = PackFirmware(hex.image, {0x08, 0x50}, "SV 850HV");
    if (!packed.error.empty()) return 0;
    const FirmwareFile file = ParseFirmware(splitLines(packed.plainText));
    fuzz::CheckFirmware(file);
    fuzz::Require(file.fault == FirmwareFault::None, "a packed image is refused by the update");
    return 0;
}
