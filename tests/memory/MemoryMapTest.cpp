/*
 * Tests the pure decoders and encoders of servo memory. These turn name bytes into text and a
 * servo kind, production dates in block and packed form into text and a date gate, version answers
 * into firmware text, and upper pulse ends into presets. They also store preset pulse ranges,
 * build a 438 write image with its checksum, and set the inversion bit together with its companion
 * bit.
 */
#include "memory/DirectionBit.h"
#include "memory/MemoryMap.h"
#include "memory/ProductionDate.h"
#include "memory/PulseRange.h"
#include "memory/ServoIdentity.h"
#include "memory/VersionAnswer.h"
#include "memory/WriteImage438.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Block = std::array<std::uint8_t, kBlockLength>;

// A zeroed block holding only a production date, with the year given as a count since 2000.
Block blockWithDate(std::uint8_t day, std::uint8_t month, std::uint8_t yearSince2000)
{
    Block block{};
    block[block850::ProductionDay] = day;
    block[block850::ProductionMonth] = month;
    block[block850::ProductionYear] = yearSince2000;
    return block;
}

// A star becomes a space, a zero byte ends the name, and at most 8 bytes are read, so the ninth
// and tenth bytes of the third case are ignored.
TEST(NameText, StarsBecomeSpacesAndZeroEndsTheName)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const Case cases[] = {
        {{'A', 'B', '*', 'C', 'D', 0, 0, 0}, "AB CD"},
        {{'S', 'V', '*', '8', '5', '0', 'H', 'V'}, "SV 850HV"},
        {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, "ABCDEFGH"}, // never past 8 bytes
        {{0, 'X', 'Y', 0, 0, 0, 0, 0}, ""},
        {{'A', 0, 'C', '*', 0, 0, 0, 0}, "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameText(c.bytes.data()), c.text);
}

TEST(ServoIdentity, TheNameOfABlockNamesItsKindWhereItHoldsAModelNumber)
{
    const struct {
        const char* name;  // 8 bytes at most; the rest of the name bytes zero
        std::int32_t kind;
    } cases[] = {
        {"SV*850HV", 850}, {"SV855", 855}, {"SV760", 760},
        {"SV855850", 855},  // the first run of digits: a serial after the model does not count
        {"SV850A1Z", 850}, {"SV*85*0", 0}, {"SV438", 0},  // a 438's parameters are no block
        {"SV999", 0},      {"SERVO", 0},   {"", 0},      {"S85", 0},
    };
    for (const auto& c : cases) {
        // The name starts at byte 64 of a zeroed 95-byte block.
        std::array<std::uint8_t, 95> block{};
        const std::string name = c.name;
        std::copy(name.begin(), name.end(), block.begin() + 64);
        EXPECT_EQ(KindNamedInBlock(block.data()), c.kind) << c.name;
    }
}

// The packed cases fit 16 bits split as seven year bits, four month bits and five day bits: 0x2A6F
// splits into 21, 3 and 15. 0xFFFF shows that the fields come out without a range check.
TEST(ProductionDate, BlockAndPackedFormsGiveTheDateText)
{
    EXPECT_EQ(DateText(PackedProductionDate(0x2A6F)), "2021/3/15");
    EXPECT_EQ(DateText(PackedProductionDate(0x2A81)), "2021/4/1");
    EXPECT_EQ(DateText(BlockProductionDate(blockWithDate(15, 3, 21).data())), "2021/3/15");
    EXPECT_EQ(DateText(BlockProductionDate(blockWithDate(7, 3, 21).data())), "2021/3/7");
    EXPECT_EQ(DateText(PackedProductionDate(0xFFFF)), "2127/15/31");
}

// The gate opens on 2020/5/1 and after, and stays closed for any day, month or leap day that is
// not on the calendar.
TEST(ProductionDate, GateOpensOnAndAfterMayFirst2020)
{
    struct Case {
        std::uint8_t day, month, year;
        bool open;
    };
    const Case cases[] = {
        {30, 4, 20, false}, {1, 5, 20, true},   {2, 5, 20, true},  {31, 12, 19, false},
        {1, 1, 0, false},   {7, 3, 21, true},   {29, 2, 24, true}, // leap day
        // no calendar date: the gate stays closed
        {0, 6, 21, false},  {1, 0, 21, false},  {1, 13, 21, false}, {31, 4, 21, false}, {29, 2, 21, false},
    };
    for (const auto& c : cases) {
        const auto block = blockWithDate(c.day, c.month, c.year);
        EXPECT_EQ(ProductionDateGateOpen(BlockProductionDate(block.data())), c.open)
            << int{c.year} << "/" << int{c.month} << "/" << int{c.day};
    }
    EXPECT_EQ(DaysSinceGateDate({2020, 4, 30}), -1);
    // From 2020/5/1 to 2021/5/1 there are 365 days, since that span crosses no 29 February.
    EXPECT_EQ(DaysSinceGateDate({2021, 5, 1}), 365);
    // A date that is not on the calendar has no day count.
    EXPECT_FALSE(DaysSinceGateDate({2021, 2, 29}).has_value());
}

TEST(VersionAnswer, DecodesTypeAndFirmwareText)
{
    const std::uint8_t bytes[] = {0x03, 0x01, 0x01, 0x2A};
    const auto answer = VersionAnswer::FromBytes(bytes);
    EXPECT_EQ(answer.type, kType850);
    EXPECT_EQ(answer.version2, 0x01);
    // The firmware text is V followed by bytes 1 to 3 as two-digit uppercase hex; the type byte is
    // not part of it.
    EXPECT_EQ(answer.FirmwareText(), "V01012A");
    EXPECT_EQ((VersionAnswer{0x04, 0x03, 0x01, 0x02}.FirmwareText()), "V030102");
    EXPECT_EQ((VersionAnswer{0x04, 0xFF, 0xAB, 0x00}.FirmwareText()), "VFFAB00");
}

TEST(ServoIdentity, Kind850FromBlockAndKind438FromRecord)
{
    auto block = blockWithDate(15, 3, 21);
    const std::string name = "SV*850HV";
    std::copy(name.begin(), name.end(), block.begin() + block850::Name);
    const auto id850 = IdentityFromBlock({0x03, 0x03, 0x01, 0x02}, block.data());
    EXPECT_EQ(id850.name, "SV 850HV");
    EXPECT_EQ(id850.productionDate, "2021/3/15");
    EXPECT_EQ(id850.firmware, "V030102");

    // Bytes 0 to 7 hold the name, 8 and 9 the packed date, and 10 and 11 the two firmware numbers.
    const std::uint8_t record[kIdentity438Length] = {'S', 'V', '4', '3', '8', 0, 0, 0, 0x2A, 0x81, 1, 2, 0x77};
    const auto id438 = IdentityFrom438(record);
    EXPECT_EQ(id438.name, "SV438");
    EXPECT_EQ(id438.productionDate, "2021/4/1");
    EXPECT_EQ(id438.firmware, "V0102");
    // Each firmware number becomes at least two decimal digits, and a larger number keeps all of
    // its digits.
    EXPECT_EQ(FirmwareText438(12, 255), "V12255");
}

// Upper ends of 15007 and above give preset 0, 12281 to 15006 give preset 1, and 12280 and below
// give preset 2. The line after the table checks that each preset's own upper end maps back to it.
TEST(PulseRange, PresetFromUpperEnd)
{
    struct Case {
        std::uint16_t upper;
        int preset;
    };
    const Case cases[] = {
        {15312, 0}, {15007, 0}, {15006, 1}, {12862, 1}, {12281, 1}, {12280, 2},
        {11637, 2}, {0, 2},     {0xFFFF, 0}, {6431, 2},  {2878, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(PpmPresetOf(c.upper), c.preset) << c.upper;
    for (int preset = 0; preset < 3; ++preset) EXPECT_EQ(PpmPresetOf(kPpmPresetRanges[preset].upper), preset);
}

// Only the first four bytes are written: byte 4 keeps its 0xEE fill. Positions 7 and -1 store the
// same bytes as position 2.
TEST(PulseRange, PresetPositionsStoreTheirForms)
{
    struct Case {
        int position;
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {0, {0x3B, 0xD0, 0x0B, 0xF6}},
        {1, {0x32, 0x3E, 0x15, 0x88}},
        {2, {0x2D, 0x75, 0x1A, 0x51}},
        {7, {0x2D, 0x75, 0x1A, 0x51}},
        {-1, {0x2D, 0x75, 0x1A, 0x51}},
    };
    for (const auto& c : cases) {
        Block block;
        block.fill(0xEE);
        StorePulseRange(block.data(), PpmPresetRange(c.position));
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), block.begin())) << c.position;
        EXPECT_EQ(block[4], 0xEE);
    }
    Block block{};
    StorePulseRange(block.data(), kNarrowBandRange);
    EXPECT_EQ((std::array{block[0], block[1], block[2], block[3]}), (std::array<std::uint8_t, 4>{0x19, 0x1F, 0x0A, 0xC4}));
    StorePulseRange(block.data(), kSanwaSsrRange);
    EXPECT_EQ((std::array{block[0], block[1], block[2], block[3]}), (std::array<std::uint8_t, 4>{0x0B, 0x3E, 0x03, 0x1C}));
}

