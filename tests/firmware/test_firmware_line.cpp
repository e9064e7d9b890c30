/*
 * Checks the parsing of decrypted firmware text and the payloads built for the boot loader:
 * ReadHeader for the header line, ClassifyLine for each later line, ParseFirmware for a whole
 * file, then WritePayload, the boot mask and BootRandom. Parameterised suites give each line its
 * own case, so a failure names the line. The fault cases mirror the damage a single flipped bit
 * does, and every faulty line must yield nothing to send.
 */
#include "firmware/BootPayload.h"
#include "firmware/FirmwareFile.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies only the first bodyLength bytes of the record body, so comparisons ignore any storage
// after them.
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

// In the first case the code is the four hex digits after the first character, and the name is
// characters 5 to 12, DS 850 plus two spaces, with the spaces dropped, giving DS850; ignored
// starts at character 13.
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
    // A G in the code field, a code of three digits and an empty line each give no header.
    EXPECT_FALSE(ReadHeader("@08G0NAME"));
    EXPECT_FALSE(ReadHeader("@085"));
    EXPECT_FALSE(ReadHeader(""));
}

TEST(ClassifyLine, EraseLineGivesItsTwoArguments)
{
    // Four hex digits after the $ become two bytes, and lower-case digits are accepted, so 1f
    // gives 0x1F.
    const auto classified = ClassifyLine("$0A1f");
    EXPECT_EQ(classified.fault, LineFault::None);
    ASSERT_TRUE(classified.line.erase);
    EXPECT_EQ(*classified.line.erase, (std::array<std::uint8_t, 2>{0x0A, 0x1F}));
    EXPECT_FALSE(classified.line.record);
}

TEST(ClassifyLine, DataRecordGivesItsBodyAndChecksum)
{
    // The body keeps length 03, address 1234, type 00 and data 41 42 43; their sum is 0x10F, low
    // byte 0x0F, and its two's complement is the checksum 0xF1.
    const auto classified = ClassifyLine(":03123400414243f1");
    ASSERT_EQ(classified.fault, LineFault::None);
    ASSERT_TRUE(classified.line.record);
    EXPECT_EQ(body(*classified.line.record), (Bytes{0x03, 0x12, 0x34, 0x00, 0x41, 0x42, 0x43}));
    EXPECT_EQ(classified.line.record->checksum, 0xF1);
    EXPECT_FALSE(classified.line.erase);
    EXPECT_FALSE(classified.endRecord);
}

TEST(ClassifyLine, OtherRecordsAndEmptyLinesSendNothing)
{
    // End of file, extended linear and segment addresses, start addresses.
    for (const char* line : {":00000001FF", ":020000040000FA", ":020000021000EC", ":0400000300003800C1",
                             ":04000005000000CD2A", ""}) {
        const auto classified = ClassifyLine(line);
        EXPECT_EQ(classified.fault, LineFault::None) << line;
        EXPECT_FALSE(classified.line.erase) << line;
        EXPECT_FALSE(classified.line.record) << line;
        // Only the end-of-file record, type 01, sets endRecord; the other types and the empty line
        // are accepted but send nothing.
        EXPECT_EQ(classified.endRecord, std::string_view(line) == ":00000001FF") << line;
    }
}

struct FaultCase {
    std::string line;
    LineFault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class LineFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LineFaults, AreFoundBeforeAnythingIsSent)
{
    const auto classified = ClassifyLine(GetParam().line);
    EXPECT_EQ(classified.fault, GetParam().fault);
    // For the checksum cases: 01 + 00 + 00 + 00 + 41 is 0x42, whose checksum is BE, so BF is
    // wrong; with type 01 the sum is 0x43 and BE no longer matches. Length 0x12 is 18 data bytes,
    // one more than a write payload holds.
    EXPECT_FALSE(classified.line.erase || classified.line.record);
}

// The damage a flipped bit does to a packed line: a ":" or "$" turned into another character, a
// digit into a non-digit, a record type, length or checksum into another value.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineFaults,
    testing::Values(FaultCase{"$0G12", LineFault::BadHexField}, FaultCase{"$1", LineFault::NotALine},
                    FaultCase{"$00000", LineFault::NotALine}, FaultCase{"$01000000AB54:", LineFault::NotALine},
                    FaultCase{"x0100000041BE", LineFault::NotALine},           // ":" garbled
                    FaultCase{" :0100000041BE", LineFault::NotALine},          // ":" not first
                    FaultCase{"hello", LineFault::NotALine}, FaultCase{"@0850DS850", LineFault::NotALine},
                    FaultCase{":0100000041ZZ", LineFault::BadHexField},        // checksum
                    FaultCase{":0100000041BE\x01", LineFault::BadHexField},
                    FaultCase{":0100000041B", LineFault::LengthMismatch},      // not whole bytes
                    FaultCase{":0100000041BEBE", LineFault::LengthMismatch},   // a byte more than LL says
                    FaultCase{":020000004180", LineFault::LengthMismatch},     // a byte fewer
                    FaultCase{":1234", LineFault::LengthMismatch}, FaultCase{":", LineFault::LengthMismatch},
                    FaultCase{":FF000000", LineFault::LengthMismatch},
                    FaultCase{":0100000041BF", LineFault::WrongChecksum},
                    FaultCase{":0100000141BE", LineFault::WrongChecksum},      // type 00 turned 01
                    FaultCase{":0100000641B8", LineFault::UnknownType},
                    FaultCase{":12000000" + std::string(36, '0') + "EE", LineFault::RecordTooLong}));

