#pragma once

#include "link/hidapi/DeviceChanges.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parts of a udev event on the hidraw subsystem that decide whether it concerns us.
struct UdevEvent {
    std::string action;   // "add", "remove", ...
    std::string devnode;  // "/dev/hidraw3"
    std::string syspath;  // "/sys/devices/.../0003:0471:13AA.0007/hidraw/hidraw3"
    std::string hidId;    // HID_ID of the parent hid device, "0003:00000471:000013AA"; empty when unknown
};

struct HidIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// Vendor and product from a HID_ID value (bus:vendor:product, hexadecimal); none when malformed.
std::optional<HidIds> parseHidId(std::string_view hidId);

// The change the event makes to `known`, the devices with the watched ids seen so far: an
// arrival for a new device with those ids, a removal for a known one, nothing otherwise.
// Devices are told apart by node and sysfs path, so an event about an earlier device on a
// node changes nothing, and a new device on a known node replaces the one known there.
DeviceChanges classifyUdevEvent(const UdevEvent& event, const std::vector<EnumeratedDevice>& known,
                                HidIds watched);
