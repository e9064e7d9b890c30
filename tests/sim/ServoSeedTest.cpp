/*
 * Checks how a seed turns a kind's factory image into a servo of its own. Seed 0 gives the factory
 * bytes, and a given seed gives the same bytes each time. Other seeds change the identity and
 * carried bytes but leave the settings as the factory has them. Helpers read a record through
 * SimulatedServo and pick bytes from it by offset lists, which RecordCase sorts by role. Later
 * tests check the generated names, the production dates against a gate, and that the adapter's
 * restore-defaults command brings back only the settings.
 */
#include "sim/SimulatedAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Offsets = std::vector<std::size_t>;

// Inclusive at both ends, so range(64, 71) gives the eight offsets 64 to 71; `last` must be at
// least `first - 1`, or the size wraps.
Offsets range(std::size_t first, std::size_t last)
{
    Offsets offsets(last - first + 1);
    std::iota(offsets.begin(), offsets.end(), first);
    return offsets;
}

// Concatenates the lists in the order given and keeps duplicates.
Offsets join(std::initializer_list<Offsets> parts)
{
    Offsets all;
    for (const Offsets& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One record of a kind, with its bytes sorted by what they are to the program (a subset of each
// is enough to catch a byte that is not where it belongs).
struct RecordCase {
    std::int32_t kind;
    std::uint16_t address;
    std::size_t length;
    // Bytes that must differ between two seeds and from the factory, compared as one group (name
    // and date bytes in the 95-byte block).
    Offsets identity;
    // Bytes where each one on its own must differ from the factory's byte for the tested seeds.
    Offsets carried;
    // Bytes that every seed must leave equal to the factory's.
    Offsets settings;
};

const std::vector<RecordCase>& recordCases()
{
    // Kind 438 has two records: the 13-byte identity at 0x55AA and the 22-byte parameter record at
    // 0x55A7. Each of them leaves one offset group empty, so the tests guard those comparisons
    // with empty(). Every offset listed stays below its record's length (94 < 95, 21 < 22, 12 <
    // 13), which `at` relies on.
    static const std::vector<RecordCase> cases = {
        {850, 0x0000, 95, join({{48, 49, 50}, range(64, 71)}),
         {7, 8, 9, 13, 14, 16, 20, 23, 24, 26, 31, 36, 45, 47, 51, 52, 59, 63, 72, 94},
         join({range(0, 6), range(10, 12), {15, 17, 18, 19, 37, 38}, range(39, 44), range(53, 58)})},
        {855, 0x0000, 95, join({{48, 49, 50}, range(64, 71)}), {0, 4, 12, 17, 19, 36, 38, 47, 51, 53, 55, 63, 72, 94},
         {18, 37, 54}},
        {760, 0x0000, 95, join({{48, 49, 50}, range(64, 71)}), {0, 18, 37, 47, 51, 54, 63, 72, 94}, {}},
        {438, 0x55AA, 13, join({range(0, 9), {12}}), {}, {10, 11}},
        {438, 0x55A7, 22, {}, {0, 3, 4, 5, 7, 11, 18, 19, 21}, join({{1, 2, 6, 8, 9, 10}, range(12, 17), {20}})},
    };
    return cases;
}

Bytes recordOf(const SimulatedServo& servo, const RecordCase& c)
{
    return *servo.read(c.address, c.length);
}

Bytes at(const Bytes& bytes, const Offsets& offsets)
{
    Bytes picked;
    for (std::size_t offset : offsets) picked.push_back(bytes[offset]);
    return picked;
}

Bytes memoryOf(const SimulatedServo& servo)
{
    Bytes all;
    // Joins the records in the servo's order, so two servos compare equal only when every record
    // matches byte for byte.
    for (const MemoryRecord& record : servo.records()) all.insert(all.end(), record.bytes.begin(), record.bytes.end());
    return all;
}

SimulatedServo servoOf(std::int32_t kind, std::uint64_t seed)
{
    return SimulatedServo(*factoryImage(kind), seed);
}

// The production date as the program reads it: day, month, year - 2000 in bytes 48-50 of the
// block, or packed in bytes 8-9 of the kind-438 identity record.
std::chrono::year_month_day dateOf(const SimulatedServo& servo)
{
    using namespace std::chrono;
    // Kind 438 packs the date in one big-endian word: year - 2000 from bit 9 up, the month in bits
    // 5-8 and the day in bits 0-4. For example, 20 << 9 | 5 << 5 | 1 = 10401 decodes to
    // 2020-05-01.
    if (servo.kind() == 438) {
        const Bytes id = *servo.read(0x55AA, 13);
        const unsigned packed = id[8] << 8 | id[9];
        return year(2000 + static_cast<int>(packed >> 9)) / month((packed & 0x1FF) >> 5) / day(packed & 0x1F);
    }
    const Bytes block = *servo.read(0x0000, 95);
    return year(2000 + block[50]) / month(block[49]) / day(block[48]);
}

TEST(ServoSeed, SeedZeroIsTheFactoryImageAndASeedAlwaysTheSameServo)
{
    // The factory bytes are collected from factoryImage directly, not through a servo, so seed 0
    // is compared against an independent reference.
    for (std::int32_t kind : {850, 855, 760, 438}) {
        SCOPED_TRACE(kind);
        Bytes factory;
        for (const MemoryRecord& record : factoryImage(kind)->records)
            factory.insert(factory.end(), record.bytes.begin(), record.bytes.end());
        EXPECT_EQ(memoryOf(servoOf(kind, 0)), factory);
        // The largest 64-bit seed is included. Building each servo twice checks that a seed's
        // bytes do not depend on anything but the seed.
        for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{77}, std::numeric_limits<std::uint64_t>::max()}) {
            EXPECT_EQ(memoryOf(servoOf(kind, seed)), memoryOf(servoOf(kind, seed))) << seed;
            EXPECT_NE(memoryOf(servoOf(kind, seed)), factory) << seed;
        }
    }
}

TEST(ServoSeed, SeedsGiveServosOfTheirOwnWithTheKindsSettings)
{
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(testing::Message() << c.kind << " @" << std::hex << c.address);
        const SimulatedServo factory = servoOf(c.kind, 0);
        const Bytes made = recordOf(factory, c);
        // Consecutive seeds, as the bench hands them out, and two far apart.
        for (auto [seedA, seedB] : {std::pair<std::uint64_t, std::uint64_t>{1, 2}, {40, 123456789}}) {
            SCOPED_TRACE(testing::Message() << "seeds " << seedA << ", " << seedB);
            const SimulatedServo a = servoOf(c.kind, seedA);
            const SimulatedServo b = servoOf(c.kind, seedB);
            const Bytes bytesA = recordOf(a, c);
            const Bytes bytesB = recordOf(b, c);

            // The 438 parameter record has no identity offsets, so this check applies only to the
            // name and date groups.
            if (!c.identity.empty()) {
                EXPECT_NE(at(bytesA, c.identity), at(bytesB, c.identity));
                EXPECT_NE(at(bytesA, c.identity), at(made, c.identity));
            }
            if (!c.carried.empty()) {
                EXPECT_NE(at(bytesA, c.carried), at(bytesB, c.carried));
            }
            // Checks each carried byte on its own; the group comparison above would pass even if
            // only one byte changed.
            for (std::size_t offset : c.carried) EXPECT_NE(bytesA[offset], made[offset]) << "carried byte " << offset;
            EXPECT_EQ(at(bytesA, c.settings), at(made, c.settings));
            EXPECT_EQ(at(bytesB, c.settings), at(made, c.settings));
            // The seed must not change the version answer for either variant.
            for (bool alternate : {false, true}) EXPECT_EQ(a.versionAnswer(alternate), factory.versionAnswer(alternate));
        }
    }
}

