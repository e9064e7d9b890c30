#pragma once

#include "firmware/FirmwareLine.h"

#include <string_view>
#include <vector>

// Why a firmware file cannot be sent. Every fault is found before the key exchange, so a damaged
// file never reaches the erase.
enum class FirmwareFault {
    None,
    TooLarge,        // above kMaxFirmwareFileSize: not decrypted at all
    Unreadable,      // the picked file or its plain text could not be read
    Damaged,         // the decryption found the file cut short or of a wrong length
    NoLine,          // the plain text has no line: another format or another key
    BadLine,         // faultLine is damaged, for lineFault (line 0: a ModelCode field)
    AfterEndRecord,  // faultLine is not empty and follows the end-of-file record
    NoEndRecord,     // the text stops at faultLine without the end-of-file record
};

// The plain firmware text, parsed and checked as a whole.
struct FirmwareFile {
    FirmwareHeader header;
    std::vector<FirmwareLine> lines;  // one per text line, in file order (line 0 included)
    FirmwareFault fault = FirmwareFault::None;
    LineFault lineFault = LineFault::None;
    std::size_t faultLine = 0;
};

// Line 0 is the header and sends nothing; every later line must pass ClassifyLine, and the last
// line that is not empty must be the end-of-file record. The file keeps no view of the text.
FirmwareFile ParseFirmware(const std::vector<std::string_view>& text);