TEST(ParseFirmware, NamesTheFirstDamagedLine)
{
    // An empty file has no header line and gives NoLine.
    EXPECT_EQ(ParseFirmware({}).fault, FirmwareFault::NoLine);
    struct Case {
        std::vector<std::string> text;
        FirmwareFault fault;
        LineFault lineFault;
        std::size_t line;
    } cases[] = {
        {{"@08"}, FirmwareFault::BadLine, LineFault::BadHexField, 0},
        {{"@0850DS850", "$0001", ":0100000041BE", ":0100010042x", ":00000001FF"}, FirmwareFault::BadLine,
         LineFault::BadHexField, 3},
        {{"@0850DS850", ":0100000041BF", ":0100010042x", ":00000001FF"}, FirmwareFault::BadLine,
         LineFault::WrongChecksum, 1},
        {{"@0850DS850", ":12000000" + std::string(36, '0') + "EE", ":00000001FF"}, FirmwareFault::BadLine,
         LineFault::RecordTooLong, 1},
        // Cut short: at a line end, inside the last record, or with nothing after the header.
        {{"@0850DS850", "$0000", ":0100000041BE"}, FirmwareFault::NoEndRecord, LineFault::None, 2},
        {{"@0850DS850", "$0000", ":0100000041BE", ""}, FirmwareFault::NoEndRecord, LineFault::None, 3},
        {{"@0850DS850", "$0000", ":0100000041BE", ":000000"}, FirmwareFault::BadLine, LineFault::LengthMismatch, 3},
        {{"@0850DS850"}, FirmwareFault::NoEndRecord, LineFault::None, 0},
        {{"@0850DS850", ":00000001FF", ":0100000041BE"}, FirmwareFault::AfterEndRecord, LineFault::None, 2},
        {{"@0850DS850", ":00000001FF", ":00000001FF"}, FirmwareFault::AfterEndRecord, LineFault::None, 2},
    };
    for (const Case& c : cases) {
        const FirmwareFile file = ParseFirmware(std::vector<std::string_view>(c.text.begin(), c.text.end()));
        EXPECT_EQ(file.fault, c.fault) << c.text.back();
        EXPECT_EQ(file.lineFault, c.lineFault) << c.text.back();
        EXPECT_EQ(file.faultLine, c.line) << c.text.back();
        // On any fault no lines are kept, so nothing can be sent from a file that is only partly
        // good.
        EXPECT_TRUE(file.lines.empty()) << c.text.back();
    }
}

TEST(ParseFirmware, KeepsOneEntryPerLineInFileOrder)
{
    // Line 0 is the header whatever it holds, and empty lines may follow the end record.
    const auto file = ParseFirmware({"@0850$0001", "$0001", "", ":0100000041BE", ":00000001FF", ""});
    ASSERT_EQ(file.fault, FirmwareFault::None);
    // The header line is never classified, so $0001 after the code is taken as the name.
    EXPECT_EQ(file.header.ModelName, "$0001");
    // One entry per input line, empty lines included, so indexes match file line numbers.
    ASSERT_EQ(file.lines.size(), 6u);
    EXPECT_TRUE(file.lines[1].erase);
    EXPECT_TRUE(file.lines[3].record);
    for (std::size_t j : {0u, 2u, 4u, 5u}) EXPECT_FALSE(file.lines[j].erase || file.lines[j].record) << j;
}

// A record of 17 data bytes fills the write payload exactly; one of 16 leaves one filler byte
// where the checksum would stand.
TEST(WritePayload, RecordOf17Or16DataBytesAgainstThe22BytePayload)
{
    // The 22-byte payload is the tag plus 21 body bytes: four for length, address and type, and up
    // to 17 data bytes.
    const std::string data17 = "000102030405060708090A0B0C0D0E0F10";
    const auto record17 = ClassifyLine(":11010000" + data17 + "66").line.record;
    const auto record16 = ClassifyLine(":10010000" + data17.substr(0, 32) + "77").line.record;
    ASSERT_TRUE(record17 && record16);

    BootRandom random(7), same(7);
    const BootPayload full = WritePayload(*record17, random);
    EXPECT_EQ(full[0], kBootWriteTag);
    EXPECT_EQ(Bytes(full.begin() + 1, full.end()), body(*record17));

    const BootPayload shorter = WritePayload(*record16, random);
    EXPECT_EQ(Bytes(shorter.begin() + 1, shorter.end() - 1), body(*record16));
    // same is seeded like random and has drawn nothing, so this shows that the full payload drew
    // no filler and the shorter one's filler is the first random byte.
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
    // Checked over 5000 draws: next never returns 255.
    for (int i = 0; i < 5000; ++i) EXPECT_LT(random.next(), 255);
}

}  // namespace
