#include "params/editor/NamedParameters.h"

#include "link/LinkState.h"
#include "memory/MemoryMap.h"
#include "params/editor/HeadlessEditor.h"
#include "params/editor/ParameterFields.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <array>
#include <random>
#include <string>

namespace {

using Block = std::array<std::uint8_t, kBlockLength>;

std::string listing(const QList<NamedParameter>& named)
{
    std::string text;
    for (const NamedParameter& p : named)
        text += (p.key + " | " + p.caption + " | " + p.shown + "\n").toStdString();
    return text;
}

std::string listing(const QList<ParameterChange>& changes)
{
    std::string text;
    for (const ParameterChange& c : changes)
        text += (c.key + " | " + c.caption + " | " + c.before + " -> " + c.after + "\n").toStdString();
    return text;
}

class NamedParametersTest : public ::testing::Test {
protected:
    NamedParametersTest() { QLocale::setDefault(QLocale::c()); }
    ~NamedParametersTest() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(NamedParametersTest, Kind850AsTheWindowShowsIt)
{
    Block b{};
    b[block850::Travel] = 128;
    b[block850::Neutral] = 123;
    b[block850::Sensitivity] = 0x25;
    b[block850::OptionFlags] = option850::OverloadProtection | option850::LostSignalHold | option850::SanwaSsr |
                               option850::Inversion;
    b[block850::TuningSelect] = block850::TuningSelectSet1;
    WriteWord(&b[block850::TuningSets[1].damping], 200);
    b[block850::TuningSets[1].power] = 230;
    const std::uint8_t levels[] = {153, 14, 102, 49, 74, 102};
    std::copy(std::begin(levels), std::end(levels), &b[block850::Overload1Power]);

    EXPECT_EQ(listing(namedParameters(kKind850, b.data())),
              "travel_range | Travel Range | 128\n"
              "servo_neutral | Servo Neutral | -5\n"
              "damping_factor | Damping Factor | 200\n"
              "pwm_power_percent | PWM Power | 90.2 %\n"
              "sensitivity | Sensitivity | High\n"
              "soft_start | Soft Start | off\n"
              "inversion | Inversion | on\n"
              "narrow_band | Narrow Band | off\n"
              "sanwa_ssr | SANWA SSR | on\n"
              "lose_ppm_protection | Lose PPM Protection | Keep Position\n"
              "overload_protection.enabled | Over Load Protection | on\n"
              "overload_protection.levels.0.time_s | Level 1 Time | 1.4 S\n"
              "overload_protection.levels.0.pwm_power_percent | Level 1 PWM | 60.0 %\n"
              "overload_protection.levels.1.time_s | Level 2 Time | 5.0 S\n"
              "overload_protection.levels.1.pwm_power_percent | Level 2 PWM | 40.0 %\n"
              "overload_protection.levels.2.time_s | Level 3 Time | 10.4 S\n"
              "overload_protection.levels.2.pwm_power_percent | Level 3 PWM | 29.0 %\n");
}

TEST_F(NamedParametersTest, Kind855ShowsItsPageEvenAtTheBarsStartValues)
{
    // 100 and 60 are the bars' start values: no change event writes their labels.
    Block b{};
    b[block855::Power] = 100;
    b[block855::ProPtlTime] = 60;
    EXPECT_EQ(listing(namedParameters(kKind855, b.data())),
              "pwm_power_percent | PWM Power | 39.2 %\n"
              "proptl_s | ProPTL | 6.0 s\n"
              "inversion | Inversion | off\n");
}

TEST_F(NamedParametersTest, Kind438HasNoNeutralSsrOrSwitch)
{
    Block b{};
    b[record438::Travel] = 100;
    b[record438::Damping] = 120;
    b[record438::Power] = 255;
    b[record438::Sensitivity] = 53;
    b[record438::SoftStart] = 10;
    b[record438::OptionFlags] = record438::LostSignalHold | record438::NarrowBand;
    b[record438::Overload1Time] = 130;
    EXPECT_EQ(listing(namedParameters(kKind438, b.data())),
              "travel_range | Travel Range | 100\n"
              "damping_factor | Damping Factor | 120\n"
              "pwm_power_percent | PWM Power | 100.0 %\n"
              "sensitivity | Sensitivity | Low\n"
              "soft_start | Soft Start | on\n"
              "inversion | Inversion | off\n"
              "narrow_band | Narrow Band | on\n"
              "lose_ppm_protection | Lose PPM Protection | Keep Position\n"
              "overload_protection.levels.0.time_s | Level 1 Time | 10.0 S\n"
              "overload_protection.levels.0.pwm_power_percent | Level 1 PWM | 0.0 %\n"
              "overload_protection.levels.1.time_s | Level 2 Time | 0.0 S\n"
              "overload_protection.levels.1.pwm_power_percent | Level 2 PWM | 0.0 %\n"
              "overload_protection.levels.2.time_s | Level 3 Time | 0.0 S\n"
              "overload_protection.levels.2.pwm_power_percent | Level 3 PWM | 0.0 %\n");
}

TEST_F(NamedParametersTest, OtherKindsHaveNone)
{
    const Block b{};
    EXPECT_TRUE(namedParameters(kKind760, b.data()).isEmpty());
    EXPECT_TRUE(namedParameters(kKindNone, b.data()).isEmpty());
    EXPECT_TRUE(changedParameters(kKind760, b.data(), b.data()).isEmpty());
}

TEST_F(NamedParametersTest, LevelsOfABlockWithoutProtectionAreItsOwn)
{
    // The window would keep an earlier display's levels; a listing of one block shows its bytes.
    Block b{};
    b[block850::Overload1Power] = 255;
    b[block850::Overload1Time] = 1;
    const QList<NamedParameter> named = namedParameters(kKind850, b.data());
    EXPECT_EQ(named.at(10).shown, "off");
    EXPECT_EQ(named.at(11).shown, "0.1 S");
    EXPECT_EQ(named.at(12).shown, "100.0 %");
}

TEST_F(NamedParametersTest, ChangesByTheValuesTheyMean)
{
    Block before{};
    before[block850::Travel] = 128;
    before[block850::Sensitivity] = 0x20;
    Block after = before;
    after[block850::Travel] = 140;
    after[block850::Sensitivity] = 0x2F;  // the low nibble means nothing: still High
    after[block850::OptionFlags] = option850::Inversion;
    after[block850::Overload2Time] = 3;  // protection off: a change of the servo's bytes all the same
    EXPECT_EQ(listing(changedParameters(kKind850, before.data(), after.data())),
              "travel_range | Travel Range | 128 -> 140\n"
              "inversion | Inversion | off -> on\n"
              "overload_protection.levels.1.time_s | Level 2 Time | 0.0 S -> 0.3 S\n");
    EXPECT_TRUE(changedParameters(kKind850, before.data(), before.data()).isEmpty());

    // Kind-438 times of bytes 2 and 3 both show 0.2 S; the texts then carry more digits.
    Block was{}, is{};
    was[record438::Overload3Time] = 2;
    is[record438::Overload3Time] = 3;
    EXPECT_EQ(listing(changedParameters(kKind438, was.data(), is.data())),
              "overload_protection.levels.2.time_s | Level 3 Time | 0.2 S -> 0.23 S\n");

    // Values beyond the window's ranges, which its bars show alike, differ as the servo holds them.
    Block one = before, zero = before;
    one[block850::Travel] = 1;
    zero[block850::Travel] = 0;
    WriteWord(&one[block850::TuningSets[0].damping], 600);
    WriteWord(&zero[block850::TuningSets[0].damping], 700);
    EXPECT_EQ(listing(changedParameters(kKind850, one.data(), zero.data())),
              "travel_range | Travel Range | 1 -> 0\n"
              "damping_factor | Damping Factor | 600 -> 700\n");
}

// A comparer that has shown other blocks before tells the same changes as fresh editors do:
// nothing of an earlier display may leak into the next (levels of a block without protection,
// the input modes' rules, a range left by another block).
TEST_F(NamedParametersTest, AComparerKeptForManyBlocksComparesAsAFreshOne)
{
    std::mt19937 random(850438);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::int32_t kind : {kKind850, kKind855, kKind438}) {
        const std::size_t length = editorBlockLength(kind);
        std::uniform_int_distribution<std::size_t> offset(0, length - 1);
        ParameterComparer kept(kind);
        Block before{};
        for (int pair = 0; pair < 400; ++pair) {
            // Now and then against the same block again, as the marks compare edit after edit.
            if (pair % 3 != 2)
                for (std::size_t i = 0; i < length; ++i) before[i] = std::uint8_t(byte(random));
            // A few bytes apart, as an edit leaves a block; now and then a block of its own.
            Block after = before;
            const int moved = pair % 10 == 0 ? int(length) : 1 + pair % 4;
            for (int i = 0; i < moved; ++i) after[offset(random)] = std::uint8_t(byte(random));
            ASSERT_EQ(listing(kept.changed(before.data(), after.data())),
                      listing(changedParameters(kind, before.data(), after.data())))
                << "kind " << kind << ", pair " << pair;
        }
    }
}

// The readable format writes each level value with the fewest decimals (one at least) that the
// editor's assembly turns back into the same byte.
TEST_F(NamedParametersTest, LevelNumbersCarryEnoughDigitsForEveryByte)
{
    for (std::int32_t kind : {kKind850, kKind438}) {
        for (const ParameterField& field : parameterFields(kind)) {
            if (!field.level) continue;
            for (int b = 0; b < 256; ++b) {
                const double shown = field.type == FieldType::LevelPercent
                                         ? levelPercentFromByte(std::uint8_t(b))
                                         : levelSecondsFromByte(*field.timeUnit, std::uint8_t(b));
                const QByteArray text = numberText(field, shown);
                ASSERT_EQ(numberState(field, text.toDouble()), b) << field.key << " " << text.constData();
                EXPECT_LE(text.size() - text.indexOf('.') - 1, 3) << field.key << " " << text.constData();
            }
        }
    }
}

}  // namespace
