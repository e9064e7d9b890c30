#include "files/ReadableParameters.h"

#include "link/LinkState.h"
#include "memory/MemoryMap.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Every value a servo can hold in a setting byte goes through the readable file onto another
// servo's bytes and arrives as the byte it was. The expected bytes are the source's own.

namespace {

using Block = std::array<std::uint8_t, kBlockLength>;

const ServoDescription kServo{QStringLiteral("SV 850HV"), QStringLiteral("2021-03-15"), QStringLiteral("V030102")};

// Bits of a block byte that carry the setting.
struct Compared {
    std::size_t offset;
    std::uint8_t mask = 0xFF;
};

struct Setting {
    const char* name;
    std::int32_t kind;
    std::vector<Compared> compared;
    int values;                                // value indices 0 .. values-1
    std::function<void(Block&, int)> put;      // writes value i into the setting's bytes
};

std::vector<Setting> byteSetting(const char* name, std::int32_t kind, std::vector<std::size_t> copies)
{
    std::vector<Compared> compared;
    for (std::size_t offset : copies) compared.push_back({offset});
    return {{name, kind, compared, 256, [copies](Block& b, int v) {
                 for (std::size_t offset : copies) b[offset] = std::uint8_t(v);
             }}};
}

// A setting written from a list of byte values (the ones the assembly writes back).
Setting listSetting(const char* name, std::int32_t kind, std::size_t offset, std::vector<std::uint8_t> list)
{
    const int count = int(list.size());
    return {name, kind, {{offset}}, count, [offset, list](Block& b, int v) { b[offset] = list[std::size_t(v)]; }};
}

void putWord(Block& b, std::size_t at, int value)
{
    b[at] = std::uint8_t(value >> 8);
    b[at + 1] = std::uint8_t(value);
}

// Input pulse ranges of the stored forms, upper and lower end.
constexpr int kPreset0[] = {15312, 3062}, kNarrowBand[] = {6431, 2756}, kSanwaSsr[] = {2878, 796};

// Kind-850 options: soft start x inversion x input mode x protection x lost signal. The
// companion bit (bit 0) follows the target's history, so it is not compared. Source and base
// hold the same levels: while protection is off they are not written.
void putOptions850(Block& b, int v)
{
    std::fill(b.begin() + 53, b.begin() + 59, std::uint8_t(0x66));
    const int mode = v % 3, lost = v / 3 % 3;
    const bool soft = v / 9 % 2, inversion = v / 18 % 2, protection = v / 36 % 2;
    const std::uint8_t lostBits[] = {0x00, 0x40, 0x60};
    const std::uint8_t modeBits[] = {0x00, 0x08, 0x04};
    b[37] = std::uint8_t((b[37] & 0x01) | (protection ? 0x80 : 0) | lostBits[lost] | (soft ? 0x10 : 0) |
                         modeBits[mode] | (inversion ? 0x02 : 0));
    const int* range = mode == 1 ? kNarrowBand : mode == 2 ? kSanwaSsr : kPreset0;
    putWord(b, 0, range[0]);
    putWord(b, 2, range[1]);
}

// Kind-438 options: inversion x narrow band x keep position (byte 20), soft start (byte 10).
void putOptions438(Block& b, int v)
{
    b[20] = std::uint8_t((b[20] & ~0x31) | (v & 1 ? 0x01 : 0) | (v & 2 ? 0x10 : 0) | (v & 4 ? 0x20 : 0));
    b[10] = v & 8 ? 10 : 255;
}

std::vector<Setting> settings()
{
    std::vector<Setting> all;
    auto add = [&all](std::vector<Setting> more) { all.insert(all.end(), more.begin(), more.end()); };

    add(byteSetting("850 travel range", kKind850, {4, 5}));
    add(byteSetting("850 neutral", kKind850, {6}));
    // Tuning sets 0 to 2 hold the power, set 3 twenty less.
    all.push_back({"850 PWM power", kKind850, {{15}, {17}, {18}, {19}}, 256, [](Block& b, int v) {
                       b[17] = b[18] = b[19] = std::uint8_t(v);
                       b[15] = std::uint8_t(v - 20);
                   }});
    // Damping is a word: each of its bytes through all 256 values.
    all.push_back({"850 damping", kKind850, {{10}, {11}, {39}, {40}, {41}, {42}, {43}, {44}}, 512, [](Block& b, int v) {
                       const int word = v < 256 ? v : (v - 256) << 8 | 0x5A;
                       for (std::size_t at : {10, 39, 41, 43}) putWord(b, at, word);
                   }});
    all.push_back(listSetting("850 sensitivity", kKind850, 12, {0x10, 0x20, 0x30, 0x40}));
    for (std::size_t level = 53; level <= 58; ++level) add(byteSetting("850 level byte", kKind850, {level}));
    all.push_back({"850 options", kKind850, {{37, 0xFE}, {0}, {1}, {2}, {3}}, 72, putOptions850});

    add(byteSetting("855 PWM power", kKind855, {18}));
    add(byteSetting("855 ProPTL", kKind855, {54}));
    all.push_back({"855 inversion", kKind855, {{37, 0x02}}, 2, [](Block& b, int v) {
                       b[37] = std::uint8_t((b[37] & ~0x02) | (v ? 0x02 : 0));
                   }});

    add(byteSetting("438 travel range", kKind438, {8, 9}));
    add(byteSetting("438 damping", kKind438, {1}));
    add(byteSetting("438 PWM power", kKind438, {6}));
    all.push_back(listSetting("438 sensitivity", kKind438, 2, {14, 28, 52, 78}));
    for (std::size_t level = 12; level <= 17; ++level) add(byteSetting("438 level byte", kKind438, {level}));
    all.push_back({"438 options", kKind438, {{20, 0x31}, {10}}, 16, putOptions438});
    return all;
}

Block randomBlock(std::mt19937& random)
{
    Block b{};
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& x : b) x = std::uint8_t(byte(random));
    return b;
}

