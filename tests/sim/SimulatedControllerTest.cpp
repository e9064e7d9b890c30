/*
 * Tests a SimulatedController that stands in for HID discovery over one SimulatedAdapter, which
 * the fixture also holds. The fixture counts every arrival and deviceUnplug signal the controller
 * emits. The tests drive plug-in, unplug, check-out and injected faults, then check both the
 * signals and whether checked-out handles still work. An adapter present at start, and an unplug
 * caused by an injected fault, are not reported until the Qt event loop runs, so those tests call
 * processEvents before counting. Because the adapter is shared with the controller, faults
 * injected on it and its exchange log show through the device handle.
 */
#include "sim/SimulatedController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

namespace {

class SimulatedControllerTest : public testing::Test {
protected:
    // One QCoreApplication serves the whole suite. argc and argv are static because Qt keeps
    // referring to them for the application's lifetime, and the app is static so every test reuses
    // the same one.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_sim";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    // Connecting in the constructor, before any test body runs, means no signal from start or
    // plugIn is missed. The lambdas capture this, which lives as long as controller does.
    SimulatedControllerTest()
    {
        QObject::connect(&controller, &HidController::arrival, [this](const HidDeviceInfo& d) { arrivals.push_back(d); });
        QObject::connect(&controller, &HidController::deviceUnplug, [this] { ++unplugs; });
    }

    // Byte 0 is 0x04, byte 1 the command 0x91, bytes 2 and 3 a zero address and byte 4 a length of
    // 32, as in the bench tests.
    AdapterReport stateQuery() const
    {
        AdapterReport r{};
        r[0] = 0x04;
        r[1] = 0x91;
        r[4] = 32;
        return r;
    }

    // Declared before controller so it is constructed first and can be handed to it, since members
    // are built in declaration order.
    std::shared_ptr<SimulatedAdapter> adapter = std::make_shared<SimulatedAdapter>();
    SimulatedController controller{adapter};
    std::vector<HidDeviceInfo> arrivals;
    int unplugs = 0;
};

// Only the start-time arrival waits for the event loop: plugInOther and plugIn emit at once, so
// arrivals reaches 2 and then 3 with no further processEvents.
TEST_F(SimulatedControllerTest, AdapterPresentAtStartArrivesOnceTheEventLoopRuns)
{
    controller.start();
    EXPECT_TRUE(arrivals.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].vendorId, kAdapterVendorId);
    EXPECT_EQ(arrivals[0].productId, kAdapterProductId);

    controller.plugInOther(0x1234, 0x5678);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[1].vendorId, 0x1234);

    auto device = controller.CheckOutByID(kAdapterVendorId, kAdapterProductId);
    controller.plugIn();
    EXPECT_EQ(arrivals.size(), 3u) << "a second adapter of the same kind arrives";
    EXPECT_TRUE(device->WriteFile(stateQuery())) << "the adapter already held is untouched";
}

TEST_F(SimulatedControllerTest, CheckedOutDeviceTalksToTheModelAndDiesWithTheUnplug)
{
    auto device = controller.CheckOutByID(kAdapterVendorId, kAdapterProductId);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetProductName(), "Servo Adapter 1.2");

    AdapterReport reply{};
    ASSERT_TRUE(device->WriteFile(stateQuery()));
    ASSERT_TRUE(device->ReadFile(reply, std::chrono::milliseconds(1000)));
    EXPECT_EQ(reply[1], 0x01);
    // Each request yields exactly one reply, so a second read with nothing new written fails.
    EXPECT_FALSE(device->ReadFile(reply, std::chrono::milliseconds(1000))) << "one reply per request";
    EXPECT_EQ(adapter->exchanges().size(), 1u);

    controller.unplug();
    EXPECT_EQ(unplugs, 1);
    EXPECT_FALSE(device->WriteFile(stateQuery()));
    // start was never called in this test, so this plug-in gives its first arrival. The old handle
    // stays dead and only a fresh check-out talks to the model.
    controller.plugIn();
    EXPECT_EQ(arrivals.size(), 1u);
    EXPECT_FALSE(device->WriteFile(stateQuery())) << "an old handle stays dead after a new plug-in";
    EXPECT_TRUE(controller.CheckOutByID(kAdapterVendorId, kAdapterProductId)->WriteFile(stateQuery()));

    // With no handle held, the unplug emits nothing and the count stays at 1.
    device.reset();
    controller.unplug();
    EXPECT_EQ(unplugs, 1) << "no unplug event without a checked-out device";
}

// NoReply lets the write succeed but loses its reply. Unplug fails both calls at once, while the
// signal is queued until processEvents.
TEST_F(SimulatedControllerTest, LostReplyAndInjectedUnplugFailTheDeviceCalls)
{
    auto device = controller.CheckOutByID(kAdapterVendorId, kAdapterProductId);
    AdapterReport reply{};
    adapter->injectFault(Fault::NoReply);
    EXPECT_TRUE(device->WriteFile(stateQuery()));
    EXPECT_FALSE(device->ReadFile(reply, std::chrono::milliseconds(1000)));

    adapter->injectFault(Fault::Unplug);
    EXPECT_FALSE(device->WriteFile(stateQuery()));
    EXPECT_FALSE(device->ReadFile(reply, std::chrono::milliseconds(1000)));
    EXPECT_EQ(unplugs, 0) << "the notification waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(unplugs, 1);
}

// lastCheckOutFailure always reflects the latest attempt. An unknown vendor gives NotFound, a
// forced reason is reported as set, an unplugged adapter gives NotFound, and a successful
// check-out resets it to None.
TEST_F(SimulatedControllerTest, CheckOutFailsWithItsReason)
{
    EXPECT_FALSE(controller.CheckOutByID(0x1234, kAdapterProductId));
    EXPECT_EQ(controller.lastCheckOutFailure(), CheckOutFailure::NotFound);

    controller.setCheckOutFailure(CheckOutFailure::PermissionDenied);
    EXPECT_FALSE(controller.CheckOutByID(kAdapterVendorId, kAdapterProductId));
    EXPECT_EQ(controller.lastCheckOutFailure(), CheckOutFailure::PermissionDenied);

    controller.setCheckOutFailure(CheckOutFailure::None);
    controller.unplug();
    EXPECT_FALSE(controller.CheckOutByID(kAdapterVendorId, kAdapterProductId));
    EXPECT_EQ(controller.lastCheckOutFailure(), CheckOutFailure::NotFound);

    controller.plugIn();
    EXPECT_TRUE(controller.CheckOutByID(kAdapterVendorId, kAdapterProductId));
    EXPECT_EQ(controller.lastCheckOutFailure(), CheckOutFailure::None);
}

}  // namespace
