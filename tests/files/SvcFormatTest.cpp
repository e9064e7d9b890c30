/*
 * Tests the plain text of the .svc format from both sides. BuildSvcPlaintext writes a mark line, a
 * version, the name, a byte count and one hex line per byte, each ending in CR LF, and fills the
 * rest of the fixed-size buffer with zeros. ParseSvcPlaintext turns such text back into bytes and
 * a verdict. Round trips cover the 95-byte maximum, oversized names and names holding line ends or
 * '*'. A table of hand-written texts pins which inputs give Accepted, NotConfigFile or Incorrect,
 * and the caller supplies the name comparison.
 */
#include "files/SvcFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the text into a zeroed buffer, so zeros after it mark its end; std::copy checks no bound,
// so the text must fit in SvcPlaintext.
SvcPlaintext plaintextOf(const std::string& text)
{
    SvcPlaintext plaintext{};
    std::copy(text.begin(), text.end(), plaintext.begin());
    return plaintext;
}

// The name test handed to the parser: byte-for-byte equality, so a name differing only in case
// fails.
bool exactName(std::string_view a, std::string_view b)
{
    return a == b;
}

// Stops at the first zero byte, or at the buffer's end if there is none, the same end-of-text rule
// the parser keeps.
std::string textOf(const SvcPlaintext& plaintext)
{
    const auto end = std::find(plaintext.begin(), plaintext.end(), std::uint8_t{0});
    return std::string(plaintext.begin(), end);
}

TEST(SvcFormat, BuildsTheLinesWithCrLfAndZerosAfter)
{
    // Each byte becomes two upper-case hex digits on its own line, so 0x0A gives "0A", not "A".
    const Bytes bytes{0x00, 0x0A, 0xAB, 0xFF};
    const SvcPlaintext plaintext = BuildSvcPlaintext("ABC", bytes);
    const std::string expected = "SUCESS\r\n1\r\nABC\r\n4\r\n00\r\n0A\r\nAB\r\nFF\r\n";
    EXPECT_EQ(textOf(plaintext), expected);
    // Every byte past the text must be zero.
    EXPECT_TRUE(std::all_of(plaintext.begin() + expected.size(), plaintext.end(), [](auto b) { return b == 0; }));
}

TEST(SvcFormat, NinetyFiveBytesFitAndComeBack)
{
    Bytes bytes(95);
    // i * 37 + 5 wraps modulo 256 and gives varied values; for example i = 7 gives 264, stored as
    // 8.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const SvcContent parsed = ParseSvcPlaintext(BuildSvcPlaintext("LONGNAME", bytes), "LONGNAME", exactName);
    EXPECT_EQ(parsed.verdict, SvcVerdict::Accepted);
    EXPECT_EQ(parsed.bytes, bytes);
}

TEST(SvcFormat, AnOversizedNameIsCutSoTheTextStillFits)
{
    // 600 characters is more than the buffer leaves for a name; the parser expects only the first
    // kSvcMaxName of them, so the builder must cut the name to that length.
    const std::string name(600, 'N');
    const SvcContent parsed =
        ParseSvcPlaintext(BuildSvcPlaintext(name, Bytes(95, 0x11)), name.substr(0, kSvcMaxName), exactName);
    EXPECT_EQ(parsed.verdict, SvcVerdict::Accepted);
    EXPECT_EQ(parsed.bytes, Bytes(95, 0x11));
}

