/*
 * Tests HidapiDevice over a FakeConnection to a FakeNode, which queues input reports, answers each
 * write with replyToWrite, and records every write, every read with its time-out, and whether it
 * is closed. The cases check that stale input is drained before each write, that reads zero-fill
 * short reports and clamp the time-out to an int, and that release closes the node before calling
 * the hook.
 */
#include "FakeBackend.h"
#include "link/hidapi/HidapiDevice.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace std::chrono_literals;

const EnumeratedDevice kAdapter{0x0471, 0x13AA, "/dev/hidraw0", "/sys/devices/usb1/0003:0471:13AA.0001/hidraw/hidraw0"};

// A report with 0x04 in byte 0 and the command in byte 1; every other byte is zero.
AdapterReport request(std::uint8_t command)
{
    AdapterReport report{};
    report[0] = 0x04;
    report[1] = command;
    return report;
}

// A queued input of result bytes, all equal to fill; a negative result gives no bytes and stands
// for a read error.
FakeNode::Input report(int result, std::uint8_t fill)
{
    return {result, std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(result, 0)), fill)};
}

struct DeviceRig {
    std::shared_ptr<FakeNode> node = std::make_shared<FakeNode>();
    // Built without a release hook.
    HidapiDevice device{std::make_unique<FakeConnection>(node), kAdapter, {}};
};

// Before writing, the device reads with no wait until a read comes back empty or fails, at most 64
// times. For example, three queued replies take four reads, the last one empty. A failed read
// stops the drain at once, leaving the report behind it queued. Seventy queued reports stop at 64
// reads and leave 6.
TEST(HidapiDevice, DropsQueuedInputBeforeEachWrite)
{
    struct Case {
        const char* name;
        std::vector<FakeNode::Input> queued;
        std::size_t drainReads;  // reads made before the write
        std::size_t left;        // queued reports still there after the write
    };
    const Case cases[] = {
        {"nothing queued", {}, 1, 0},
        {"a late reply", {report(64, 0x11)}, 2, 0},
        {"three late replies", {report(64, 0x11), report(64, 0x12), report(10, 0x13)}, 4, 0},
        {"a read error ends the drain", {report(-1, 0), report(64, 0x11)}, 1, 1},
        {"bounded by the queue length", std::vector<FakeNode::Input>(70, report(64, 0x11)), 64, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        rig.node->input.assign(c.queued.begin(), c.queued.end());
        // The node queues this reply when the write lands, which is why one more input than left
        // remains afterwards.
        rig.node->replyToWrite = report(64, 0x77);

        const AdapterReport sent = request(0x8A);
        ASSERT_TRUE(rig.device.WriteFile(sent));

        ASSERT_EQ(rig.node->written.size(), 1u);
        EXPECT_EQ(rig.node->written[0], std::vector<std::uint8_t>(sent.begin(), sent.end()));
        ASSERT_EQ(rig.node->reads.size(), c.drainReads);
        for (const FakeNode::Read& read : rig.node->reads) {
            EXPECT_EQ(read.milliseconds, 0) << "the drain never waits";
            EXPECT_EQ(read.writesBefore, 0u) << "the drain comes before the write";
        }
        EXPECT_EQ(rig.node->input.size(), c.left + 1);  // and the reply to this write
    }
}

// The two stale replies are drained by the write, so the timed read returns this write's 0x77
// reply.
TEST(HidapiDevice, TheReadAfterAWriteGetsItsOwnReply)
{
    DeviceRig rig;
    rig.node->input = {report(64, 0x11), report(64, 0x12)};  // answers to requests whose reads gave up
    rig.node->replyToWrite = report(64, 0x77);

    AdapterReport reply{};
    ASSERT_TRUE(rig.device.WriteFile(request(0x8A)));
    ASSERT_TRUE(rig.device.ReadFile(reply, 1000ms));
    EXPECT_EQ(reply[1], 0x77);
}

// A read passes its time-out to the backend in milliseconds, clamped to the range 0 to INT_MAX. A
// report shorter than the buffer fills its leading bytes and the rest become zero, so a short
// reply carries none of an older reply's bytes.
TEST(HidapiDevice, ReadsZeroFillShortReportsAndPassTheTimeOut)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds timeout;
        std::optional<FakeNode::Input> input;  // none: nothing comes
        int milliseconds;                      // what the backend was asked to wait
        bool ok;
        std::size_t filled;                    // leading bytes of the report, the rest zero
    };
    const Case cases[] = {
        {"a whole report", 1000ms, report(64, 0x5A), 1000, true, 64},
        {"a short report", 1000ms, report(10, 0x5A), 1000, true, 10},
        {"a one-byte report", 5000ms, report(1, 0x5A), 5000, true, 1},
        {"nothing came", 1000ms, std::nullopt, 1000, false, 0},
        {"a read error", 1000ms, report(-1, 0), 1000, false, 0},
        {"a negative time-out does not wait forever", -5ms, report(64, 0x5A), 0, true, 64},
        {"a time-out beyond int", std::chrono::milliseconds(std::int64_t{INT_MAX} + 1), report(64, 0x5A), INT_MAX,
         true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        if (c.input) rig.node->input.push_back(*c.input);
        AdapterReport reply;
        // A leftover 0xEE in any byte would show that zero-filling was skipped.
        reply.fill(0xEE);  // an earlier reply's bytes

        EXPECT_EQ(rig.device.ReadFile(reply, c.timeout), c.ok);

        ASSERT_EQ(rig.node->reads.size(), 1u);
        EXPECT_EQ(rig.node->reads[0].milliseconds, c.milliseconds);
        // The buffer is not checked after a failed read.
        if (!c.ok) continue;
        for (std::size_t i = 0; i < reply.size(); ++i)
            ASSERT_EQ(reply[i], i < c.filled ? 0x5A : 0x00) << "byte " << i;
    }
}

// Destroying the device closes the node first and then, if there is a hook, calls it once with the
// device. Without a hook, the device still closes the node.
TEST(HidapiDevice, ReleaseClosesTheNodeThenCallsTheHook)
{
    struct Case {
        const char* name;
        bool hook;
    };
    for (const Case c : {Case{"with a hook", true}, Case{"without a hook", false}}) {
        SCOPED_TRACE(c.name);
        auto node = std::make_shared<FakeNode>();
        node->productName = "Servo Adapter 1.2";
        std::vector<bool> closedAtHook;
        const HidapiDevice* released = nullptr;
        HidapiDevice::ReleaseHook hook;
        if (c.hook)
            hook = [&](const HidapiDevice& device) {
                // Records whether the node was already closed when the hook ran, which shows the
                // order of the two steps.
                closedAtHook.push_back(node->closed);
                released = &device;
            };
        auto device = std::make_unique<HidapiDevice>(std::make_unique<FakeConnection>(node), kAdapter, hook);
        const HidapiDevice* const expected = device.get();
        EXPECT_EQ(device->GetProductName(), "Servo Adapter 1.2");
        EXPECT_EQ(device->vendorId(), 0x0471);
        EXPECT_EQ(device->productId(), 0x13AA);
        EXPECT_FALSE(node->closed);

        device.reset();

        EXPECT_TRUE(node->closed);
        EXPECT_EQ(closedAtHook, c.hook ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(released, c.hook ? expected : nullptr);
    }
}

}  // namespace
