/*
 * Drives SimulatedAdapter with raw reports and checks its replies, its state and its recorded
 * exchanges. The helper request() lays out byte 0 as 0x04, byte 1 as the command, bytes 2-3 as the
 * big-endian address, byte 4 as the length and the payload from byte 5. readBlock and writeBlock
 * split longer transfers into 59-byte chunks the way a client would. The tests cover the
 * handshake, the version query, the factory images, chunked memory access, the kind-438 write
 * image and restore defaults. They also cover injected faults, unplugging, swapping servos,
 * exchange recording and added handlers.
 */
#include "sim/SimulatedAdapter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

AdapterReport request(std::uint8_t command, std::uint16_t address, std::uint8_t length, const Bytes& payload = {})
{
    AdapterReport r{};
    r[0] = 0x04;
    r[1] = command;
    r[2] = static_cast<std::uint8_t>(address >> 8);
    r[3] = static_cast<std::uint8_t>(address);
    r[4] = length;
    // The payload must fit in the bytes after offset 5; the copy does not check this.
    std::copy(payload.begin(), payload.end(), r.begin() + 5);
    return r;
}

bool accepted(const std::optional<AdapterReport>& reply)
{
    // A refused reply has byte 1 zero, while an error reply keeps byte 1 nonzero and sets byte 2
    // (0x05 for Fault::ErrorByte). Both count as not accepted here.
    return reply && (*reply)[1] != 0 && (*reply)[2] == 0;
}

Bytes data(const AdapterReport& reply, std::size_t n)
{
    // Reply data starts at byte 5, the same offset as a request's payload.
    return Bytes(reply.begin() + 5, reply.begin() + 5 + static_cast<std::ptrdiff_t>(n));
}

// Reads or writes a block in chunks of at most 59 bytes, each at its own address; nullopt when a
// chunk is not accepted.
std::optional<Bytes> readBlock(SimulatedAdapter& adapter, std::uint16_t address, std::size_t length)
{
    Bytes out;
    while (out.size() < length) {
        // For 95 bytes the chunks are 59 bytes at 0x0000 and then 36 bytes at 0x003B.
        const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(length - out.size(), 59));
        const auto reply = adapter.transact(request(0xCD, static_cast<std::uint16_t>(address + out.size()), n));
        if (!accepted(reply)) return std::nullopt;
        const Bytes chunk = data(*reply, n);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

bool writeBlock(SimulatedAdapter& adapter, std::uint16_t address, const Bytes& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size() - done, 59));
        const Bytes chunk(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.begin() + static_cast<std::ptrdiff_t>(done + n));
        const auto reply = adapter.transact(request(0xCB, static_cast<std::uint16_t>(address + done), n, chunk));
        // Only byte 1 is tested, so a write reply with a nonzero error byte still counts as
        // success here, unlike in readBlock.
        if (!reply || (*reply)[1] == 0) return false;
        done += n;
    }
    return true;
}

// Builds the 23-byte image: lead byte 0xA9, record bytes 0-20, then the low byte of their sum;
// record byte 21 is not carried. The sum is taken in unsigned and truncated by the cast, so 0x1234
// becomes 0x34.
Bytes writeImage438(const Bytes& record)
{
    Bytes image{0xA9};
    image.insert(image.end(), record.begin(), record.begin() + 21);
    image.push_back(static_cast<std::uint8_t>(std::accumulate(record.begin(), record.begin() + 21, 0u)));
    return image;
}

SimulatedAdapter adapterWith(std::int32_t kind, std::uint8_t startState = 0x01)
{
    // Arguments in the config's order: adapter name, start state and servo kind, with kind 0
    // meaning no servo.
    return SimulatedAdapter({"Servo Adapter 1.2", startState, kind});
}

