#pragma once

#include "link/AdapterLock.h"
#include "link/HidController.h"
#include "link/hidapi/DeviceChanges.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <hidapi.h>

// How hidapi's nodes are listed and opened on this platform: hidraw nodes on Linux
// (HidrawAccess.cpp), HID device paths on Windows (HidAccessWindows.cpp).

// The devices with these ids, one entry per hidraw node.
std::vector<EnumeratedDevice> enumerateHidraw(std::uint16_t vendorId, std::uint16_t productId);

// What both platforms' listings share: the devices hidapi lists with these ids, each path once
// (hidapi lists a node once per top-level usage of its report descriptor). `deviceOf` names the
// device behind a path, as the platform's presence watch knows it; an empty name leaves it out.
std::vector<EnumeratedDevice> listHidDevices(std::uint16_t vendorId, std::uint16_t productId,
                                             const std::function<std::string(const std::string& path)>& deviceOf);

struct OpenedHidraw {
    hid_device* handle = nullptr;  // owned by the caller; null on failure
    std::optional<AdapterLock> lock;  // held with the handle; to be let go after it is closed
    CheckOutFailure failure = CheckOutFailure::None;
    std::string reason;            // the system's words for the failure
};

// Locks and opens a hidraw node, making up to `tries` attempts 50 ms apart while access is
// denied. A node another program holds is left alone: Busy, with the holder as the reason.
OpenedHidraw openHidraw(const std::string& path, int tries, const LockOwner& owner);
