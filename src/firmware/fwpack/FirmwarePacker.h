#pragma once

#include "firmware/fwpack/IntelHex.h"

#include <array>
#include <cstdint>
#include <string>

struct PackResult {
    std::string plainText;  // the firmware file's plain content, lines ended by CR LF
    std::string error;      // empty on success
};

// The plain firmware text for an image of at most 64 KiB: the header line with the model code
// and name, one erase line per run of touched 256-byte pages, data records of at most 16 bytes
// and the end-of-file record.
PackResult PackFirmware(const MemoryImage& image, std::array<std::uint8_t, 2> modelCode, const std::string& modelName);
