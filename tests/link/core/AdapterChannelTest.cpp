/*
 * Tests AdapterChannel's ReadServoData and WriteServoData against a FakeWire behind a FakeDevice,
 * with a RecordingSleeper. It checks the frames written, the bytes read back, the pauses and
 * timeouts used, and how replies decide success. Transfers are cut into chunks of at most 59
 * bytes, each with one request and one reply. The wire answers from a queue of canned replies or
 * from a responder function; answerFromMemory serves a memory whose bytes follow from their
 * addresses. The channel reuses one output report across calls, so bytes left from earlier frames
 * are part of what is checked.
 */
#include "link/AdapterChannel.h"
#include "link/core/FakeHid.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Chunk {
    std::uint16_t address;
    std::uint8_t length;
};

// Servo memory whose every byte tells its own address.
std::uint8_t memoryByte(std::uint16_t address)
{
    // The byte at address a is a*7+3 cut to 8 bits; for example, 0x0001 gives 10, so a byte copied
    // to the wrong place shows up.
    return static_cast<std::uint8_t>(address * 7 + 3);
}

FakeWire::Reply answerFromMemory(const AdapterReport& request)
{
    AdapterReport reply = MakeReply(0x01, 0x00, {});
    // Request bytes 2 and 3 give the address high byte first, and byte 4 gives the count. The
    // reply fills from byte 5.
    const auto address = static_cast<std::uint16_t>(request[2] << 8 | request[3]);
    for (std::uint8_t i = 0; i < request[4]; ++i) reply[5 + i] = memoryByte(static_cast<std::uint16_t>(address + i));
    return reply;
}

class AdapterChannelTest : public ::testing::Test {
protected:
    // The channel owns the device, which writes into the fixture's wire, so tests inspect wire to
    // see what was sent.
    AdapterChannelTest() { channel.AdapterDevice = std::make_unique<FakeDevice>(wire); }

    FakeWire wire;
    RecordingSleeper sleeper;
    // This is declared after sleeper, so the sleeper the channel is given is already built.
    AdapterChannel channel{sleeper};
};

struct ChunkCase {
    std::uint16_t address;
    std::uint16_t length;
    std::vector<Chunk> chunks;
};

// Each row is a transfer and the chunks it must become. 60 bytes leave one byte for a second chunk
// at 0x003B, which is 59. 0xFFF0 plus 59 passes 0xFFFF, so the second chunk starts at 0x002B, the
// 16-bit sum.
const ChunkCase kChunkCases[] = {
    {0x0000, 0, {}},
    {0x0000, 59, {{0x0000, 59}}},
    {0x0000, 60, {{0x0000, 59}, {0x003B, 1}}},
    {0x0000, 95, {{0x0000, 59}, {0x003B, 36}}},
    {0x55A7, 22, {{0x55A7, 22}}},
    {0xFFF0, 95, {{0xFFF0, 59}, {0x002B, 36}}}, // wraps past 0xFFFF
};

TEST_F(AdapterChannelTest, ReadSplitsIntoChunksAndFillsTheBuffer)
{
    wire.responder = answerFromMemory;
    for (const auto& c : kChunkCases) {
        SCOPED_TRACE(testing::Message() << "address " << c.address << " length " << c.length);
        wire.written.clear();
        sleeper.pauses.clear();
        std::array<std::uint8_t, 200> buffer;
        // 0xEE marks bytes the read must not touch; the byte just past length must keep it.
        buffer.fill(0xEE);

        ASSERT_TRUE(channel.ReadServoData(cmdReadMemory, c.address, buffer.data(), c.length));

        ASSERT_EQ(wire.written.size(), c.chunks.size());
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const auto& frame = wire.written[i];
            // The frame head is 0x04, the read command as 0xCD, the chunk address high byte first,
            // and the chunk length.
            EXPECT_EQ((std::array{frame[0], frame[1], frame[2], frame[3], frame[4]}),
                      (std::array<std::uint8_t, 5>{0x04, 0xCD, static_cast<std::uint8_t>(c.chunks[i].address >> 8),
                                                   static_cast<std::uint8_t>(c.chunks[i].address & 0xFF),
                                                   c.chunks[i].length}));
        }
        for (std::uint16_t i = 0; i < c.length; ++i)
            ASSERT_EQ(buffer[i], memoryByte(static_cast<std::uint16_t>(c.address + i))) << "byte " << i;
        EXPECT_EQ(buffer[c.length], 0xEE);
        // There is one 25 ms pause per chunk, and none for a zero-length read.
        EXPECT_EQ(sleeper.pauses, std::vector<std::chrono::milliseconds>(c.chunks.size(), 25ms));
    }
    // Every read waits up to 1000 ms for its reply.
    EXPECT_EQ(wire.readTimeouts, std::vector<std::chrono::milliseconds>(wire.readTimeouts.size(), 1000ms));
}

