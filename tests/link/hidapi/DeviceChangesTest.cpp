/*
 * Checks the functions that turn hidraw enumerations and udev events into lists of removed and
 * arrived devices, and the parser for the parent's HID id string. A device on the same node with a
 * different syspath counts as a different device, so a replug shows as one removal and one
 * arrival.
 */
#include "link/hidapi/DeviceChanges.h"
#include "link/hidapi/UdevEventFilter.h"

#include <gtest/gtest.h>

namespace {

using Devices = std::vector<EnumeratedDevice>;

// adapter0 and replugged0 share /dev/hidraw0 but not their syspath; adapter3 and otherAtNode3
// share /dev/hidraw3 but have different ids.
const EnumeratedDevice adapter0{0x0471, 0x13AA, "/dev/hidraw0", "/sys/devices/usb1/0003:0471:13AA.0001/hidraw/hidraw0"};
const EnumeratedDevice adapter3{0x0471, 0x13AA, "/dev/hidraw3", "/sys/devices/usb1/0003:0471:13AA.0004/hidraw/hidraw3"};
const EnumeratedDevice replugged0{0x0471, 0x13AA, "/dev/hidraw0", "/sys/devices/usb1/0003:0471:13AA.0005/hidraw/hidraw0"};
const EnumeratedDevice otherAtNode3{0x046D, 0xC52B, "/dev/hidraw3", "/sys/devices/usb2/0003:046D:C52B.0002/hidraw/hidraw3"};
constexpr HidIds kAdapter{0x0471, 0x13AA};

struct DiffCase {
    const char* name;
    Devices before;
    Devices after;
    Devices removals;
    Devices arrivals;
};

TEST(DiffEnumerations, ReportsWhatLeftAndWhatCame)
{
    // Order within a list does not matter, as the reordered nothing-changed row shows.
    const DiffCase cases[] = {
        {"start with one present", {}, {adapter0}, {}, {adapter0}},
        {"nothing changed", {adapter0, adapter3}, {adapter3, adapter0}, {}, {}},
        {"unplugged", {adapter0, adapter3}, {adapter3}, {adapter0}, {}},
        {"moved to another node", {adapter0}, {adapter3}, {adapter0}, {adapter3}},
        {"node reused by another device", {otherAtNode3}, {adapter3}, {otherAtNode3}, {adapter3}},
        {"replugged between two looks", {adapter0}, {replugged0}, {adapter0}, {replugged0}},
        {"all gone", {adapter0, adapter3}, {}, {adapter0, adapter3}, {}},
    };
    for (const DiffCase& c : cases) {
        const DeviceChanges changes = diffEnumerations(c.before, c.after);
        EXPECT_EQ(changes.removals, c.removals) << c.name;
        EXPECT_EQ(changes.arrivals, c.arrivals) << c.name;
    }
}

TEST(ParseHidId, ReadsVendorAndProductOrRejects)
{
    // Three colon-separated hex fields, where the second and third give the vendor and product
    // ids, here 0x0471 and 0x13AA; hex digits may be upper or lower case.
    const auto ids = parseHidId("0003:00000471:000013AA");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->vendorId, 0x0471);
    EXPECT_EQ(ids->productId, 0x13AA);
    EXPECT_TRUE(parseHidId("0003:00000471:000013aa"));
    // Rejected: too few or too many fields, an empty field, a vendor id above 16 bits
    // (0x00010471), trailing characters and a sign.
    for (const char* bad : {"", "0003", "0003:00000471", "0003:00000471:", "0003::000013AA",
                            "0003:00010471:000013AA", "0003:00000471:000013AAx", "0003:0471:13AA:1", "0003:-471:13AA"})
        EXPECT_FALSE(parseHidId(bad)) << bad;
}

struct EventCase {
    const char* name;
    UdevEvent event;
    Devices removals;
    Devices arrivals;
};

TEST(ClassifyUdevEvent, KeepsOnlyAdapterNodes)
{
    // Only adapter0, at /dev/hidraw0, is known.
    const Devices known{adapter0};
    // An add on a known node with a new syspath removes the old device and adds the new one; a
    // remove counts only for the known syspath; adds lacking ids or a node, and change events,
    // yield nothing.
    const EventCase cases[] = {
        {"adapter added", {"add", "/dev/hidraw3", adapter3.syspath, "0003:00000471:000013AA"}, {}, {adapter3}},
        {"known adapter removed", {"remove", "/dev/hidraw0", adapter0.syspath, ""}, {adapter0}, {}},
        {"other device added", {"add", "/dev/hidraw3", otherAtNode3.syspath, "0003:0000046D:0000C52B"}, {}, {}},
        {"unknown node removed", {"remove", "/dev/hidraw3", adapter3.syspath, ""}, {}, {}},
        {"known adapter added again", {"add", "/dev/hidraw0", adapter0.syspath, "0003:00000471:000013AA"}, {}, {}},
        {"new adapter on a known node", {"add", "/dev/hidraw0", replugged0.syspath, "0003:00000471:000013AA"}, {adapter0}, {replugged0}},
        {"earlier device on a known node removed", {"remove", "/dev/hidraw0", replugged0.syspath, ""}, {}, {}},
        {"added without parent ids", {"add", "/dev/hidraw3", adapter3.syspath, ""}, {}, {}},
        {"added without node", {"add", "", adapter3.syspath, "0003:00000471:000013AA"}, {}, {}},
        {"change of known adapter", {"change", "/dev/hidraw0", adapter0.syspath, "0003:00000471:000013AA"}, {}, {}},
    };
    for (const EventCase& c : cases) {
        const DeviceChanges changes = classifyUdevEvent(c.event, known, kAdapter);
        EXPECT_EQ(changes.removals, c.removals) << c.name;
        EXPECT_EQ(changes.arrivals, c.arrivals) << c.name;
    }
}

}  // namespace
