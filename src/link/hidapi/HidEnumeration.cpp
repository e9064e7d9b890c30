/*
 * Turns hidapi's linked list of devices with the given ids into a vector with one entry per path,
 * and frees the list before it returns.
 */
#include "link/hidapi/HidrawAccess.h"

#include <algorithm>

std::vector<EnumeratedDevice> listHidDevices(std::uint16_t vendorId, std::uint16_t productId,
                                             const std::function<std::string(const std::string& path)>& deviceOf)
{
    std::vector<EnumeratedDevice> found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = list; info != nullptr; info = info->next) {
        // A repeat of a path already taken is skipped, so the first listing of that path wins.
        if (info->path == nullptr
            || std::ranges::find(found, info->path, &EnumeratedDevice::path) != found.end())
            continue;
        std::string device = deviceOf(info->path);
        if (!device.empty()) found.push_back({info->vendor_id, info->product_id, info->path, std::move(device)});
    }
    hid_free_enumeration(list);
    return found;
}
