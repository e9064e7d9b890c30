#include "firmware/FirmwareText.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* text;
    std::vector<std::string> lines;
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, EndsLinesAtCrLfOrCrLf)
{
    EXPECT_EQ(splitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitLines,
    testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"a\rb\nc", {"a", "b", "c"}}, SplitCase{"a\n\nb", {"a", "", "b"}},
                    SplitCase{"\r\n", {""}}, SplitCase{"a\n\rb", {"a", "", "b"}},
                    SplitCase{"a\r\r\n", {"a", ""}}));

TEST(HexField, ReadsTwoDigitsOfEitherCaseAtAOneBasedPosition)
{
    EXPECT_EQ(hexField(":1A", 2), 0x1A);
    EXPECT_EQ(hexField("$fF", 2), 0xFF);
    EXPECT_EQ(hexField("@0850", 4), 0x50);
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