TEST(ServoSeed, NamesArePrintableAndKeepTheModel)
{
    const struct {
        std::int32_t kind;
        std::uint16_t address;
        std::size_t at;
        std::string model;
    } cases[] = {{850, 0x0000, 64, "SV850"}, {855, 0x0000, 64, "SV855"}, {760, 0x0000, 64, "SV760"}, {438, 0x55AA, 0, "SV438"}};
    for (const auto& c : cases) {
        // Seeds 35 and 36 straddle a carry of the last name character, and 1000 reaches a third
        // character.
        for (std::uint64_t seed : {1, 2, 35, 36, 1000}) {
            const Bytes bytes = *servoOf(c.kind, seed).read(static_cast<std::uint16_t>(c.address + c.at), 8);
            const std::string name(bytes.begin(), bytes.end());
            SCOPED_TRACE(testing::Message() << c.kind << " seed " << seed << ": " << name);
            EXPECT_EQ(name.substr(0, 5), c.model);
            // The factory 850 name holds '*' (see SimulatedAdapterTest), so seeded names must
            // replace it.
            EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char ch) { return ch > ' ' && ch < 127 && ch != '*'; }));
        }
    }
    // These two names match the seed written in base 36 in the last four characters: 1 gives
    // "0001", and 36 * 36 + 37 = 1333 = 1·1296 + 1·36 + 1 gives "0111".
    EXPECT_EQ(*servoOf(850, 1).read(64, 8), (Bytes{'S', 'V', '8', '5', '0', '0', '0', '1'}));
    EXPECT_EQ(*servoOf(850, 36 * 36 + 37).read(64, 8), (Bytes{'S', 'V', '8', '5', '0', '1', '1', '1'}));
}

