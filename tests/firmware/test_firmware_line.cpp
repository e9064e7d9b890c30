#include "firmware/BootPayload.h"
#include "firmware/FirmwareFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes body(const DataRecord& record)
{
    return Bytes(record.body.begin(), record.body.begin() + static_cast<long>(record.bodyLength));
}

struct HeaderCase {
    const char* line;
    std::array<std::uint8_t, 2> code;
    const char* name;
    bool marker;
};

class Header : public testing::TestWithParam<HeaderCase> {};

TEST_P(Header, TakesCodeAndNameBeforeTheMarker)
{
    const auto header = ReadHeader(GetParam().line);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ModelCode, GetParam().code);
    EXPECT_EQ(header->ModelName, GetParam().name);
    EXPECT_EQ(header->hasMarker, GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Header,
    testing::Values(HeaderCase{"@0850DS 850  ignored", {0x08, 0x50}, "DS850", true},
                    HeaderCase{"@0855", {0x08, 0x55}, "", true},      // 5 characters: empty name
                    HeaderCase{"@0438ab", {0x04, 0x38}, "ab", true},  // shorter than 13
                    HeaderCase{"#0760SERVO", {0x07, 0x60}, "SERVO", false},
                    HeaderCase{"X0850NAME@", {0x08, 0x50}, "NAME@", true}));

TEST(Header, ACodeFieldThatDoesNotConvertGivesNoHeader)
{
    EXPECT_FALSE(ReadHeader("@08G0NAME"));
    EXPECT_FALSE(ReadHeader("@085"));
    EXPECT_FALSE(ReadHeader(""));
}

TEST(ClassifyLine, EraseLineGivesItsTwoArguments)
{
    const auto classified = ClassifyLine("$0A1f");
    EXPECT_EQ(classified.fault, LineFault::None);
    ASSERT_TRUE(classified.line.erase);
    EXPECT_EQ(*classified.line.erase, (std::array<std::uint8_t, 2>{0x0A, 0x1F}));
    EXPECT_FALSE(classified.line.record);
}

TEST(ClassifyLine, DataRecordIsConvertedPairByPairWithItsChecksumAsStated)
{
    // The checksum 0x00 is wrong for this record; it is taken as it stands.
    const auto classified = ClassifyLine(":0312340041424300");
    ASSERT_EQ(classified.fault, LineFault::None);
    ASSERT_TRUE(classified.line.record);
    EXPECT_EQ(body(*classified.line.record), (Bytes{0x03, 0x12, 0x34, 0x00, 0x41, 0x42, 0x43}));
    EXPECT_EQ(classified.line.record->checksum, 0x00);
    EXPECT_FALSE(classified.line.erase);
}

TEST(ClassifyLine, LinesThatAreNeitherSendNothing)
{
    for (const char* line : {":00000001FF", ":020000040000FA", "", "@0850DS850", "hello", ":1234"}) {
        const auto classified = ClassifyLine(line);
        EXPECT_EQ(classified.fault, LineFault::None) << line;
        EXPECT_FALSE(classified.line.erase) << line;
        EXPECT_FALSE(classified.line.record) << line;
    }
}

TEST(ClassifyLine, ALineCanBeBothEraseLineAndDataRecord)
{
    // The last odd character is ignored by the pair conversion.
    const auto classified = ClassifyLine("$01000000AB54:");
    ASSERT_EQ(classified.fault, LineFault::None);
    ASSERT_TRUE(classified.line.erase);
    EXPECT_EQ(*classified.line.erase, (std::array<std::uint8_t, 2>{0x01, 0x00}));
    ASSERT_TRUE(classified.line.record);
    EXPECT_EQ(body(*classified.line.record), (Bytes{0x01, 0x00, 0x00, 0x00, 0xAB}));
    EXPECT_EQ(classified.line.record->checksum, 0x54);
}

struct FaultCase {
    std::string line;
    LineFault fault;
};

class LineFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LineFaults, AreFoundBeforeAnythingIsSent)
{
    EXPECT_EQ(ClassifyLine(GetParam().line).fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineFaults,
    testing::Values(FaultCase{"$0G12", LineFault::BadHexField}, FaultCase{"$1", LineFault::BadHexField},
                    FaultCase{":0100000041ZZ", LineFault::BadHexField},      // checksum
                    FaultCase{":0100000041BEZZ", LineFault::BadHexField},    // pair after the checksum
                    FaultCase{":02000000414", LineFault::BadHexField},       // ends before its checksum
                    FaultCase{":12000000" + std::string(36, 'A') + "00", LineFault::RecordTooLong},
                    FaultCase{":FF000000", LineFault::RecordTooLong}));

TEST(ParseFirmware, ChecksTheWholeTextAndNamesTheFirstBadLine)
{
    EXPECT_EQ(ParseFirmware({}).fault, FirmwareFault::NoLine);
    EXPECT_EQ(ParseFirmware({"@08"}).fault, FirmwareFault::BadHexField);

    const auto bad = ParseFirmware({"@0850DS850", "$0001", ":0100000041BE", ":0100010042x", ":00000001FF"});
    EXPECT_EQ(bad.fault, FirmwareFault::BadHexField);
    EXPECT_EQ(bad.faultLine, 3u);
    EXPECT_TRUE(bad.lines.empty());

    const auto tooLong = ParseFirmware({"@0850DS850", ":12000000" + std::string(38, '0')});
    EXPECT_EQ(tooLong.fault, FirmwareFault::RecordTooLong);
    EXPECT_EQ(tooLong.faultLine, 1u);
}

TEST(ParseFirmware, KeepsOneEntryPerLineInFileOrder)
{
    const auto file = ParseFirmware({"@0850DS850", "$0001", "", ":0100000041BE", ":00000001FF"});
    ASSERT_EQ(file.fault, FirmwareFault::None);
    EXPECT_EQ(file.header.ModelName, "DS850");
    ASSERT_EQ(file.lines.size(), 5u);
    EXPECT_TRUE(file.lines[1].erase);
    EXPECT_TRUE(file.lines[3].record);
    for (std::size_t j : {0u, 2u, 4u}) EXPECT_FALSE(file.lines[j].erase || file.lines[j].record) << j;
}

// A record of 17 data bytes fills the write payload exactly; one of 16 leaves one filler byte
// where the checksum would stand.
TEST(WritePayload, RecordOf17Or16DataBytesAgainstThe22BytePayload)
{
    const std::string data17 = "000102030405060708090A0B0C0D0E0F10";
    const auto record17 = ClassifyLine(":11010000" + data17 + "C7").line.record;
    const auto record16 = ClassifyLine(":10010000" + data17.substr(0, 32) + "E7").line.record;
    ASSERT_TRUE(record17 && record16);

    BootRandom random(7), same(7);
    const BootPayload full = WritePayload(*record17, random);
    EXPECT_EQ(full[0], kBootWriteTag);
    EXPECT_EQ(Bytes(full.begin() + 1, full.end()), body(*record17));

    const BootPayload shorter = WritePayload(*record16, random);
    EXPECT_EQ(Bytes(shorter.begin() + 1, shorter.end() - 1), body(*record16));
    EXPECT_EQ(shorter[21], same.next());
}

TEST(BootMask, CoversTagAndEveryPayloadByte)
{
    BootRandom random(1);
    const BootPayload challenge = MakeChallenge(random);
    BootPayload reply;
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(0xF0 + i);
    const BootPayload mask = MakeBootMask(challenge, reply);

    const BootPayload plain = ErasePayload({0x12, 0x34}, random);
    BootPayload sent = plain;
    ApplyBootMask(sent, mask);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], plain[i] ^ challenge[i] ^ reply[i]) << i;
    EXPECT_EQ(plain[0], kBootEraseTag);
    EXPECT_EQ(plain[1], 0x12);
    EXPECT_EQ(plain[2], 0x34);
}

TEST(BootRandom, BytesStayBelow255)
{
    BootRandom random(3);
    for (int i = 0; i < 5000; ++i) EXPECT_LT(random.next(), 255);
}

}  // namespace
