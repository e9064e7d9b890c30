/*
 * Decides what a hidraw udev event means for the known devices. parseHidId pulls vendor and
 * product out of a bus:vendor:product string, and classifyUdevEvent turns the event into removals
 * and arrivals, matching the known list by node and then by sysfs path.
 */
#include "link/hidapi/UdevEventFilter.h"

#include <algorithm>
#include <charconv>

namespace {

// One hexadecimal field of HID_ID up to `end`; none unless all of it is a number that fits.
std::optional<std::uint32_t> hexField(const char* begin, const char* end)
{
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, 16);
    // An empty field, a non-hex character, trailing text or a value beyond 32 bits all give none;
    // from_chars reports the last as out of range.
    if (begin == end || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<HidIds> parseHidId(std::string_view hidId)
{
    const auto first = hidId.find(':');
    const auto second = first == std::string_view::npos ? first : hidId.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const char* text = hidId.data();
    const auto bus = hexField(text, text + first);
    const auto vendor = hexField(text + first + 1, text + second);
    const auto product = hexField(text + second + 1, text + hidId.size());
    // For example, "1:2:3" gives vendor 2 and product 3, while "1:2:3:4" fails because the product
    // field's trailing ":4" is not hex.
    if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF)
        return std::nullopt;
    return HidIds{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

DeviceChanges classifyUdevEvent(const UdevEvent& event, const std::vector<EnumeratedDevice>& known,
                                HidIds watched)
{
    DeviceChanges changes;
    if (event.devnode.empty())
        return changes;
    const auto atNode = std::ranges::find(known, event.devnode, &EnumeratedDevice::path);
    // A remove for a different device now at that node, or an add for the device already known
    // there, changes nothing.
    const bool sameInstance = atNode != known.end() && atNode->syspath == event.syspath;
    if (event.action == "remove" && sameInstance) {
        changes.removals.push_back(*atNode);
    } else if (event.action == "add" && !sameInstance) {
        // Events queued before the first enumeration may be older than what it found.
        if (atNode != known.end())
            changes.removals.push_back(*atNode);
        const auto ids = parseHidId(event.hidId);
        if (ids && ids->vendorId == watched.vendorId && ids->productId == watched.productId)
            changes.arrivals.push_back({ids->vendorId, ids->productId, event.devnode, event.syspath});
    }
    return changes;
}
