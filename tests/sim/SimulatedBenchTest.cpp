#include "sim/SimulatedAdapter.h"
#include "sim/SimulatedState.h"

#include <gtest/gtest.h>

namespace {

AdapterReport request(std::uint8_t command, std::uint16_t address, std::uint8_t length, std::uint8_t firstByte = 0)
{
    AdapterReport r{};
    r[0] = 0x04;
    r[1] = command;
    r[2] = static_cast<std::uint8_t>(address >> 8);
    r[3] = static_cast<std::uint8_t>(address);
    r[4] = length;
    r[5] = firstByte;
    return r;
}

std::uint8_t firstByteAt(SimulatedAdapter& adapter, std::uint16_t address)
{
    const auto reply = adapter.transact(request(0xCD, address, 1));
    return reply ? (*reply)[5] : 0;
}

TEST(SimulatedServoBehaviour, IgnoringServoAcknowledgesAWriteButKeepsItsBytes)
{
    SimulatedAdapter adapter({.servoIgnoresWrites = true});
    const std::uint8_t before = firstByteAt(adapter, 0x0000);
    const auto reply = adapter.transact(request(0xCB, 0x0000, 1, static_cast<std::uint8_t>(before + 1)));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[1], 0x01);
    EXPECT_EQ(firstByteAt(adapter, 0x0000), before);
}

TEST(SimulatedServoBehaviour, BenchReplacesTheServoAfterAWrite)
{
    SimulatedAdapter adapter({.replaceServoAfterWrite = true});
    auto version = [&adapter] { return adapter.transact(request(0x8A, 0, 0, 0x04)); };
    const std::uint8_t factory = firstByteAt(adapter, 0x0000);

    // Queries before any write leave the servo where it is.
    for (int i = 0; i < 5; ++i) version();
    ASSERT_EQ(adapter.servoKind(), 850);
    ASSERT_TRUE(adapter.transact(request(0xCB, 0x0000, 1, static_cast<std::uint8_t>(factory + 1))));
    ASSERT_EQ(firstByteAt(adapter, 0x0000), factory + 1);

    // The next query finds no servo; a few later a fresh one from the factory is there.
    version();
    EXPECT_EQ(adapter.servoKind(), 0);
    int queries = 0;
    while (adapter.servoKind() == 0 && queries < 10) {
        version();
        ++queries;
    }
    EXPECT_EQ(adapter.servoKind(), 850);
    EXPECT_GE(queries, 2);
    EXPECT_EQ(firstByteAt(adapter, 0x0000), factory);
}

TEST(SimulatedState, MemoryGoesFromOneAdapterToTheNext)
{
    SimulatedAdapter first;
    const std::uint8_t changed = static_cast<std::uint8_t>(firstByteAt(first, 0x0000) + 7);
    ASSERT_TRUE(first.transact(request(0xCB, 0x0000, 1, changed)));
    const QByteArray state = SaveSimulatedState(first);
    EXPECT_TRUE(state.startsWith("kind 850\nmemory 0000 "));

    SimulatedAdapter second;
    ASSERT_TRUE(LoadSimulatedState(second, state));
    EXPECT_EQ(firstByteAt(second, 0x0000), changed);
    EXPECT_EQ(SaveSimulatedState(second), state);
}

TEST(SimulatedState, RefusedStatesChangeNothing)
{
    SimulatedAdapter source;
    const QByteArray state = SaveSimulatedState(source);
    const QByteArray refused[] = {
        QByteArray("memory 0000 00\n"),                        // no kind line
        QByteArray(state).replace("kind 850", "kind 855"),     // another kind
        QByteArray("kind 850\nmemory 0000 0g\n"),              // not hex
        QByteArray("kind 850\nmemory 7000 00\n"),              // no record there
        QByteArray("kind 850\nsomething else\n"),
    };
    for (const QByteArray& text : refused) {
        SimulatedAdapter adapter;
        const QByteArray before = SaveSimulatedState(adapter);
        EXPECT_FALSE(LoadSimulatedState(adapter, text)) << text.toStdString();
        EXPECT_EQ(SaveSimulatedState(adapter), before);
    }
}

}  // namespace
