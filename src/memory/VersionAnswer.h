#pragma once

#include <cstdint>
#include <string>

// The 4-byte answer to the version query: servo type and three firmware version bytes.
struct VersionAnswer {
    std::uint8_t type = 0;
    std::uint8_t version1 = 0;
    std::uint8_t version2 = 0; // also 0x01 for every recognised kind-850/855/760 answer
    std::uint8_t version3 = 0;

    // From the 4 answer bytes (bytes 5 to 8 of the reply report).
    static VersionAnswer FromBytes(const std::uint8_t* bytes);

    // "V%.2X%.2X%.2X" over the three version bytes, e.g. "V01012A".
    std::string FirmwareText() const;
};