TEST(SvcFormat, AnyNameReadsBackEqual)
{
    // CR, LF, zero, high bytes and strings that look like escapes must all survive the round trip,
    // so '*' itself has to be escaped as well.
    const std::string awkward[] = {
        "AB\rCD",   "AB\nCD", "\r\n",      std::string(8, '\r'), "50*",         "*0D",  "*",
        "A*2",      "**",     "\r*0A\n*",  std::string("A\0B", 3), "\x80\xA9\xFF", "SV 850HV"};
    for (const std::string& name : awkward) {
        const SvcContent parsed = ParseSvcPlaintext(BuildSvcPlaintext(name, Bytes{0x42}), name, exactName);
        EXPECT_EQ(parsed.verdict, SvcVerdict::Accepted) << testing::PrintToString(name);
        EXPECT_EQ(parsed.bytes, Bytes{0x42}) << testing::PrintToString(name);
    }
    // Thirty-two bytes, each escaped, still leave room for 95 byte lines.
    const std::string lineEnds(600, '\n');
    const SvcContent parsed =
        ParseSvcPlaintext(BuildSvcPlaintext(lineEnds, Bytes(95, 0x11)), lineEnds.substr(0, kSvcMaxName), exactName);
    EXPECT_EQ(parsed.verdict, SvcVerdict::Accepted);
    EXPECT_EQ(parsed.bytes, Bytes(95, 0x11));
}

TEST(SvcFormat, OnlyBytesThatWouldBreakTheNameLineAreEscaped)
{
    // With no bytes, the text ends in the name's CR LF, a count of 0 and its CR LF, so cutting the
    // 11 leading and 5 trailing characters leaves the name line as built.
    const auto nameLine = [](const std::string& name) {
        const std::string text = textOf(BuildSvcPlaintext(name, {}));
        return text.substr(0, text.size() - 5).substr(11);  // between "SUCESS\r\n1\r\n" and "\r\n0\r\n"
    };
    // Every other byte value from 1 to 255 passes through unchanged.
    for (int b = 1; b <= 0xFF; ++b) {
        if (b == '\r' || b == '\n' || b == '*') continue;
        const std::string name = {'<', static_cast<char>(b), '>'};
        EXPECT_EQ(nameLine(name), name) << b;
    }
    // An escape is '*' plus two upper-case hex digits: CR gives *0D, LF *0A, '*' *2A and zero *00.
    EXPECT_EQ(nameLine(std::string("A\rB\nC*\0", 7)), "A*0DB*0AC*2A*00");
}

// One hand-written text, the verdict it must get and the bytes expected; every refused case
// expects no bytes.
struct ParseCase {
    const char* what;
    std::string text;
    SvcVerdict verdict;
    Bytes bytes;
};

class SvcParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SvcParse, JudgesTheText)
{
    const ParseCase& c = GetParam();
    // Every text in the table uses the name ABC.
    const SvcContent parsed = ParseSvcPlaintext(plaintextOf(c.text), "ABC", exactName);
    EXPECT_EQ(parsed.verdict, c.verdict) << c.what;
    EXPECT_EQ(parsed.bytes, c.bytes) << c.what;
}

// The mark, version 1 and the name ABC, the lines most cases share.
const std::string head = "SUCESS\r\n1\r\nABC\r\n";

std::string zeroLines(int n)
{
    std::string lines;
    for (int i = 0; i < n; ++i) lines += "00\r\n";
    return lines;
}
using V = SvcVerdict;