QByteArray withoutRaw(const QByteArray& json)
{
    QString text = QString::fromUtf8(json);
    text.remove(QRegularExpression(QStringLiteral(R"(,\s*"raw"\s*:\s*"[0-9a-f]*")")));
    return text.toUtf8();
}

TEST(ReadableRoundTrip, EverySettingValueReachesAnotherServoAsItsByte)
{
    std::mt19937 random(850438);
    for (const Setting& s : settings()) {
        for (int v = 0; v < s.values; ++v) {
            Block source = randomBlock(random), base = randomBlock(random);
            if (s.kind == kKind850) source[37] |= 0x80;  // levels are written only with protection on
            s.put(source, v);
            s.put(base, (v + s.values / 2 + 1) % s.values);

            const QByteArray json = withoutRaw(writeReadableParameters(s.kind, source.data(), kServo));
            ASSERT_FALSE(json.contains("\"raw\"")) << json.toStdString();
            const ReadableResult r = readReadableParameters(json, s.kind, base.data());
            ASSERT_TRUE(r.ok) << s.name << " value " << v << ": " << r.message.toStdString() << "\n" << json.toStdString();
            for (const Compared& c : s.compared)
                ASSERT_EQ(r.block[c.offset] & c.mask, source[c.offset] & c.mask)
                    << s.name << " value " << v << ", byte " << c.offset << "\n" << json.toStdString();
        }
    }
}

// The byte the assembly makes of a level value, worked out here on its own as a model.
int modelPowerByte(double percent)
{
    return int(static_cast<long long>(std::nearbyint(percent * 255.0)) / 100);
}

int modelTimeByte(std::int32_t kind, double seconds)
{
    const long double counts = kind == kKind850 ? static_cast<long double>(seconds) * 9.80392156862745161L
                                                : (static_cast<long double>(seconds) + 0.001L) * 12.987012987012987181L;
    return int(static_cast<float>(counts));
}

TEST(ReadableRoundTrip, WrittenLevelNumbersAssembleToTheirBytes)
{
    for (std::int32_t kind : {kKind850, kKind438}) {
        const std::size_t first = kind == kKind850 ? 53 : 12;
        for (int b = 0; b < 256; ++b) {
            Block block{};
            block[37] = 0x80;
            for (std::size_t i = 0; i < 6; ++i) block[first + i] = std::uint8_t(b);
            const QByteArray json = writeReadableParameters(kind, block.data(), kServo);
            const QJsonObject document = QJsonDocument::fromJson(json).object();
            const QJsonArray levels = document["parameters"]["overload_protection"]["levels"].toArray();
            ASSERT_EQ(levels.size(), 3);
            for (const QJsonValue level : levels) {
                const double power = level["pwm_power_percent"].toDouble(-1);
                const double time = level["time_s"].toDouble(-1);
                ASSERT_EQ(modelPowerByte(power), b) << kind << ": " << power;
                ASSERT_EQ(modelTimeByte(kind, time), b) << kind << ": " << time;
            }
        }
    }
    Block block{};
    block[37] = 0x80;
    block[57] = 73;
    EXPECT_TRUE(writeReadableParameters(kKind850, block.data(), kServo).contains("\"pwm_power_percent\": 28.63 }"));
}

}  // namespace
