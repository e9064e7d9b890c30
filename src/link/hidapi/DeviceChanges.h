#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One HID device as an enumeration or a udev event sees it. The hidraw node path is what
// gets opened; the sysfs path names the kernel's HID device instance, which is new on every
// plug, so a node reused between two enumerations still counts as a new device.
struct EnumeratedDevice {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;     // "/dev/hidraw3"
    std::string syspath;  // "/sys/devices/.../0003:0471:13AA.0007/hidraw/hidraw3"

    bool operator==(const EnumeratedDevice&) const = default;
};

// Removals are handled before arrivals: a device that left and came back under another node
// must be let go before its successor is taken.
struct DeviceChanges {
    std::vector<EnumeratedDevice> removals;
    std::vector<EnumeratedDevice> arrivals;
};

// What changed from one enumeration to the next, each list in the order of its enumeration.
DeviceChanges diffEnumerations(const std::vector<EnumeratedDevice>& before,
                               const std::vector<EnumeratedDevice>& after);
