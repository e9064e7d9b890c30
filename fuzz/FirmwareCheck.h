/*
 * Checks what every parse must satisfy: an accepted file names no fault and keeps at least two
 * lines, and a line fault appears exactly when the fault is BadLine; any break aborts through
 * Require.
 */
#pragma once

// What any parsed firmware text must hold, whatever its bytes.

#include "FuzzSupport.h"
#include "firmware/FirmwareFile.h"

namespace fuzz {

inline void CheckFirmware(const FirmwareFile& file)
{
    if (file.fault == FirmwareFault::None) {
        Require(file.lineFault == LineFault::None && file.faultLine == 0, "an accepted file names a fault");
        Require(file.lines.size() >= 2, "an accepted file without header and end record");
    }
    Require((file.fault == FirmwareFault::BadLine) == (file.lineFault != LineFault::None),
            "a line fault outside BadLine");
}

// Two parses agree when fault, line fault, faulting line and line count match; line contents are
// not compared.
inline bool SameVerdict(const FirmwareFile& a, const FirmwareFile& b)
{
    return a.fault == b.fault && a.lineFault == b.lineFault && a.faultLine == b.faultLine &&
           a.lines.size() == b.lines.size();
}

}  // namespace fuzz