TEST(SimulatedAdapter, HandshakeMakesTheAdapterReadyFromAnyStartState)
{
    for (std::uint8_t start : {0x00, 0x01, 0x02}) {
        SCOPED_TRACE(static_cast<int>(start));
        SimulatedAdapter adapter = adapterWith(850, start);
        // Command 0x91 returns the state in byte 5 and a 32-byte block.
        const auto first = adapter.transact(request(0x91, 0x0000, 32));
        ASSERT_TRUE(accepted(first));
        EXPECT_EQ((*first)[5], start);

        const Bytes block = data(*first, 32);
        // Writing the block back with 0x90 at address 0x0100 is the handshake; afterwards the
        // state is 0x01, and the block reads back as written with byte 0 set to 1.
        EXPECT_TRUE(accepted(adapter.transact(request(0x90, 0x0100, 32, block))));
        EXPECT_EQ((*adapter.transact(request(0x91, 0x0000, 32)))[5], 0x01);
        EXPECT_EQ(data(*adapter.transact(request(0x91, 0x0000, 32)), 32), [&] { Bytes b = block; b[0] = 1; return b; }());

        adapter.unplug();
        adapter.plugIn();
        // The state comes from the config on each plug-in, not from the previous connection.
        EXPECT_EQ(adapter.state(), start) << "a fresh plug-in powers the adapter up again";
    }
}

TEST(SimulatedAdapter, ModeFrameIsAcceptedWithoutChangingTheState)
{
    SimulatedAdapter adapter = adapterWith(850, 0x00);
    AdapterReport frame{};
    frame[0] = 0x04;
    frame[1] = 0x90;
    // With address byte 2 zero, 0x90 is only accepted and leaves the state alone, unlike the
    // 0x0100 handshake above.
    frame[2] = 0x00;
    EXPECT_TRUE(accepted(adapter.transact(frame)));
    EXPECT_EQ(adapter.state(), 0x00);
}

TEST(SimulatedAdapter, VersionQueryAnswersPerKindAndVariant)
{
    struct Case {
        std::int32_t kind;
        std::uint8_t variant;
        bool accepted;
        Bytes answer;
    };
    const Case cases[] = {
        {850, 0x04, true, {0x03, 0x03, 0x01, 0x02}}, {850, 0xFE, true, {0x03, 0x03, 0x01, 0x02}},
        {855, 0x04, true, {0x04, 0x02, 0x01, 0x00}}, {855, 0xFE, true, {0x04, 0x02, 0x01, 0x00}},
        {760, 0x04, true, {0x02, 0x01, 0x01, 0x03}}, {760, 0xFE, true, {0x02, 0x01, 0x01, 0x03}},
        {438, 0x04, false, {0, 0, 0, 0}},            {438, 0xFE, true, {0xA5, 0x01, 0x00, 0x00}},
        {0, 0x04, true, {0, 0, 0, 0}},               {0, 0xFE, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " / " << int(c.variant));
        SimulatedAdapter adapter = adapterWith(c.kind);
        // The variant goes in the length byte. Kind 438 refuses variant 0x04 but answers 0xFE, and
        // kind 0, with no servo, is accepted with zeros.
        const auto reply = adapter.transact(request(0x8A, 0x0000, c.variant));
        ASSERT_TRUE(reply);
        EXPECT_EQ(accepted(reply), c.accepted);
        EXPECT_EQ(data(*reply, 4), c.answer);
    }
}

