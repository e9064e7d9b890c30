#pragma once

#include "link/HidController.h"
#include "link/hidapi/DeviceChanges.h"

#include <cstdint>
#include <string>
#include <vector>

#include <hidapi.h>

// The devices with these ids, one entry per hidraw node.
std::vector<EnumeratedDevice> enumerateHidraw(std::uint16_t vendorId, std::uint16_t productId);

struct OpenedHidraw {
    hid_device* handle = nullptr;  // owned by the caller; null on failure
    CheckOutFailure failure = CheckOutFailure::None;
    std::string reason;            // the system's words for the failure
};

// Opens a hidraw node, making up to `tries` attempts 50 ms apart while access is denied.
OpenedHidraw openHidraw(const std::string& path, int tries);
