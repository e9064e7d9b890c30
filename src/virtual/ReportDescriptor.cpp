#include "virtual/ReportDescriptor.h"

#include "link/HidDevice.h"

namespace {

constexpr std::uint8_t kReportId = 0x04;

}  // namespace

std::vector<std::uint8_t> reportDescriptor(ReportLayout layout)
{
    const bool numbered = layout == ReportLayout::NumberedReports;
    const auto dataBytes = static_cast<std::uint8_t>(numbered ? kReportSize - 1 : kReportSize);
    std::vector<std::uint8_t> descriptor = {
        0x06, 0x00, 0xFF,  // Usage Page (vendor-defined 0xFF00)
        0x09, 0x01,        // Usage (1)
        0xA1, 0x01,        // Collection (Application)
    };
    if (numbered) descriptor.insert(descriptor.end(), {0x85, kReportId});  // Report ID (4)
    descriptor.insert(descriptor.end(), {
        0x15, 0x00,        //   Logical Minimum (0)
        0x26, 0xFF, 0x00,  //   Logical Maximum (255)
        0x75, 0x08,        //   Report Size (8 bits)
        0x95, dataBytes,   //   Report Count
        0x09, 0x01,        //   Usage (1)
        0x81, 0x02,        //   Input (Data, Variable, Absolute)
        0x09, 0x01,        //   Usage (1)
        0x91, 0x02,        //   Output (Data, Variable, Absolute)
        0xC0,              // End Collection
    });
    return descriptor;
}