TEST(SimulatedAdapter, FactoryImagesCarryNameDateAndEditorRanges)
{
    auto be16 = [](const Bytes& b, std::size_t i) { return b[i] << 8 | b[i + 1]; };

    for (std::int32_t kind : {850, 855, 760}) {
        SimulatedAdapter adapter = adapterWith(kind);
        const Bytes block = *readBlock(adapter, 0x0000, 95);
        const std::string name(block.begin() + 64, block.begin() + 72);
        EXPECT_EQ(name, kind == 850 ? std::string("SV*850HV") : "SV" + std::to_string(kind) + std::string(3, '\0'));
        // The date is compared as yyyymmdd: (2000 + year) * 10000 + month * 100 + day, so
        // 2020-05-01 gives 20200501.
        EXPECT_GE((2000 + block[50]) * 10000 + block[49] * 100 + block[48], 20200501) << kind;
    }

    SimulatedAdapter a850 = adapterWith(850);
    const Bytes b = *readBlock(a850, 0x0000, 95);
    EXPECT_EQ(be16(b, 0), 15312) << "PPM preset 0";
    EXPECT_GE(b[4], 1);
    for (std::size_t damping : {10, 39, 41, 43}) {
        EXPECT_GE(be16(b, damping), 50);
        EXPECT_LE(be16(b, damping), 600);
    }
    for (std::size_t power : {17, 18, 19}) EXPECT_GE(b[power], 100);
    EXPECT_EQ(b[15], b[18] - 20);
    EXPECT_TRUE(b[37] & 0x80) << "overload protection on";
    EXPECT_GT(b[53], b[55]);
    EXPECT_GT(b[55], b[57]);

    SimulatedAdapter a855 = adapterWith(855);
    EXPECT_GE((*readBlock(a855, 0x0000, 95))[18], 2);

    SimulatedAdapter a438 = adapterWith(438);
    const Bytes identity = *readBlock(a438, 0x55AA, 13);
    EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 8), (Bytes{'S', 'V', '4', '3', '8', 0, 0, 0}));
    // Same threshold in the 438 packed form: 20 << 9 | 5 << 5 | 1 = 10401.
    EXPECT_GE(be16(identity, 8), (20 << 9) | (5 << 5) | 1);
    const Bytes record = *readBlock(a438, 0x55A7, 22);
    EXPECT_GE(record[9], 130);
    EXPECT_EQ(record[8], record[9]);
    EXPECT_GE(record[1], 5);
    EXPECT_LE(record[1], 100);
    EXPECT_GE(record[6], 100);
}

TEST(SimulatedAdapter, ChunkedWriteAndReadRoundTripAtEachKindsAddresses)
{
    for (std::int32_t kind : {850, 855, 760}) {
        SCOPED_TRACE(kind);
        SimulatedAdapter adapter = adapterWith(kind);
        Bytes block(95);
        std::iota(block.begin(), block.end(), std::uint8_t{0x40});
        ASSERT_TRUE(writeBlock(adapter, 0x0000, block));
        EXPECT_EQ(readBlock(adapter, 0x0000, 95), block);
        // Two write chunks and two read chunks; exchange 1 is the second write chunk at 0x3B
        // carrying 36 bytes.
        ASSERT_EQ(adapter.exchanges().size(), 4u);
        EXPECT_EQ(adapter.exchanges()[1].request[3], 0x3B);
        EXPECT_EQ(adapter.exchanges()[1].request[4], 36);

        // 0x3B + 37 = 96, one byte past the 95-byte block.
        EXPECT_FALSE(readBlock(adapter, 0x003B, 37)) << "past the end of the block";
        // Address 0x55A9 only takes writes on a kind-438 servo, so these kinds refuse it.
        EXPECT_FALSE(writeBlock(adapter, 0x55A9, Bytes(23, 0)));
    }

    SimulatedAdapter adapter = adapterWith(438);
    const Bytes before = *readBlock(adapter, 0x55A7, 22);
    Bytes record(22);
    std::iota(record.begin(), record.end(), std::uint8_t{0x80});
    ASSERT_TRUE(writeBlock(adapter, 0x55A9, writeImage438(record)));
    Bytes expected = record;
    expected[21] = before[21];  // not part of the write image
    EXPECT_EQ(readBlock(adapter, 0x55A7, 22), expected);
    EXPECT_EQ((*readBlock(adapter, 0x55AA, 13))[0], 'S') << "the identity is a record of its own";
    // A 22-byte write straight to 0x55A7 is refused, so the record can only be changed through the
    // 23-byte image at 0x55A9.
    EXPECT_FALSE(writeBlock(adapter, 0x55A7, record)) << "the parameter record is written only through the image";
}