// The mark matches in any case, and a line may end in CR, LF or CR LF. A byte line takes hex of
// any length and keeps its lowest 8 bits, so 1FF reads 0xFF. A count is plain decimal from 0 to 95
// with at most one plus sign, and lines after the last byte are ignored. A wrong mark gives
// NotConfigFile, while the other faults give Incorrect.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvcParse,
    testing::Values(
        ParseCase{"plain", head + "2\r\n7F\r\n80\r\n", V::Accepted, {0x7F, 0x80}},
        ParseCase{"mark in any case", "sucess\r\n1\r\nABC\r\n1\r\n01\r\n", V::Accepted, {0x01}},
        ParseCase{"00, 0, 1FF, lower case", head + "4\r\n00\r\n0\r\n1FF\r\nab\r\n", V::Accepted, {0, 0, 0xFF, 0xAB}},
        ParseCase{"long hex keeps lowest 8 bits", head + "1\r\n123456789ABCDEF0123\r\n", V::Accepted, {0x23}},
        ParseCase{"CR, LF and CR LF all end lines", "SUCESS\r1\nABC\r\n2\r12\n34", V::Accepted, {0x12, 0x34}},
        ParseCase{"lines after the bytes are ignored", head + "1\r\n05\r\nextra\r\n", V::Accepted, {0x05}},
        ParseCase{"count zero", head + "0\r\n", V::Accepted, {}},
        ParseCase{"count with plus sign", head + "+1\r\n05\r\n", V::Accepted, {0x05}},
        ParseCase{"empty text", "", V::NotConfigFile, {}},
        ParseCase{"misspelt mark corrected", "SUCCESS\r\n1\r\nABC\r\n0\r\n", V::NotConfigFile, {}},
        ParseCase{"mark with a space", "SUCESS \r\n1\r\nABC\r\n0\r\n", V::NotConfigFile, {}},
        ParseCase{"version 2", "SUCESS\r\n2\r\nABC\r\n0\r\n", V::Incorrect, {}},
        ParseCase{"version not a number", "SUCESS\r\none\r\nABC\r\n0\r\n", V::Incorrect, {}},
        ParseCase{"another name", "SUCESS\r\n1\r\nABD\r\n0\r\n", V::Incorrect, {}},
        ParseCase{"no name line", "SUCESS\r\n1\r\n", V::Incorrect, {}},
        ParseCase{"count above 95", head + "96\r\n" + zeroLines(96), V::Incorrect, {}},
        ParseCase{"count below 0", head + "-1\r\n", V::Incorrect, {}},
        ParseCase{"count with two signs", head + "+-0\r\n", V::Incorrect, {}},
        ParseCase{"count a sign alone", head + "+\r\n", V::Incorrect, {}},
        ParseCase{"count not decimal", head + "0x2\r\n00\r\n00\r\n", V::Incorrect, {}},
        ParseCase{"count far too large", head + "99999999999999999999999\r\n", V::Incorrect, {}},
        ParseCase{"no count line", head, V::Incorrect, {}},
        ParseCase{"fewer byte lines than the count", head + "3\r\n01\r\n02\r\n", V::Incorrect, {}},
        ParseCase{"byte line not hex", head + "2\r\n01\r\nG1\r\n", V::Incorrect, {}},
        ParseCase{"empty byte line", head + "2\r\n01\r\n\r\n", V::Incorrect, {}},
        ParseCase{"byte line with a prefix", head + "1\r\n0x1F\r\n", V::Incorrect, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return "case" + std::to_string(info.index); });

TEST(SvcFormat, TheTextEndsAtTheFirstZeroByte)
{
    // The zero byte ends the text, so the second byte line is never seen and the count of 2 goes
    // unmet.
    std::string text = head + "2\r\n01\r\n";
    text += '\0';
    text += "02\r\n";
    EXPECT_EQ(ParseSvcPlaintext(plaintextOf(text), "ABC", exactName).verdict, SvcVerdict::Incorrect);
}

TEST(SvcFormat, AFullBufferWithoutZeroIsReadToItsEnd)
{
    std::string text = head + "1\r\n";
    // The 'A' filler and "BC" form one hex line that reaches the buffer's last byte; only its
    // lowest 8 bits, 0xBC, are kept.
    text += std::string(kSvcSize - text.size() - 2, 'A') + "BC";  // one byte line filling the buffer
    EXPECT_EQ(ParseSvcPlaintext(plaintextOf(text), "ABC", exactName).bytes, Bytes{0xBC});
}

TEST(SvcFormat, TheNameTestIsTheCallers)
{
    // A lower-case name against ABC: the exact test refuses it and a test that accepts any name
    // lets it through, so the parser judges names only through the comparison it is given.
    const SvcPlaintext plaintext = plaintextOf("SUCESS\r\n1\r\nabc\r\n0\r\n");
    const auto anyName = [](std::string_view, std::string_view) { return true; };
    EXPECT_EQ(ParseSvcPlaintext(plaintext, "ABC", exactName).verdict, SvcVerdict::Incorrect);
    EXPECT_EQ(ParseSvcPlaintext(plaintext, "ABC", anyName).verdict, SvcVerdict::Accepted);
}

}  // namespace