TEST_F(AdapterChannelTest, WriteCarriesEachChunkOfTheData)
{
    wire.responder = [](const AdapterReport&) { return MakeReply(0x01, 0x00, {}); };
    std::array<std::uint8_t, 95> data;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0x80 + i);
    for (const auto& c : kChunkCases) {
        SCOPED_TRACE(testing::Message() << "address " << c.address << " length " << c.length);
        wire.written.clear();
        sleeper.pauses.clear();

        ASSERT_TRUE(channel.WriteServoData(cmdWriteMemory, c.address, data.data(), c.length));

        ASSERT_EQ(wire.written.size(), c.chunks.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const auto& frame = wire.written[i];
            // The write command goes out as 0xCB.
            EXPECT_EQ(frame[1], 0xCB);
            EXPECT_EQ(frame[2] << 8 | frame[3], c.chunks[i].address);
            EXPECT_EQ(frame[4], c.chunks[i].length);
            // Each chunk carries the next length bytes of data, starting where the previous chunk
            // stopped.
            EXPECT_TRUE(std::equal(frame.begin() + 5, frame.begin() + 5 + frame[4], data.begin() + offset));
            offset += c.chunks[i].length;
        }
        EXPECT_EQ(sleeper.pauses.size(), c.chunks.size());
    }
}

TEST_F(AdapterChannelTest, OutputReportKeepsStaleBytesAfterItsPayload)
{
    wire.responder = answerFromMemory;
    std::array<std::uint8_t, 59> first;
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(0x40 + i);
    const std::uint8_t second = 0x99;

    ASSERT_TRUE(channel.WriteServoData(cmdWriteMemory, 0x0000, first.data(), 59));
    ASSERT_TRUE(channel.WriteServoData(cmdWriteMemory, 0x0010, &second, 1));
    std::uint8_t readBack[4];
    ASSERT_TRUE(channel.ReadServoData(cmdReadMemory, 0x0020, readBack, 4));

    ASSERT_EQ(wire.written.size(), 3u);
    AdapterReport expected{};
    expected[0] = 0x04;
    expected[1] = 0xCB;
    expected[3] = 0x10;
    expected[4] = 1;
    expected[5] = second;
    // The second write sets only its one payload byte, so bytes 6 onward still hold the first
    // write's payload from its second byte. The address high byte stays 0.
    std::copy(first.begin() + 1, first.end(), expected.begin() + 6); // 58 stale payload bytes
    EXPECT_EQ(wire.written[1], expected);

    // The read changes only the command, address and length, and sends the same leftover tail.
    expected[1] = 0xCD;
    expected[3] = 0x20;
    expected[4] = 4;
    EXPECT_EQ(wire.written[2], expected); // a read sends the tail it finds
}