TEST(SimulatedAdapter, MalformedKind438WriteImageIsRefusedAndStoresNothing)
{
    SimulatedAdapter adapter = adapterWith(438);
    const Bytes record = *readBlock(adapter, 0x55A7, 22);
    Bytes changed = record;
    changed[1] = 99;
    const Bytes good = writeImage438(changed);

    Bytes wrongSum = good;
    // Flipping the low bit of the checksum, changing the lead byte and dropping the checksum byte
    // each give an image that must be refused.
    wrongSum[22] ^= 0x01;
    Bytes wrongLead = good;
    wrongLead[0] = 0xA8;
    const Bytes tooShort(good.begin(), good.end() - 1);

    // All three images go to the same adapter, so the final comparison also shows that no earlier
    // attempt stored anything.
    for (const Bytes& image : {wrongSum, wrongLead, tooShort}) {
        const auto reply = adapter.transact(request(0xCB, 0x55A9, static_cast<std::uint8_t>(image.size()), image));
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)[1], 0);
        EXPECT_EQ(readBlock(adapter, 0x55A7, 22), record);
    }
}

TEST(SimulatedAdapter, RestoreDefaultsPutsTheFactoryBytesBack)
{
    for (std::int32_t kind : {850, 438}) {
        SCOPED_TRACE(kind);
        SimulatedAdapter adapter = adapterWith(kind);
        const std::uint16_t address = kind == 438 ? 0x55A7 : 0x0000;
        const std::size_t length = kind == 438 ? 22 : 95;
        const Bytes factory = *readBlock(adapter, address, length);
        // poke writes the servo's memory directly, without an exchange, so only the restore can
        // bring the factory bytes back.
        ASSERT_TRUE(adapter.servo()->poke(address, Bytes(length, 0x00)));

        const auto reply = adapter.transact(request(0x5A, 0x0000, 1));
        ASSERT_TRUE(accepted(reply));
        // A restore that is carried out answers 0xAA in byte 5.
        EXPECT_EQ((*reply)[5], 0xAA);
        EXPECT_EQ(readBlock(adapter, address, length), factory);
    }
    SimulatedAdapter empty = adapterWith(0);
    // With no servo attached, restore defaults is not accepted.
    EXPECT_FALSE(accepted(empty.transact(request(0x5A, 0x0000, 1))));
}

TEST(SimulatedAdapter, InjectedFaultsHitOnlyTheirReport)
{
    const AdapterReport read = request(0xCD, 0x0000, 4);
    for (Fault fault : {Fault::Refused, Fault::ErrorByte, Fault::NoReply}) {
        SCOPED_TRACE(static_cast<int>(fault));
        SimulatedAdapter adapter = adapterWith(850);
        // The count 2 targets the second report only; the first and third must still be accepted.
        adapter.injectFault(fault, 2);
        EXPECT_TRUE(accepted(adapter.transact(read)));
        const auto hit = adapter.transact(read);
        EXPECT_TRUE(accepted(adapter.transact(read)));

        switch (fault) {
        case Fault::Refused:
            ASSERT_TRUE(hit);
            EXPECT_EQ((*hit)[1], 0);
            break;
        case Fault::ErrorByte:
            ASSERT_TRUE(hit);
            EXPECT_EQ((*hit)[1], 1);
            EXPECT_EQ((*hit)[2], 0x05);
            // An error-byte fault alters only the reply, so a follow-up read sees the same data.
            EXPECT_EQ(data(*hit, 4), data(*adapter.transact(read), 4)) << "the request was still carried out";
            break;
        default:
            EXPECT_FALSE(hit);
            EXPECT_FALSE(adapter.exchanges()[1].reply) << "recorded as a request without reply";
        }
    }

    SimulatedAdapter adapter = adapterWith(850);
    AdapterReport custom{};
    custom[1] = 0x02;
    // The next transact returns the injected report as is, in place of the adapter's own reply.
    adapter.injectReply(custom);
    EXPECT_EQ(adapter.transact(read), custom);
}

TEST(SimulatedAdapter, RefusedWriteStoresNothing)
{
    SimulatedAdapter adapter = adapterWith(850);
    const Bytes before = *readBlock(adapter, 0x0000, 95);
    // With no count given the first report is hit; 59 bytes is a single chunk, so nothing gets
    // stored.
    adapter.injectFault(Fault::Refused);
    EXPECT_FALSE(writeBlock(adapter, 0x0000, Bytes(59, 0xEE)));
    EXPECT_EQ(readBlock(adapter, 0x0000, 95), before);
}

