// Hex text helpers and the key length property.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cipher/TXAes.h"
#include "CipherTestSupport.h"

namespace {

// Tests the static hex text helpers of TXAes and its key length property. HexToStr writes two
// uppercase digits per byte plus a terminator, and returns its output pointer. StrToHex parses
// text right-aligned into a fixed byte count and refuses text that is too long or not hex, writing
// nothing. KeyLenTest records every message sent to the error reporter, so the tests can count the
// reports for rejected key lengths.
TEST(HexToStr, WritesUppercasePairsAndTerminator)
{
    const struct {
        Bytes bytes;
        int count;
        const char* text;
    } cases[] = {
        {{0x0A, 0xFF}, 2, "0AFF"},
        {{0x00, 0x9C, 0x5E}, 3, "009C5E"},
        {{0x12}, 0, ""},
        {{0x12}, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> text(16, '#');
        // A zero or negative count still writes the terminator, giving an empty string.
        EXPECT_EQ(TXAes::HexToStr(c.bytes.data(), text.data(), c.count), text.data());
        EXPECT_STREQ(text.data(), c.text);
        // The guard character just past the terminator must still be '#'.
        EXPECT_EQ(text[std::strlen(c.text) + 1], '#');  // nothing past the terminator
    }
}

TEST(StrToHex, ReadsRightAlignedBigEndian)
{
    // "1" into two bytes gives 00 01: digits fill from the right and missing high digits are zero.
    // "abc" is refused because three digits do not fit in one byte.
    const struct {
        std::string text;
        int byteCount;
        std::optional<Bytes> bytes;  // nullopt: refused
    } cases[] = {
        {"1", 2, Bytes{0x00, 0x01}},
        {"aB", 1, Bytes{0xAB}},
        {"0aFf", 2, Bytes{0x0A, 0xFF}},
        {"", 2, Bytes{0x00, 0x00}},
        {"abc", 1, std::nullopt},
        {"0G", 1, std::nullopt},
        {"g", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Four bytes of 0xEE: the bytes beyond byteCount, and all bytes of a refused case, must
        // stay 0xEE.
        Bytes out(4, 0xEE);
        const bool ok = TXAes::StrToHex(c.text.data(), static_cast<int>(c.text.size()), out.data(),
                                        c.byteCount);
        ASSERT_EQ(ok, c.bytes.has_value());
        Bytes expected(4, 0xEE);
        if (c.bytes)
            std::copy(c.bytes->begin(), c.bytes->end(), expected.begin());
        EXPECT_EQ(out, expected);
    }
}

TEST(StrToHex, ReadsOnlyTheGivenLength)
{
    const char text[] = "12zz";  // the characters past the length are not hex
    unsigned char out = 0;
    ASSERT_TRUE(TXAes::StrToHex(text, 2, &out, 1));
    EXPECT_EQ(out, 0x12);
}

class KeyLenTest : public ::testing::Test {
protected:
    KeyLenTest()
    {
        aes.SetErrorReporter([this](const std::string& caption, const std::string& text) {
            // Each report is kept as a caption and text pair.
            messages.emplace_back(caption, text);
        });
    }
    TXAes aes;
    std::vector<std::pair<std::string, std::string>> messages;
};

TEST_F(KeyLenTest, AcceptsTheThreeAesLengths)
{
    // 16 is the length before any SetKeyLen call.
    EXPECT_EQ(aes.KeyLen(), 16);
    for (int len : {24, 32, 16}) {
        aes.SetKeyLen(len);
        EXPECT_EQ(aes.KeyLen(), len);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyLenTest, OtherLengthsKeepTheOldOneAndReport)
{
    // 20 is rejected while the default still holds, so 16 remains.
    aes.SetKeyLen(20);
    EXPECT_EQ(aes.KeyLen(), 16);
    aes.SetKeyLen(32);
    for (int len : {20, 0, -16, 15, 64}) {
        SCOPED_TRACE(len);
        aes.SetKeyLen(len);
        EXPECT_EQ(aes.KeyLen(), 32);
    }
    // One report per rejected call: 20 once at first, then the five lengths in the loop.
    ASSERT_EQ(messages.size(), 6u);
    for (const auto& [caption, text] : messages) {
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(text, "密钥长度只能为16，24，32");
    }
}

}  // namespace