TEST(WriteImage438, PrefixRecordBytesAndSumOfBytes0To20)
{
    std::array<std::uint8_t, kRecord438Length> record;
    // Bytes 0 to 20 run from 0xF0 through 0xFF and then 0x00 to 0x04.
    std::iota(record.begin(), record.end(), std::uint8_t{0xF0}); // sums past 255
    record[21] = 0x99;                                              // neither sent nor summed
    const auto image = BuildWriteImage438(record.data());
    EXPECT_EQ(image[0], 0xA9);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 21, image.begin() + 1));
    // Image byte 0 is the 0xA9 prefix, bytes 1 to 21 are record bytes 0 to 20, and byte 22 is
    // their sum modulo 256.
    EXPECT_EQ(image[22], 0x82); // (0xF0 + ... + 0xFF + 0x00 + ... + 0x04) % 256 = 3970 % 256
}

// Bit 1 is set to the inversion, and bit 0 is toggled only when bit 1 changes. For example, 0x00
// with inversion gives 0x03, and 0x02 with inversion stays 0x02. The upper bits are kept.
TEST(DirectionBit, CompanionTogglesOnlyWhenInversionChanges)
{
    struct Case {
        std::uint8_t flags;
        bool inverted;
        std::uint8_t result;
    };
    const Case cases[] = {
        {0x00, true, 0x03}, {0x01, true, 0x02}, {0x02, true, 0x02}, {0x03, false, 0x00},
        {0x02, false, 0x01}, {0x00, false, 0x00}, {0xF1, false, 0xF1}, {0xF0, true, 0xF3},
    };
    for (const auto& c : cases) EXPECT_EQ(WithInversion(c.flags, c.inverted), c.result) << int{c.flags};
    EXPECT_EQ(WithInversion(WithInversion(0x10, true), true), 0x13); // twice in a row toggles once
}

}  // namespace