TEST(ServoSeed, DatesAreCalendarDatesAndOnlySeeds8kPlus7PrecedeTheGate)
{
    using namespace std::chrono;
    constexpr year_month_day kGate = 2020y / May / 1d;
    for (std::int32_t kind : {850, 855, 760, 438}) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const year_month_day date = dateOf(servoOf(kind, seed));
            SCOPED_TRACE(testing::Message() << kind << " seed " << seed << ": " << static_cast<int>(date.year()) << '-'
                                            << static_cast<unsigned>(date.month()) << '-' << static_cast<unsigned>(date.day()));
            EXPECT_TRUE(date.ok());
            EXPECT_GE(date, 2018y / January / 1d);
            EXPECT_LE(date, 2025y / December / 31d);
            // Among seeds 1 to 40 exactly 7, 15, 23, 31 and 39 must fall before 2020-05-01, and
            // every other seed on or after it.
            EXPECT_EQ(date < kGate, seed % 8 == 7);
        }
    }
}

// What the adapter's restore-defaults command does to a seeded servo whose settings were changed.
TEST(ServoSeed, RestoreDefaultsBringsBackTheFactorySettingsAndKeepsTheServosOwnBytes)
{
    for (const RecordCase& c : recordCases()) {
        SCOPED_TRACE(testing::Message() << c.kind << " @" << std::hex << c.address);
        SimulatedAdapter::Config config;
        config.servoKind = c.kind;
        config.servoSeed = 5;
        SimulatedAdapter adapter(config);
        const Bytes before = recordOf(*adapter.servo(), c);
        Bytes changed = before;
        // XOR with 0xFF changes every settings byte, so a restore that skipped any one of them is
        // caught.
        for (std::size_t offset : c.settings) changed[offset] ^= 0xFF;
        ASSERT_TRUE(adapter.servo()->poke(c.address, changed));

        // A raw request: byte 0 0x04, command 0x5A, address 0, length 1, the layout request()
        // builds in SimulatedAdapterTest.
        AdapterReport restore{0x04, 0x5A, 0x00, 0x00, 0x01};
        const auto reply = adapter.transact(restore);
        ASSERT_TRUE(reply && (*reply)[1] != 0);

        const Bytes after = recordOf(*adapter.servo(), c);
        // After the restore, the whole record matches the seeded servo's, so the restore must keep
        // the seeded identity and carried bytes.
        EXPECT_EQ(after, before);
        EXPECT_EQ(at(after, c.settings), at(recordOf(servoOf(c.kind, 0), c), c.settings));
        if (!c.identity.empty()) {
            EXPECT_NE(at(after, c.identity), at(recordOf(servoOf(c.kind, 0), c), c.identity)) << "back to the factory's name";
        }
    }
}

}  // namespace
