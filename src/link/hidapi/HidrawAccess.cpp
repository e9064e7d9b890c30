#include "link/hidapi/HidrawAccess.h"

#include "link/hidapi/OpenRetry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kOpenPause{50};

CheckOutFailure whyNotOpened(const std::string& path)
{
    // hid_open_path's own errno is lost under its error bookkeeping; ask the node again.
    if (access(path.c_str(), R_OK | W_OK) == 0)
        return CheckOutFailure::OtherError;
    switch (errno) {
    case EACCES:
        return CheckOutFailure::PermissionDenied;
    case ENOENT:
        return CheckOutFailure::NotFound;
    default:
        return CheckOutFailure::OtherError;
    }
}

// The node's device in sysfs, as udev names it; empty when the node is already gone.
std::string sysfsPath(const std::string& node)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical(
        std::filesystem::path("/sys/class/hidraw") / std::filesystem::path(node).filename(), error);
    return error ? std::string{} : resolved.string();
}

}  // namespace

std::vector<EnumeratedDevice> enumerateHidraw(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<EnumeratedDevice> found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        // hidapi lists a node once per top-level usage of its report descriptor.
        if (info->path == nullptr
            || std::ranges::find(found, info->path, &EnumeratedDevice::path) != found.end())
            continue;
        found.push_back({info->vendor_id, info->product_id, info->path, sysfsPath(info->path)});
    }
    hid_free_enumeration(list);
    return found;
}

OpenedHidraw openHidraw(const std::string& path, int tries)
{
    OpenedHidraw opened;
    opened.failure = retryWhileDenied(
        tries,
        [&] {
            opened.handle = hid_open_path(path.c_str());
            return opened.handle != nullptr ? CheckOutFailure::None : whyNotOpened(path);
        },
        [] { std::this_thread::sleep_for(kOpenPause); });
    return opened;
}
