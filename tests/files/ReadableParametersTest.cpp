#include "files/ReadableParameters.h"

#include "link/LinkState.h"
#include "memory/MemoryMap.h"
#include "params/editor/LevelUnits.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <array>
#include <clocale>
#include <vector>

namespace {

using Block = std::array<std::uint8_t, kBlockLength>;

// Bytes the editor does not interpret hold a pattern that no assembly would write.
Block oddBlock()
{
    Block b;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0xA5 ^ (i * 37));
    return b;
}

// A kind-850 block as a servo holds it: every field in a form the editor writes back unchanged.
Block typical850()
{
    Block b = oddBlock();
    WriteWord(&b[block850::PulseUpper], 15312);
    WriteWord(&b[block850::PulseLower], 3062);
    b[block850::Travel] = b[block850::TravelCopy] = 128;
    b[block850::Neutral] = 128;
    b[block850::Sensitivity] = 0x20;
    b[block850::OptionFlags] = option850::OverloadProtection | option850::LostSignalHold | option850::DirectionCompanion;
    b[block850::TuningSelect] = 0x00;
    for (std::size_t set = 0; set < 4; ++set) {
        WriteWord(&b[block850::TuningSets[set].damping], 200);
        b[block850::TuningSets[set].power] = std::uint8_t(set == 3 ? 230 - 20 : 230);
    }
    b[block850::Overload1Power] = 153;
    b[block850::Overload1Time] = 14;
    b[block850::Overload2Power] = 102;
    b[block850::Overload2Time] = 49;
    b[block850::Overload3Power] = 74;
    b[block850::Overload3Time] = 102;
    return b;
}

const ServoDescription kServo{QStringLiteral("SV 850HV"), QStringLiteral("2021-03-15"), QStringLiteral("V030102")};

TEST(ReadableParameters, WritesTheWindowsValuesInOrder)
{
    const Block b = typical850();
    const QByteArray json = writeReadableParameters(kKind850, b.data(), kServo);
    std::printf("%s", json.constData());
    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    const QJsonObject p = doc.value("parameters").toObject();
    EXPECT_EQ(doc.value("format").toString(), "servo-parameters");
    EXPECT_EQ(p.value("travel_range").toInt(), 128);
    EXPECT_EQ(p.value("pwm_power_percent").toDouble(), 90.2);
    EXPECT_EQ(p.value("sensitivity").toString(), "High");
    EXPECT_EQ(p.value("lose_ppm_protection").toString(), "Keep Position");

    const ReadableResult back = readReadableParameters(json, kKind850, nullptr);
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(back.block, b);
}

}  // namespace
