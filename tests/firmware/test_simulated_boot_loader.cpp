/*
 * Tests SimulatedBootLoader, which answers adapter reports the way a servo's boot loader does. It
 * covers entering with the entry value and the key exchange whose challenge and answer yield a
 * mask. It also covers masked data payloads that erase pages and write records, and leaving with
 * the exit value. SetUp runs entry and key exchange, so each fixture test starts past them. send
 * masks a payload and returns the loader's answer byte.
 */
#include "firmware/BootPayload.h"
#include "sim/SimulatedBootLoader.h"

#include <gtest/gtest.h>

namespace {

AdapterReport frame(std::uint8_t command, const std::uint8_t* payload, std::size_t n)
{
    // In the request, byte 0 is 0x04, byte 1 the command and byte 2 the payload length, with the
    // payload from byte 3. Replies carry their accepted flag in byte 1 and their data from byte 5.
    AdapterReport request{};
    request[0] = 0x04;
    request[1] = command;
    request[2] = static_cast<std::uint8_t>(n);
    std::copy_n(payload, n, request.begin() + 3);
    return request;
}

// A boot loader of a kind-855 servo, entered and past the key exchange.
class SimulatedBootLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The entry reply holds "V110" in bytes 5 to 8, then the model code 0x08 0x55 for kind
        // 855.
        const AdapterReport entry = boot.handle(frame(cmdBootEnter, kBootEntryValue.data(), 4));
        ASSERT_EQ(entry[1], 0x01);
        EXPECT_EQ(std::string(entry.begin() + 5, entry.begin() + 9), "V110");
        EXPECT_EQ(entry[9], 0x08);
        EXPECT_EQ(entry[10], 0x55);
        const BootPayload challenge = MakeChallenge(random);
        const AdapterReport reply = boot.handle(frame(cmdBootKeyExchange, challenge.data(), 22));
        ASSERT_EQ(reply[1], 0x01);
        BootPayload answer;
        std::copy_n(reply.begin() + 5, 22, answer.begin());
        // Every later data payload must be masked with this, so send only works once SetUp has
        // finished.
        mask = MakeBootMask(challenge, answer);
    }

    std::uint8_t send(BootPayload payload)
    {
        ApplyBootMask(payload, mask);
        const AdapterReport reply = boot.handle(frame(cmdBootData, payload.data(), 22));
        // 0xFF stands for a refused report, since only an accepted reply's byte 5 is an answer.
        return reply[1] ? reply[5] : 0xFF;
    }

    DataRecord record(std::uint16_t address, std::uint8_t byte)
    {
        DataRecord r;
        r.body = {0x01, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), 0x00, byte};
        r.bodyLength = 5;
        return r;
    }

    SimulatedBootLoader boot{[] { return 855; }};
    // This generator is seeded and shared by MakeChallenge and the payload builders, so the bytes
    // sent depend on the order of calls.
    BootRandom random{5};
    BootPayload mask{};
};

TEST_F(SimulatedBootLoaderTest, WritesOnlyIntoErasedPagesAndAnswersTheChecksumOfWhatItReceived)
{
    // A write into page 3 before it is erased answers the bitwise complement of the checksum that
    // the accepted write below answers.
    EXPECT_EQ(send(WritePayload(record(0x0310, 0x41), random)), static_cast<std::uint8_t>(~0xAB));  // page 3 not erased
    EXPECT_EQ(send(ErasePayload({0x02, 0x03}, random)), kBootEraseDone);
    EXPECT_EQ(send(WritePayload(record(0x0310, 0x41), random)), 0xAB);
    EXPECT_EQ(boot.image(), (SimulatedBootLoader::FlashImage{{0x0310, 0x41}}));

    // Erase takes a first and a last page. {0x03, 0x02} is refused with 0xEE, while {0x03, 0x03}
    // erases page 3 alone and drops the byte written there.
    EXPECT_EQ(send(ErasePayload({0x03, 0x02}, random)), 0xEE);  // last page before the first
    EXPECT_EQ(send(ErasePayload({0x03, 0x03}, random)), kBootEraseDone);
    EXPECT_TRUE(boot.image().empty());
}

TEST_F(SimulatedBootLoaderTest, LeavesOnlyWithTheExitValue)
{
    BootPayload exit{};
    // An all-zero payload is refused and leaves the loader entered.
    EXPECT_EQ(boot.handle(frame(cmdBootLeave, exit.data(), 22))[1], 0x00);
    EXPECT_TRUE(boot.inBootLoader());
    std::copy(kBootExitValue.begin(), kBootExitValue.end(), exit.begin());
    EXPECT_EQ(boot.handle(frame(cmdBootLeave, exit.data(), 22))[1], 0x01);
    EXPECT_FALSE(boot.inBootLoader());
    EXPECT_EQ(send(ErasePayload({0, 0}, random)), 0xFF);  // refused outside the boot loader
}

TEST(SimulatedBootLoader, AnswersEntryOnlyWithAServoAndTheEntryValue)
{
    std::int32_t kind = 0;
    SimulatedBootLoader boot{[&kind] { return kind; }};
    // Kind 0 counts as no servo, so even the right entry value is refused.
    EXPECT_EQ(boot.handle(frame(cmdBootEnter, kBootEntryValue.data(), 4))[1], 0x00);
    kind = 438;
    const std::uint8_t wrong[4] = {1, 2, 3, 4};
    EXPECT_EQ(boot.handle(frame(cmdBootEnter, wrong, 4))[1], 0x00);
    const AdapterReport entry = boot.handle(frame(cmdBootEnter, kBootEntryValue.data(), 4));
    EXPECT_EQ(entry[1], 0x01);
    // Kind 438 gives 0x04 0x38, as 760 and 850 do below: each decimal digit sits in one hex
    // nibble.
    EXPECT_EQ(entry[9], 0x04);
    EXPECT_EQ(entry[10], 0x38);
    EXPECT_EQ(SimulatedBootLoader::modelCodeFor(760), (SimulatedBootLoader::ModelCode{0x07, 0x60}));
    EXPECT_EQ(SimulatedBootLoader::modelCodeFor(850), (SimulatedBootLoader::ModelCode{0x08, 0x50}));
}

}  // namespace
