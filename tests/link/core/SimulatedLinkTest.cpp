/*
 * Runs the real event loop with a simulated adapter and controller. It checks the log lines,
 * adapter status, poll timer and shown identity as the adapter appears, a kind 850 servo attaches
 * and leaves, and the adapter is unplugged.
 */
#include "link/AdapterPresence.h"
#include "link/ServoPoll.h"
#include "link/core/FakeHid.h"
#include "sim/SimulatedController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace {

// Runs the event loop (the poll timer included) until `done` holds or 5 s have passed.
bool runUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Checks done once more, so a condition that holds just as the deadline passes still reports
    // success.
    return done();
}

TEST(SimulatedLink, AdapterAndServoComeAndGo)
{
    EnsureCoreApplication();
    auto adapter = std::make_shared<SimulatedAdapter>(SimulatedAdapterConfig{"Servo Adapter 1.2", 0x00, 0});
    SimulatedController jv1{adapter};
    RecordingSleeper sleeper;
    Session session{sleeper};
    ServoPoll poll{session, nullptr};
    // Given poll.tmr1, which the test then expects to be active while the adapter is ready and
    // stopped after unplug.
    AdapterPresence presence{session, jv1, poll.tmr1};
    const auto lines = [&session] { return session.cxm1.lines(); };

    jv1.start(); // the adapter is there before the event loop runs
    ASSERT_TRUE(runUntil([&] { return session.state.AdapterReady; }));
    EXPECT_EQ(lines(), (QStringList{"Info:Servo Adapter 1.2", "Adapter plug-in!"}));
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::Connected);
    EXPECT_TRUE(poll.tmr1.isActive());

    adapter->setServo(850);
    ASSERT_TRUE(runUntil([&] { return lines().size() == 3; }));
    EXPECT_EQ(lines().last(), "Servo plug-in!");
    EXPECT_EQ(session.state.ServoKind, kKind850);
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), (ShownIdentity{"SV 850HV", "2021/3/15", "V030102"}));
    EXPECT_TRUE(session.state.ProductionDateOk);

    adapter->setServo(0);
    ASSERT_TRUE(runUntil([&] { return lines().size() == 4; }));
    EXPECT_EQ(lines().last(), "Servo remove!");

    // The lines are compared right after unplug, without runUntil, so the removal must be handled
    // within that call.
    jv1.unplug();
    EXPECT_EQ(lines(), (QStringList{"Info:Servo Adapter 1.2", "Adapter plug-in!", "Servo plug-in!", "Servo remove!",
                                    "Adapter remove!"}));
    EXPECT_EQ(session.shown.adapter(), AdapterStatus::None);
    EXPECT_FALSE(poll.tmr1.isActive());
    EXPECT_EQ(session.shown.identity(EditorPage::cxtbsht1), ShownIdentity{});
}

}  // namespace
