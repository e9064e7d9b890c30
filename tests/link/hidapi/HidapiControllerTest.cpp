/*
 * Tests HidapiController against a FakeBackend wired to a shared FakeMachine, which holds the
 * devices present, the open refusals, the udev handler and a record of every open. Each test
 * builds the controller on that machine, starts it and runs the event loop once so the first
 * enumeration's arrivals are delivered. It then drives check-outs, udev events or changes to the
 * present list and compares the ordered arrival and unplug notices. The tests cover which adapter
 * a check-out takes and how failures are ranked, when an unplug is signalled, a reused device
 * node, the device's release hook, and re-enumeration when there is no udev.
 */
#include "FakeBackend.h"
#include "link/hidapi/HidapiController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// adapter0 and adapter3 share vendor and product IDs and differ only in node and sysfs path, so a
// check-out can choose between them.
const EnumeratedDevice adapter0{0x0471, 0x13AA, "/dev/hidraw0", "/sys/devices/usb1/0003:0471:13AA.0001/hidraw/hidraw0"};
const EnumeratedDevice adapter3{0x0471, 0x13AA, "/dev/hidraw3", "/sys/devices/usb1/0003:0471:13AA.0004/hidraw/hidraw3"};
// Same node as adapter0 but a different sysfs path: a new device that reuses the node, which the
// controller must not take for adapter0.
const EnumeratedDevice replugged0{0x0471, 0x13AA, "/dev/hidraw0", "/sys/devices/usb1/0003:0471:13AA.0005/hidraw/hidraw0"};

// QCoreApplication needs argc and argv to stay valid for its whole life, so all of them are
// function statics; the application is built on the first call and reused by every later test in
// the process.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_hidapi";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// The controller on a fake machine, started, with its notifications recorded in order.
struct ControllerRig {
    explicit ControllerRig(std::vector<EnumeratedDevice> present)
    {
        EnsureApplication();
        machine->present = std::move(present);
        // The recorders are connected before start(), so they are the first handlers Qt calls for
        // each signal, and notices keeps the order in which signals were emitted.
        QObject::connect(&controller, &HidController::arrival, [this](const HidDeviceInfo& device) {
            notices.push_back("arrival " + device.path.toStdString());
        });
        QObject::connect(&controller, &HidController::deviceUnplug, [this] { notices.push_back("unplug"); });
        controller.start();
        // The arrivals of the first enumeration come only once the event loop runs, not from
        // start() itself.
        QCoreApplication::processEvents();  // the first enumeration
    }

    // Takes an adapter with the IDs shared by every test device; the rig's users hold the result
    // and decide when it is released.
    std::unique_ptr<HidDevice> checkOut() { return controller.CheckOutByID(0x0471, 0x13AA); }

    // Declared before controller so it exists when the backend is built, and shared so the tests
    // can change present, refusals or udev events after start.
    std::shared_ptr<FakeMachine> machine = std::make_shared<FakeMachine>();
    HidapiController controller{std::make_unique<FakeBackend>(machine)};
    std::vector<std::string> notices;
};

using Notices = std::vector<std::string>;
using Open = FakeMachine::Open;

TEST(HidapiController, ReportsPresentAdaptersOnceTheEventLoopRuns)
{
    ControllerRig rig({adapter0, adapter3});
    EXPECT_EQ(rig.notices, (Notices{"arrival /dev/hidraw0", "arrival /dev/hidraw3"}));
    // A set handler shows that the backend registered for udev events during start.
    EXPECT_TRUE(rig.machine->handler) << "udev events are listened to";
}

