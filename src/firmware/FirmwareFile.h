#pragma once

#include "firmware/FirmwareLine.h"

#include <string>
#include <vector>

// Why a firmware file cannot be sent. Every fault is found before the first frame goes out.
enum class FirmwareFault {
    None,
    Unreadable,     // the picked file or its plain text could not be read
    Damaged,        // the decryption found the file cut short or of a wrong length
    NoLine,         // the plain text has no line: another format or another key
    BadHexField,    // at faultLine
    RecordTooLong,  // at faultLine
};

// The plain firmware text, parsed and checked as a whole.
struct FirmwareFile {
    FirmwareHeader header;
    std::vector<FirmwareLine> lines;  // one per text line, in file order (line 0 included)
    FirmwareFault fault = FirmwareFault::None;
    std::size_t faultLine = 0;
};

FirmwareFile ParseFirmware(const std::vector<std::string>& text);