TEST(SimulatedAdapter, UnplugFaultTakesTheAdapterAwayUntilPluggedInAgain)
{
    SimulatedAdapter adapter = adapterWith(850);
    int unplugs = 0;
    adapter.setUnplugListener([&] { ++unplugs; });
    const unsigned generation = adapter.generation();
    adapter.injectFault(Fault::Unplug, 2);

    EXPECT_TRUE(adapter.transact(request(0x91, 0, 32)));
    EXPECT_FALSE(adapter.transact(request(0x91, 0, 32)));
    EXPECT_FALSE(adapter.plugged());
    EXPECT_EQ(unplugs, 1);
    EXPECT_FALSE(adapter.transact(request(0x91, 0, 32)));
    // The request that triggered the unplug is recorded; the later one is not.
    EXPECT_EQ(adapter.exchanges().size(), 2u) << "nothing reaches an unplugged adapter";

    adapter.plugIn();
    // plugIn gives a new generation, which lets callers tell a handle from before the unplug apart
    // from one after it.
    EXPECT_NE(adapter.generation(), generation);
    EXPECT_TRUE(accepted(adapter.transact(request(0x91, 0, 32))));
}

TEST(SimulatedAdapter, ServoCanBeRemovedAttachedAndSwapped)
{
    SimulatedAdapter adapter = adapterWith(850);
    ASSERT_TRUE(adapter.servo()->poke(0x0000, Bytes{0x12}));

    adapter.setServo(0);
    // With no servo attached, the version query answers zeros and memory reads are refused.
    EXPECT_EQ((*adapter.transact(request(0x8A, 0, 4)))[5], 0x00);
    EXPECT_FALSE(accepted(adapter.transact(request(0xCD, 0, 4))));

    adapter.setServo(855);
    EXPECT_EQ((*adapter.transact(request(0x8A, 0, 4)))[5], 0x04);
    adapter.setServo(850);
    // Reattaching 850 gives a new servo with factory bytes, so the 0x12 poked earlier is gone.
    EXPECT_EQ((*adapter.transact(request(0xCD, 0, 1)))[5], 0x3B) << "a newly attached servo holds factory bytes";
}

TEST(SimulatedAdapter, RecordsEveryReportBothWaysByteForByte)
{
    SimulatedAdapter adapter = adapterWith(850);
    AdapterReport unknown = request(0x77, 0, 0);
    unknown[63] = 0x99;
    const AdapterReport version = request(0x8A, 0, 0xFE);
    const auto r1 = adapter.transact(unknown);
    const auto r2 = adapter.transact(version);

    ASSERT_EQ(adapter.exchanges().size(), 2u);
    EXPECT_EQ(adapter.exchanges()[0].request, unknown);
    EXPECT_EQ(adapter.exchanges()[0].reply, r1);
    // Unknown commands get byte 1 zero, and the exchange is still recorded in full.
    EXPECT_EQ((*r1)[1], 0) << "an unknown command is refused";
    EXPECT_EQ(adapter.exchanges()[1].request, version);
    AdapterReport expected{};
    expected[0] = 0x04;
    expected[1] = 0x01;
    expected[5] = 0x03;
    expected[6] = 0x03;
    expected[7] = 0x01;
    expected[8] = 0x02;
    // The version reply keeps only byte 0, sets byte 1 to 0x01 and puts the answer in bytes 5-8;
    // the request's address and length bytes are not echoed.
    EXPECT_EQ(adapter.exchanges()[1].reply, expected);
    EXPECT_EQ(r2, expected);

    adapter.clearExchanges();
    EXPECT_TRUE(adapter.exchanges().empty());
}

TEST(SimulatedAdapter, AddedHandlerAnswersItsCommand)
{
    SimulatedAdapter adapter = adapterWith(850);
    // The handler's return value becomes the whole reply to command 0x80.
    adapter.setHandler(0x80, [](const AdapterReport& r) {
        AdapterReport reply = r;
        reply[1] = 0x01;
        reply[5] = 'V';
        return reply;
    });
    EXPECT_EQ((*adapter.transact(request(0x80, 0, 0)))[5], 'V');
}

}  // namespace
