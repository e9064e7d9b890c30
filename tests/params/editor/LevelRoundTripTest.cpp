#include "EditorFixture.h"

#include "params/editor/LevelUnits.h"

#include <utility>

namespace {

using LevelTest = EditorTest;

// Level bytes of one record: three (power, time) pairs from `first` on, each byte different.
void fillLevels(std::uint8_t* record, std::size_t first, int b)
{
    for (std::size_t i = 0; i < 6; ++i) record[first + i] = std::uint8_t(b + 43 * int(i));
}

TEST_F(LevelTest, EveryLevelByteSurvivesDisplayAndAssembly)
{
    for (int b = 0; b < 256; ++b) {
        Block block{};
        block[block850::OptionFlags] = option850::OverloadProtection;
        fillLevels(block.data(), block850::Overload1Power, b);
        show850(block);
        Block out{};
        blocks.BuildParameters850(out.data());
        for (std::size_t i = block850::Overload1Power; i <= block850::Overload3Time; ++i)
            ASSERT_EQ(out[i], block[i]) << "kind 850, byte " << i << ", start " << b;

        Record438 record{};
        fillLevels(record.data(), record438::Overload1Power, b);
        show438(record);
        Record438 out438{};
        blocks.BuildParameters438(out438.data());
        for (std::size_t i = record438::Overload1Power; i <= record438::Overload3Time; ++i)
            ASSERT_EQ(out438[i], record[i]) << "kind 438, byte " << i << ", start " << b;
    }
}

TEST_F(LevelTest, ShownValuesKeepTheirPrecision)
{
    Block block{};
    block[block850::OptionFlags] = option850::OverloadProtection;
    block[block850::Overload1Power] = 153;
    block[block850::Overload2Power] = 100;
    block[block850::Overload1Time] = 14;
    show850(block);
    EXPECT_EQ(e.edtL1PWM.displayText(), QStringLiteral("60.0 %"));
    EXPECT_EQ(e.edtL2PWM.displayText(), QStringLiteral("39.2 %"));
    EXPECT_EQ(e.edtL2PWM.value(), double(100.0f * 100 / 255));
    EXPECT_EQ(e.edtL1Time.displayText(), QStringLiteral("1.4 S"));
    EXPECT_EQ(e.edtL1Time.value(), 14 * 0.102);

    Record438 record{};
    record[record438::Overload2Time] = 130;
    show438(record);
    EXPECT_EQ(e.edtL2Time.displayText(), QStringLiteral("10.0 S"));
    EXPECT_EQ(e.edtL2Time.value(), 130 * 0.077);
}

TEST(LevelUnits, AssemblyExamples)
{
    const std::pair<double, int> percent[] = {{100, 255}, {60, 153}, {29, 73}, {34.9, 89}, {1.5, 3}, {10.5, 26}};
    for (auto [value, byte] : percent) EXPECT_EQ(levelByteFromPercent(value), byte) << value;

    // 9 * 0.102 / 0.102 lies just below 9; the single-precision step brings it back.
    const std::pair<double, int> seconds850[] = {{1.5, 14}, {10.5, 102}, {0, 0}, {14 * 0.102, 14}, {9 * 0.102, 9}};
    for (auto [value, byte] : seconds850) EXPECT_EQ(levelByteFromSeconds(kLevelTime850, value), byte) << value;

    const std::pair<double, int> seconds438[] = {{1.5, 19}, {19.6, 254}, {0, 0}, {130 * 0.077, 130}};
    for (auto [value, byte] : seconds438) EXPECT_EQ(levelByteFromSeconds(kLevelTime438, value), byte) << value;
}

}  // namespace
