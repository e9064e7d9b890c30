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

// The byte the editor's level value assembles to, by the kind's own assembly.
int assembledByte(EditorTest& t, std::int32_t kind, std::size_t offset)
{
    Block out{};
    if (kind == kKind850) {
        t.e.ckOLpro.setChecked(true);
        t.blocks.BuildParameters850(out.data());
    } else {
        t.blocks.BuildParameters438(out.data());
    }
    return out[offset];
}

// User input lands on values a byte holds: each step moves the assembled byte by one, from the
// byte of the range's low end to that of its high end, and a typed value becomes its byte's value.
TEST_F(LevelTest, UserInputStepsAndStopsOnStoredValues)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        LevelEditor ParameterEditor::*level;
        std::size_t offset;
        int lowByte, highByte;  // hand-worked: 29 % is byte 73, 10.5 s byte 102, 19.6 s byte 254
    };
    const Case cases[] = {
        {"850 power", kKind850, &ParameterEditor::edtL3PWM, block850::Overload3Power, 73, 255},
        {"850 time", kKind850, &ParameterEditor::edtL3Time, block850::Overload3Time, 0, 102},
        {"438 power", kKind438, &ParameterEditor::edtL1PWM, record438::Overload1Power, 73, 255},
        {"438 time", kKind438, &ParameterEditor::edtL2Time, record438::Overload2Time, 0, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Block block{};
        block[block850::OptionFlags] = option850::OverloadProtection;
        block[c.offset] = std::uint8_t(c.lowByte + 1);
        if (c.kind == kKind850) {
            show850(block);
        } else {
            Record438 record{};
            record[c.offset] = block[c.offset];
            show438(record);
        }
        LevelEditor& level = e.*c.level;
        level.stepBy(-5);
        ASSERT_EQ(assembledByte(*this, c.kind, c.offset), c.lowByte);
        EXPECT_EQ(level.value(), level.lowest());
        for (int byte = c.lowByte + 1; byte <= c.highByte; ++byte) {
            level.stepBy(1);
            ASSERT_EQ(assembledByte(*this, c.kind, c.offset), byte);
        }
        EXPECT_EQ(level.value(), level.highest());
        level.stepBy(1);
        EXPECT_EQ(assembledByte(*this, c.kind, c.offset), c.highByte);

        // A typed value beyond either end stops there; one between becomes its byte's value.
        level.enterValue(level.max() + 50);
        EXPECT_EQ(assembledByte(*this, c.kind, c.offset), c.highByte);
        level.enterValue(-1);
        EXPECT_EQ(assembledByte(*this, c.kind, c.offset), c.lowByte);
    }

    // The shown values of a typed entry are those the servo will hold.
    show850(Block{});
    e.edtL1Time.enterValue(10.5);
    EXPECT_EQ(e.edtL1Time.displayText(), QStringLiteral("10.4 S"));
    e.edtL1PWM.enterValue(29.5);
    EXPECT_EQ(e.edtL1PWM.displayText(), QStringLiteral("29.4 %"));  // byte 75
    e.edtL1PWM.enterValue(29);
    EXPECT_EQ(e.edtL1PWM.displayText(), QStringLiteral("28.6 %"));  // byte 73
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
