#pragma once

#include "firmware/HexRecord.h"
#include "firmware/fwpack/MemoryImage.h"

#include <cstdint>
#include <string>
#include <string_view>

struct IntelHexResult {
    MemoryImage image;
    std::string error;      // empty on success
    std::size_t line = 0;   // 1-based line of the error
};

// Reads an Intel HEX text as toolchains write it: data (00), end of file (01), extended segment
// (02) and extended linear (04) addresses; start addresses (03, 05) are ignored. Every record's
// checksum is verified; nothing after the end-of-file record is read.
IntelHexResult ReadIntelHex(std::string_view text);
