/*
 * Tests splitLines, which cuts text into lines at CR LF, a lone CR or a lone LF. It returns views
 * into the text rather than copies. A final line end adds no empty line after it, while "\n\r"
 * counts as two separate ends.
 */
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_view_literals;

struct SplitCase {
    std::string_view text;
    std::vector<std::string_view> lines;
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

// In "a\r\r\n" the first CR ends "a", and the CR LF after it then ends an empty line, giving {"a",
// ""}.
TEST_P(SplitLines, EndsLinesAtCrLfOrCrLf)
{
    EXPECT_EQ(splitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitLines,
    testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"a\rb\nc", {"a", "b", "c"}}, SplitCase{"a\n\nb", {"a", "", "b"}},
                    SplitCase{"\r\n", {""}}, SplitCase{"a\n\rb", {"a", "", "b"}},
                    SplitCase{"a\r\r\n", {"a", ""}}, SplitCase{"a\r", {"a"}},
                    SplitCase{"a\nb\nc\rd\r\ne", {"a", "b", "c", "d", "e"}},
                    SplitCase{"\r\n\r\n", {"", ""}}, SplitCase{"\n\r", {"", ""}},
                    // A zero byte is no line end: a caller whose text stops there cuts it first.
                    SplitCase{"a\0b\n\0"sv, {"a\0b"sv, "\0"sv}}));

// The second view starts 7 bytes in, just past "@0850" and its CR LF, which shows the lines point
// into the original string.
TEST(SplitLines, LinesViewTheTextItself)
{
    const std::string text = "@0850\r\n:00000001FF";
    const auto lines = splitLines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].data(), text.data());
    EXPECT_EQ(lines[1].data(), text.data() + 7);
}

}  // namespace
