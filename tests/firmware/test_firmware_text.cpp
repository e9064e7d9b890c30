/*
 * Tests the hex helpers of the firmware text reader: hexField reads two hex digits from a
 * one-based position and gives nullopt for short input, position 0 or a non-hex character, and
 * isHexDigit is checked against all 256 byte values.
 */
#include "firmware/FirmwareText.h"

#include <gtest/gtest.h>

namespace {

TEST(HexField, ReadsTwoDigitsOfEitherCaseAtAOneBasedPosition)
{
    EXPECT_EQ(hexField(":1A", 2), 0x1A);
    EXPECT_EQ(hexField("$fF", 2), 0xFF);
    // Position 4 of "@0850" starts at the '5', so the field read is "50", which is 0x50.
    EXPECT_EQ(hexField("@0850", 4), 0x50);
}

TEST(IsHexDigit, ExactlyTheDigitsAndTheLettersAToFOfEitherCase)
{
    const std::string_view digits = "0123456789abcdefABCDEF";
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        EXPECT_EQ(isHexDigit(c), c != '\0' && digits.find(c) != std::string_view::npos) << i;
    }
}

TEST(HexField, RefusesShortLinesAndNonHexCharacters)
{
    EXPECT_EQ(hexField("@0", 2), std::nullopt);
    EXPECT_EQ(hexField("", 1), std::nullopt);
    EXPECT_EQ(hexField("@0G", 2), std::nullopt);
    EXPECT_EQ(hexField("@ 1", 2), std::nullopt);
    EXPECT_EQ(hexField("12", 0), std::nullopt);
}

}  // namespace
