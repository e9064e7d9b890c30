/*
 * Tests the firmware build tools. It reads Intel HEX into a MemoryImage and checks the error line
 * numbers that reading reports. It checks that MemoryImage works as an address-ordered map keeping
 * the last write. It checks the full text output of PackFirmware and parses that output back with
 * ParseFirmware. Fixture files are read from the folder named by SERVO_TEST_DATA.
 */
#include "firmware/FirmwareFile.h"
#include "text/TextLines.h"
#include "firmware/fwpack/FirmwarePacker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

std::string fixture(const char* name)
{
    // Binary mode keeps the bytes exactly as they are in the file.
    std::ifstream in(std::string(std::getenv("SERVO_TEST_DATA")) + "/firmware/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IntelHex, ReadsAToolchainImageWithItsAddresses)
{
    const std::string binary = fixture("servo_image.bin");
    const IntelHexResult hex = ReadIntelHex(fixture("servo_image.hex"));
    ASSERT_EQ(hex.error, "");
    ASSERT_EQ(hex.image.size(), binary.size());
    // The image starts at 0x0800, and each byte must equal the raw binary at its offset from
    // there; for example, address 0x0805 is compared with binary[5].
    EXPECT_EQ(hex.image.begin()->first, 0x0800u);
    for (const auto& [address, byte] : hex.image)
        ASSERT_EQ(byte, static_cast<std::uint8_t>(binary[address - 0x0800])) << address;
}

TEST(IntelHex, FollowsExtendedAddressRecords)
{
    // The last record writes again below the one before it, over the first: the later byte stays.
    const auto hex = ReadIntelHex(
        ":020000021000EC\n:0100100041AE\n:020000040001F9\n:0100000042BD\n:0100100043AC\n:00000001FF\n");
    ASSERT_EQ(hex.error, "");
    EXPECT_EQ(hex.image, (MemoryImage{{0x10010, 0x43}, {0x10000, 0x42}}));
}

// Against a tree of the same writes: in address order, each address once, the last write kept,
// whether the writes come as a list or one at a time, in order or not.
TEST(MemoryImage, HoldsTheLastWriteToEachAddressInAddressOrder)
{
    // A fixed seed makes every run produce the same writes. Every third write goes to its own
    // index, and the others go to an address below spread. Spread 1 sends all of those to address
    // 0, while 70000 reaches past 16 bits.
    std::mt19937 random(438);
    for (std::uint32_t spread : {1u, 8u, 300u, 70000u}) {
        std::vector<MemoryImage::Entry> writes;
        for (int i = 0; i < 2000; ++i)
            writes.emplace_back(i % 3 == 0 ? std::uint32_t(i) : random() % spread, static_cast<std::uint8_t>(random()));
        std::map<std::uint32_t, std::uint8_t> expected;
        MemoryImage oneByOne;
        for (const auto& [address, byte] : writes) {
            // std::map keeps the last byte per address and iterates in address order; it is the
            // reference for both ways of building.
            expected[address] = byte;
            oneByOne[address] = byte;
        }
        const MemoryImage listed = MemoryImage::fromWrites(writes);
        const std::vector<MemoryImage::Entry> wanted(expected.begin(), expected.end());
        EXPECT_EQ(std::vector<MemoryImage::Entry>(listed.begin(), listed.end()), wanted) << spread;
        EXPECT_EQ(oneByOne, listed) << spread;
    }
}

struct BadHex {
    const char* text;
    std::size_t line;
};

class IntelHexErrors : public testing::TestWithParam<BadHex> {};

TEST_P(IntelHexErrors, NameTheLine)
{
    const auto hex = ReadIntelHex(GetParam().text);
    EXPECT_NE(hex.error, "");
    EXPECT_EQ(hex.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Texts, IntelHexErrors,
                         testing::Values(BadHex{":0100000041BE\n:0100010042BE\n:00000001FF\n", 2},  // checksum
                                         BadHex{":0200000041BE\n:00000001FF\n", 1},                // byte count
                                         BadHex{"hello\n", 1}, BadHex{":0100000041BE\n", 1},        // no end record
                                         BadHex{":0100000641B8\n", 1}));                           // unknown type

TEST(PackFirmware, WritesHeaderEraseLinesRecordsOfAtMost16BytesAndEnd)
{
    MemoryImage image;
    for (std::uint32_t a = 0x01F8; a < 0x0210; ++a) image[a] = static_cast<std::uint8_t>(a);  // pages 1 and 2
    image[0x0500] = 0xAA;                                                                        // page 5
    // The expected text has an '@' header with both code bytes in hex and then the name. One '$'
    // line follows per run of pages to erase, here pages 1 to 2 and 5 to 5. The data records are
    // cut at 0x0200, so the first holds 8 bytes. An end record closes the text, and every line
    // ends in CR LF.
    const PackResult packed = PackFirmware(image, {0x08, 0x50}, "DS 850");
    ASSERT_EQ(packed.error, "");
    EXPECT_EQ(packed.plainText,
              "@0850DS 850\r\n"
              "$0102\r\n"
              "$0505\r\n"
              ":0801F800F8F9FAFBFCFDFEFF23\r\n"
              ":10020000000102030405060708090A0B0C0D0E0F76\r\n"
              ":01050000AA50\r\n"
              ":00000001FF\r\n");

    const FirmwareFile file = ParseFirmware(splitLines(packed.plainText));
    ASSERT_EQ(file.fault, FirmwareFault::None);
    // The name packed with a blank reads back without it.
    EXPECT_EQ(file.header.ModelName, "DS850");
    EXPECT_EQ(file.header.ModelCode, (std::array<std::uint8_t, 2>{0x08, 0x50}));
}

TEST(PackFirmware, RefusesWhatTheBootLoaderCannotTake)
{
    const MemoryImage byte{{0x0000, 0x01}};
    // These are refused: an empty image, an address past 0xFFFF, and names that are empty, nine
    // characters long, or contain '$', ':' or a tab. "DS 850" above shows that a blank is
    // accepted.
    EXPECT_NE(PackFirmware({}, {0x08, 0x50}, "DS850").error, "");
    EXPECT_NE(PackFirmware({{0x10000, 0x01}}, {0x08, 0x50}, "DS850").error, "");
    for (const char* name : {"", "NINECHARS", "A$B", "A:B", "A\tB"})
        EXPECT_NE(PackFirmware(byte, {0x08, 0x50}, name).error, "") << name;
}

}  // namespace
