#pragma once

#include <cstdint>
#include <vector>

// How the adapter's 64-byte reports are declared to the kernel.
enum class ReportLayout {
    NumberedReports,  // report ID 4 and 63 data bytes each way: byte 0 = 0x04 is the ID
    PlainReports,     // no report IDs: 64 data bytes each way, byte 0 = 0x04 is data
};

// A vendor-defined HID report descriptor with one input and one output report of that layout.
std::vector<std::uint8_t> reportDescriptor(ReportLayout layout);