// The cases show the ranking among failed opens: PermissionDenied beats Busy, Busy beats
// OtherError, and OtherError beats NotFound, whatever order the adapters fail in. The reason
// carries the winning refusal's text, and it is empty for NotFound. A success stops at the first
// adapter that opens. Each open's second number is what the controller passed with it: after a
// denial, the next adapter's open carries 1 instead of 10.
TEST(HidapiController, CheckOutTakesTheFirstFreeAdapterAndTellsWhyNoneCouldBe)
{
    using F = CheckOutFailure;
    using Refusals = std::map<std::string, FakeMachine::Refusal>;
    struct Case {
        const char* name;
        Refusals refusals;
        std::vector<Open> opens;
        F failure;
        std::string reason;
    };
    const FakeMachine::Refusal denied{F::PermissionDenied, "Permission denied"};
    const FakeMachine::Refusal broken{F::OtherError, "Input/output error"};
    const FakeMachine::Refusal gone{F::NotFound, "No such file or directory"};
    const FakeMachine::Refusal busy{F::Busy, "servo-cli (pid 4711)"};
    const Case cases[] = {
        {"first opens", {}, {{"/dev/hidraw0", 10}}, F::None, ""},
        {"second opens", {{"/dev/hidraw0", broken}}, {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::None, ""},
        {"broken, then gone", {{"/dev/hidraw0", broken}, {"/dev/hidraw3", gone}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::OtherError, "Input/output error"},
        {"both gone", {{"/dev/hidraw0", gone}, {"/dev/hidraw3", gone}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::NotFound, ""},
        {"denied waits once, and wins", {{"/dev/hidraw0", denied}, {"/dev/hidraw3", broken}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 1}}, F::PermissionDenied, "Permission denied"},
        {"denied after another failure", {{"/dev/hidraw0", broken}, {"/dev/hidraw3", denied}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::PermissionDenied, "Permission denied"},
        {"both broken", {{"/dev/hidraw0", broken}, {"/dev/hidraw3", broken}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::OtherError, "Input/output error"},
        {"the free one of two", {{"/dev/hidraw0", busy}}, {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::None, ""},
        {"in use, then broken", {{"/dev/hidraw0", busy}, {"/dev/hidraw3", broken}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::Busy, "servo-cli (pid 4711)"},
        {"in use after broken", {{"/dev/hidraw0", broken}, {"/dev/hidraw3", busy}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::Busy, "servo-cli (pid 4711)"},
        {"denied beats in use", {{"/dev/hidraw0", busy}, {"/dev/hidraw3", denied}},
         {{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}, F::PermissionDenied, "Permission denied"},
    };
    // Each case gets a fresh rig, so opens and the last failure start empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig({adapter0, adapter3});
        // Set after start, so the refusals change only the opens, not the enumeration.
        rig.machine->refusals = c.refusals;

        const auto device = rig.checkOut();

        EXPECT_EQ(device != nullptr, c.failure == F::None);
        EXPECT_EQ(rig.machine->opens, c.opens);
        EXPECT_EQ(rig.controller.lastCheckOutFailure(), c.failure);
        EXPECT_EQ(rig.controller.lastCheckOutReason(), c.reason);
    }
}

TEST(HidapiController, CheckOutSkipsTheAdapterInUseAndOtherIds)
{
    ControllerRig rig({adapter0, adapter3});
    const auto first = rig.checkOut();
    // adapter0 is still held by first, so second takes adapter3.
    const auto second = rig.checkOut();
    const auto third = rig.checkOut();
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(third);
    // With both adapters held, the third check-out fails as NotFound without any open, as the
    // two-entry opens list confirms.
    EXPECT_EQ(rig.controller.lastCheckOutFailure(), CheckOutFailure::NotFound);
    // An unknown product ID opens nothing.
    EXPECT_FALSE(rig.controller.CheckOutByID(0x0471, 0x13AB));
    EXPECT_EQ(rig.machine->opens, (std::vector<Open>{{"/dev/hidraw0", 10}, {"/dev/hidraw3", 10}}));
}

// An unplug is signalled only when the removed device is the one currently checked out. The last
// case shows that matching is on more than the node path: replugged0 shares adapter0's node but
// differs in sysfs path, and its removal signals nothing.
TEST(HidapiController, UnplugIsSignalledOnlyForTheDeviceInUse)
{
    struct Case {
        const char* name;
        bool checkOut;   // adapter0 is taken
        bool release;    // and let go again before the removal
        EnumeratedDevice removed;
        Notices notices;
    };
    const Case cases[] = {
        {"the adapter in use", true, false, adapter0, {"unplug"}},
        {"another adapter", true, false, adapter3, {}},
        {"an adapter no one took", false, false, adapter0, {}},
        {"an adapter already released", true, true, adapter0, {}},
        {"an earlier device on the node in use", true, false, replugged0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig({adapter0, adapter3});
        std::unique_ptr<HidDevice> device = c.checkOut ? rig.checkOut() : nullptr;
        if (c.release) device.reset();
        // Drops the arrivals from start, leaving only what the removal causes.
        rig.notices.clear();

        rig.machine->event("remove", c.removed);

        EXPECT_EQ(rig.notices, c.notices);
    }
}

// In all three orders, a new device arriving on the node in use first gets an unplug, so the
// holder lets go, and then an arrival. A late removal of the old device adds no second unplug.
TEST(HidapiController, ANodeReusedByANewDeviceIsLetGoBeforeTheNewOneArrives)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, EnumeratedDevice>> events;
        Notices notices;
    };
    const Case cases[] = {
        {"removal, then arrival", {{"remove", adapter0}, {"add", replugged0}}, {"unplug", "arrival /dev/hidraw0"}},
        {"the removal was missed", {{"add", replugged0}}, {"unplug", "arrival /dev/hidraw0"}},
        {"the old removal comes late", {{"add", replugged0}, {"remove", adapter0}}, {"unplug", "arrival /dev/hidraw0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerRig rig({adapter0});
        // As the window does: let go on unplug, take the adapter on arrival.
        std::unique_ptr<HidDevice> device = rig.checkOut();
        // Connected after the rig's recorders, so each notice is recorded before this handler
        // releases or takes the device.
        QObject::connect(&rig.controller, &HidController::deviceUnplug, [&] { device.reset(); });
        QObject::connect(&rig.controller, &HidController::arrival, [&] {
            // Takes the adapter only when none is held, so an arrival while holding one opens
            // nothing.
            if (!device) device = rig.checkOut();
        });
        rig.notices.clear();

        for (const auto& [action, on] : c.events) rig.machine->event(action, on);

        EXPECT_EQ(rig.notices, c.notices);
        ASSERT_NE(device, nullptr) << "the new device is taken";
        // Two opens of the same node: the first device is closed and the second one stays open.
        EXPECT_EQ(rig.machine->opens, (std::vector<Open>{{"/dev/hidraw0", 10}, {"/dev/hidraw0", 10}}));
        ASSERT_EQ(rig.machine->nodes.size(), 2u);
        EXPECT_TRUE(rig.machine->nodes[0]->closed);
        EXPECT_FALSE(rig.machine->nodes[1]->closed);

        rig.notices.clear();
        rig.machine->event("remove", replugged0);
        // The node in use is now the new device, so its own removal is signalled.
        EXPECT_EQ(rig.notices, Notices{"unplug"}) << "the new device is the one in use";
    }
}

// Releasing a device frees its adapter for the next check-out. The second case destroys the
// controller first, so the device's release must still close the node without reaching the
// controller.
TEST(HidapiController, TheReleaseHookFreesTheAdapterForTheNextCheckOut)
{
    struct Case {
        const char* name;
        bool controllerGoneFirst;
    };
    for (const Case c : {Case{"released while the controller lives", false}, Case{"outlives the controller", true}}) {
        SCOPED_TRACE(c.name);
        auto rig = std::make_unique<ControllerRig>(std::vector<EnumeratedDevice>{adapter0});
        // Keeps the FakeMachine alive after rig is reset, so the node can still be checked.
        auto machine = rig->machine;
        auto device = rig->checkOut();
        ASSERT_TRUE(device);
        EXPECT_FALSE(rig->checkOut()) << "the only adapter is in use";

        if (c.controllerGoneFirst) rig.reset();
        device.reset();  // the hook must not reach a controller that is gone

        EXPECT_TRUE(machine->nodes[0]->closed);
        // With no controller left, there is nothing to check out again.
        if (c.controllerGoneFirst) continue;
        EXPECT_TRUE(rig->checkOut()) << "released, so it can be taken again";
        EXPECT_EQ(machine->opens.size(), 2u);
    }
}

// With udev off, the controller finds changes by enumerating again. Swapping adapter0 for
// replugged0, which is on the same node but has a new sysfs path, must give an unplug and then a
// new arrival.
TEST(HidapiController, WithoutUdevItEnumeratesAgain)
{
    EnsureApplication();
    auto machine = std::make_shared<FakeMachine>();
    machine->udev = false;
    machine->present = {adapter0};
    HidapiController controller{std::make_unique<FakeBackend>(machine)};
    Notices notices;
    QObject::connect(&controller, &HidController::arrival,
                     [&](const HidDeviceInfo& device) { notices.push_back("arrival " + device.path.toStdString()); });
    QObject::connect(&controller, &HidController::deviceUnplug, [&] { notices.push_back("unplug"); });
    controller.start();
    QCoreApplication::processEvents();
    auto device = controller.CheckOutByID(0x0471, 0x13AA);
    ASSERT_TRUE(device);

    machine->present = {replugged0};
    // The new enumeration comes from the event loop, so the test waits in 50 ms slices until three
    // notices arrive or 5 seconds pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (notices.size() < 3 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    EXPECT_EQ(notices, (Notices{"arrival /dev/hidraw0", "unplug", "arrival /dev/hidraw0"}));
}

}  // namespace
