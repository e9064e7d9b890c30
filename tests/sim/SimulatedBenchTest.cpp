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

    // Queries before the tool has read or written the servo leave it where it is.
    for (int i = 0; i < 5; ++i) version();
    ASSERT_EQ(adapter.servoKind(), 850);
    const std::uint8_t factory = firstByteAt(adapter, 0x0000);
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

// Each servo the bench attaches is another one: the seed after the last one's.
// A servo that needed no write (it held the values already) is taken off once the tool has read it
// and then left it alone for a few queries.
TEST(SimulatedServoBehaviour, BenchTakesOffAServoReadAndLeftAlone)
{
    SimulatedAdapter adapter({.replaceServoAfterWrite = true});
    auto version = [&adapter] { return adapter.transact(request(0x8A, 0, 0, 0x04)); };
    firstByteAt(adapter, 0x0000);
    for (int i = 0; i < 3; ++i) {
        version();
        ASSERT_EQ(adapter.servoKind(), 850) << "query " << i;
        if (i == 1) firstByteAt(adapter, 0x0000);  // still in hand: the count starts again
    }
    for (int i = 0; i < 3; ++i) version();
    EXPECT_EQ(adapter.servoKind(), 0);
}

TEST(SimulatedServoBehaviour, BenchAttachesServosOfTheirOwn)
{
    for (std::uint64_t first : {0, 10}) {
        SCOPED_TRACE(first);
        SimulatedAdapter adapter({.replaceServoAfterWrite = true, .servoSeed = first});
        std::vector<MemoryRecord> seen{adapter.servo()->records()};
        for (std::uint64_t next = first + 1; next <= first + 2; ++next) {
            const std::uint8_t travel = firstByteAt(adapter, 0x0004);
            ASSERT_TRUE(adapter.transact(request(0xCB, 0x0004, 1, static_cast<std::uint8_t>(travel + 1))));
            adapter.transact(request(0x8A, 0, 0, 0x04));
            ASSERT_EQ(adapter.servoKind(), 0) << "the written servo left";
            for (int i = 0; i < 10 && adapter.servoKind() == 0; ++i) adapter.transact(request(0x8A, 0, 0, 0x04));
            ASSERT_EQ(adapter.servoKind(), 850);
            const SimulatedServo expected(*factoryImage(850), next);
            EXPECT_EQ(adapter.servo()->records().front().bytes, expected.records().front().bytes) << next;
            for (const MemoryRecord& before : seen) EXPECT_NE(adapter.servo()->records().front().bytes, before.bytes) << next;
            seen.push_back(adapter.servo()->records().front());
        }
    }
}

TEST(SimulatedState, MemoryGoesFromOneAdapterToTheNext)
{
    SimulatedAdapter first;
    const std::uint8_t changed = static_cast<std::uint8_t>(firstByteAt(first, 0x0000) + 7);
    ASSERT_TRUE(first.transact(request(0xCB, 0x0000, 1, changed)));
    const QByteArray state = SaveSimulatedState(first);
    EXPECT_TRUE(state.startsWith("kind 850\nseed 0\nmemory 0000 "));

    SimulatedAdapter second;
    ASSERT_TRUE(LoadSimulatedState(second, state));
    EXPECT_EQ(firstByteAt(second, 0x0000), changed);
    EXPECT_EQ(SaveSimulatedState(second), state);
}

// A seeded servo stays itself across runs, even when the next run does not ask for its seed:
// what it holds, and what restore defaults brings back.
TEST(SimulatedState, SeededServoKeepsItsOwnBytesAcrossRuns)
{
    SimulatedAdapter first({.servoSeed = 9});
    const std::vector<MemoryRecord> made = first.servo()->records();
    const std::uint8_t changed = static_cast<std::uint8_t>(firstByteAt(first, 0x0004) + 3);
    ASSERT_TRUE(first.transact(request(0xCB, 0x0004, 1, changed)));
    const QByteArray state = SaveSimulatedState(first);

    SimulatedAdapter second;
    ASSERT_TRUE(LoadSimulatedState(second, state));
    EXPECT_EQ(firstByteAt(second, 0x0004), changed);
    EXPECT_EQ(SaveSimulatedState(second), state);
    ASSERT_TRUE(second.transact(request(0x5A, 0, 1)));
    EXPECT_EQ(second.servo()->records().front().bytes, made.front().bytes);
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
        QByteArray(state).replace("seed 0", "seed -1"),         // not a seed
    };
    for (const QByteArray& text : refused) {
        SimulatedAdapter adapter;
        const QByteArray before = SaveSimulatedState(adapter);
        EXPECT_FALSE(LoadSimulatedState(adapter, text)) << text.toStdString();
        EXPECT_EQ(SaveSimulatedState(adapter), before);
    }
}

}  // namespace

// A bench of a given number of servos: once the last one has left, the adapter stays empty.
TEST(SimulatedServoBehaviour, BenchEndsAfterItsServos)
{
    for (std::uint64_t servos : {1, 3}) {
        SCOPED_TRACE(servos);
        SimulatedAdapter adapter({.replaceServoAfterWrite = true, .benchServos = servos, .servoSeed = 5});
        std::uint64_t attached = 0;
        for (int written = 0; written < 5; ++written) {
            for (int i = 0; i < 10 && adapter.servoKind() == 0; ++i) adapter.transact(request(0x8A, 0, 0, 0x04));
            if (adapter.servoKind() == 0) break;
            ++attached;
            const std::uint8_t travel = firstByteAt(adapter, 0x0004);
            ASSERT_TRUE(adapter.transact(request(0xCB, 0x0004, 1, static_cast<std::uint8_t>(travel + 1))));
            adapter.transact(request(0x8A, 0, 0, 0x04));
        }
        EXPECT_EQ(attached, servos);
        EXPECT_EQ(adapter.servoKind(), 0);
    }
}