TEST_F(AdapterChannelTest, RepliesAreJudgedByAcceptedAndForReadsByErrorByte)
{
    struct Case {
        const char* name;
        FakeWire::Reply reply;
        bool readOk;
        bool writeOk;
    };
    // Byte 1 accepts when non-zero and byte 2 is the error byte. A read needs both to pass, while
    // a write needs only the accept; no reply fails both.
    const Case cases[] = {
        {"accepted", MakeReply(0x01, 0x00, {0x5A}), true, true},
        {"accepted, any non-zero", MakeReply(0x02, 0x00, {0x5A}), true, true},
        {"refused", MakeReply(0x00, 0x00, {0x5A}), false, false},
        {"error byte", MakeReply(0x01, 0x05, {0x5A}), false, true},
        {"refused with error", MakeReply(0x00, 0x05, {0x5A}), false, false},
        {"no reply", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t byte = 0xEE;
        wire.replies = {c.reply};
        EXPECT_EQ(channel.ReadServoData(cmdRestoreDefaults, 0x0000, &byte, 1), c.readOk);
        // A failed read leaves the buffer as it was.
        EXPECT_EQ(byte, c.readOk ? 0x5A : 0xEE);
        wire.replies = {c.reply};
        EXPECT_EQ(channel.WriteServoData(cmdWriteMemory, 0x0000, &byte, 1), c.writeOk);
    }
}

TEST_F(AdapterChannelTest, ReadFailingInSecondChunkKeepsTheFirstChunk)
{
    std::vector<std::uint8_t> firstChunk(59);
    for (std::size_t i = 0; i < firstChunk.size(); ++i) firstChunk[i] = static_cast<std::uint8_t>(i + 1);
    wire.reply(0x01, 0x00, firstChunk);
    // The first chunk is accepted and copied at once. The second is refused, so its 0x77 bytes
    // never reach buffer.
    wire.reply(0x00, 0x00, std::vector<std::uint8_t>(59, 0x77));
    std::array<std::uint8_t, 95> buffer;
    buffer.fill(0xEE);

    EXPECT_FALSE(channel.ReadServoData(cmdReadMemory, 0x0000, buffer.data(), 95));

    EXPECT_EQ(wire.written.size(), 2u);
    EXPECT_TRUE(std::equal(firstChunk.begin(), firstChunk.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 59, buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// What a failed transaction leaves done: the chunks the adapter accepted before the failure.
TEST_F(AdapterChannelTest, TellsHowMuchTheAdapterAcceptedBeforeAFailure)
{
    // acceptedLength counts the bytes of chunks accepted before a failure. In the last case the
    // first reply carries error byte 0x05 and still counts 59, because writes ignore that byte.
    const std::array<std::uint8_t, 95> data{};
    const struct {
        const char* name;
        std::vector<FakeWire::Reply> replies;
        bool ok;
        std::uint16_t accepted;
    } cases[] = {
        {"all accepted", {MakeReply(0x01, 0x00, {}), MakeReply(0x01, 0x00, {})}, true, 95},
        {"first refused", {MakeReply(0x00, 0x00, {})}, false, 0},
        {"first unanswered", {std::nullopt}, false, 0},
        {"second refused", {MakeReply(0x01, 0x00, {}), MakeReply(0x00, 0x00, {})}, false, 59},
        {"second unanswered", {MakeReply(0x01, 0x05, {}), std::nullopt}, false, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wire.replies.assign(c.replies.begin(), c.replies.end());
        EXPECT_EQ(channel.WriteServoData(cmdWriteMemory, 0x0000, data.data(), 95), c.ok);
        EXPECT_EQ(channel.acceptedLength(), c.accepted);
    }
    // Each transaction counts afresh.
    EXPECT_TRUE(channel.WriteServoData(cmdWriteMemory, 0x0000, data.data(), 0));
    EXPECT_EQ(channel.acceptedLength(), 0);
}

TEST_F(AdapterChannelTest, FailedWriteOrMissingDeviceEndsBeforeAnyRead)
{
    wire.responder = answerFromMemory;
    // The test expects one recorded frame and one read timeout, so after the second chunk's write
    // fails no read follows.
    wire.failWriteAt = 1;
    std::array<std::uint8_t, 95> buffer{};
    EXPECT_FALSE(channel.ReadServoData(cmdReadMemory, 0x0000, buffer.data(), 95));
    EXPECT_EQ(wire.written.size(), 1u);
    EXPECT_EQ(wire.readTimeouts.size(), 1u);

    // Without a device both calls fail before writing anything, so the count stays at 1.
    channel.AdapterDevice.reset();
    wire.failWriteAt.reset();
    EXPECT_FALSE(channel.ReadServoData(cmdReadMemory, 0x0000, buffer.data(), 4));
    EXPECT_FALSE(channel.WriteServoData(cmdWriteMemory, 0x0000, buffer.data(), 4));
    EXPECT_EQ(wire.written.size(), 1u);
}

}  // namespace
