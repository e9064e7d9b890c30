/*
 * Tests for writing a servo's setting block as a readable JSON document and for reading such a
 * document back onto a block. Helpers build blocks of kinds 850, 855 and 438 over a background
 * byte pattern, document() assembles a minimal document as raw text, and differences() lists the
 * offsets where two blocks differ. The tests fix the exact written text and check that writing
 * then reading returns every byte. They check that a partial document changes only its own keys'
 * bytes and that stored values outside the editor's ranges are accepted. They also cover how raw,
 * the input modes and overload protection interact, and the exact message and empty block for each
 * refused document.
 */
#include "files/ReadableParameters.h"

#include "link/LinkState.h"
#include "memory/MemoryMap.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using Block = std::array<std::uint8_t, kBlockLength>;

// Bytes the editor does not interpret hold a pattern that no assembly would write.
Block oddBlock()
{
    Block b;
    // The product i * 37 is truncated to a byte before the XOR, so for i = 0 the byte is 0xA5 and
    // neighbouring offsets differ. A byte that a write or read wrongly touches then shows up as a
    // difference.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(0xA5 ^ (i * 37));
    return b;
}

// A kind-850 block in the form the editor writes back unchanged: 128, 0, 200, 90.2 %, High,
// keep position, overload protection on.
Block typical850()
{
    // Starts from the background pattern, so bytes that no setting owns must still come back
    // unchanged in the round-trip tests.
    Block b = oddBlock();
    // These pulse words are the ones the input-mode test expects when neither mode bit is set
    // (upper 15312).
    WriteWord(&b[block850::PulseUpper], 15312);
    WriteWord(&b[block850::PulseLower], 3062);
    // Both travel bytes hold the same value, and a travel change in the partial test rewrites
    // offsets 4 and 5 together.
    b[block850::Travel] = b[block850::TravelCopy] = 128;
    // Byte 128 is written as servo_neutral 0 in the expected text.
    b[block850::Neutral] = 128;
    b[block850::Sensitivity] = 0x20;
    b[block850::OptionFlags] = option850::OverloadProtection | option850::LostSignalHold | option850::DirectionCompanion;
    b[block850::TuningSelect] = 0x00;
    // Every tuning set gets damping 200. Sets 0 to 2 get power 230, written as 230 / 2.55 = 90.2
    // %, and set 3 gets 20 less, which is 210.
    for (std::size_t set = 0; set < 4; ++set) {
        WriteWord(&b[block850::TuningSets[set].damping], 200);
        b[block850::TuningSets[set].power] = std::uint8_t(set == 3 ? 230 - 20 : 230);
    }
    // Level powers 153, 102 and 74 are written as 60.0, 40.0 and 29.02 %, since 153 / 2.55 = 60.
    // Times 14, 49 and 102 are written as 1.43, 5.0 and 10.404 s at about 9.804 counts per second.
    b[block850::Overload1Power] = 153;
    b[block850::Overload1Time] = 14;
    b[block850::Overload2Power] = 102;
    b[block850::Overload2Time] = 49;
    b[block850::Overload3Power] = 74;
    b[block850::Overload3Time] = 102;
    return b;
}

// Values the editor shows differently from how they are stored, or does not write back alike:
// travel 0 (shows 1), neutral 0 (-127), damping 700 (600), sensitivity with a low nibble,
// tuning sets that differ, a pulse range that is no preset's, the tuning select bit.
Block unusual850()
{
    // Built on typical850 so that only the bytes below differ from it. TravelCopy 7 no longer
    // matches Travel, so reading travel back must rewrite both bytes.
    Block b = typical850();
    b[block850::Travel] = 0;
    b[block850::TravelCopy] = 7;
    b[block850::Neutral] = 0;
    // Only set 1 changes damping and power, so the tuning sets no longer agree.
    WriteWord(&b[block850::TuningSets[1].damping], 700);
    b[block850::TuningSets[1].power] = 3;
    b[block850::TuningSelect] = 0x40 | 0x11;
    b[block850::Sensitivity] = 0x25;
    // Together with the new option flags, this pulse word no longer matches any of the three pulse
    // ranges that the input modes select.
    WriteWord(&b[block850::PulseUpper], 15007);
    b[block850::OptionFlags] = option850::NarrowBand | option850::LostSignalNeutral | option850::Inversion;
    // Level 1 power 0 and level 2 time 255 lie outside the editor's level ranges, so the round
    // trip must carry them through raw.
    b[block850::Overload1Power] = 0;
    b[block850::Overload2Time] = 255;
    return b;
}

Block typical855()
{
    Block b = oddBlock();
    // Byte 100 is written as 39.2 %, since 100 / 2.55 = 39.2, and this is the lowest value the
    // reader accepts for kind 855.
    b[block855::Power] = 100;  // the bar's start value
    // Stored in tenths of a second: byte 61 is written as proptl_s 6.1.
    b[block855::ProPtlTime] = 61;
    // 0xF2 has bit 0x02 set, so inversion reads true. The other bits must survive the round trip
    // through raw.
    b[block855::OptionFlags] = 0xF2;
    return b;
}

Block typical438()
{
    // Zero-filled, so only the record's first kRecord438Length bytes carry the pattern. The
    // written raw covers only that length, 2 * kRecord438Length hex digits.
    Block b{};
    const Block odd = oddBlock();
    std::copy_n(odd.begin(), kRecord438Length, b.begin());
    b[record438::Damping] = 40;
    b[record438::Sensitivity] = 20;  // written back as 28
    b[record438::Power] = 200;
    // 100 lies below the editor's 130..255 range, yet it is written as the record's own value.
    b[record438::Travel] = 100;      // shows 130
    b[record438::TravelCopy] = 99;
    b[record438::SoftStart] = 5;     // written back as 10
    b[record438::OptionFlags] = 0xCF;
    // Level bytes 60, 99, 138, 177, 216 and 255. The last is 60 + 39 * 5 = 255, so it exactly
    // reaches the byte maximum.
    for (std::size_t i = 0; i < 6; ++i) b[record438::Overload1Power + i] = std::uint8_t(60 + 39 * i);
    return b;
}

// The argument order gives name, production date and firmware, the same order as the written
// "servo" object.
const ServoDescription kServo{QStringLiteral("SV 850HV"), QStringLiteral("2021-03-15"), QStringLiteral("V030102")};

QByteArray document(std::int32_t kind, const QByteArray& parameters, const QByteArray& more = {})
{
    // Built as text rather than through QJsonObject, so that tests can inject duplicate keys,
    // escapes and malformed parts. The text in more is placed after the parameters inside the
    // top-level object, so it must start with a comma.
    return "{ \"format\": \"servo-parameters\", \"version\": 1, \"kind\": " + QByteArray::number(kind) +
           ", \"parameters\": " + parameters + more + " }";
}

std::vector<std::size_t> differences(const Block& a, const Block& b)
{
    // Offsets are pushed in ascending order, so expectations are written as sorted vectors. An
    // empty result means the blocks are equal.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

TEST(ReadableParameters, WritesTheWindowsValuesInItsOrder)
{
    const Block b = typical850();
    // The expected document is compared as a whole string, so key order, spacing, one-line level
    // objects, the trailing newline and the lowercase hex of QByteArray::toHex are all part of the
    // contract.
    const QByteArray json = writeReadableParameters(kKind850, b.data(), kServo);
    const QByteArray expected = R"({
  "format": "servo-parameters",
  "version": 1,
  "kind": 850,
  "servo": { "name": "SV 850HV", "production_date": "2021-03-15", "firmware": "V030102" },
  "parameters": {
    "travel_range": 128,
    "servo_neutral": 0,
    "damping_factor": 200,
    "pwm_power_percent": 90.2,
    "sensitivity": "High",
    "soft_start": false,
    "inversion": false,
    "narrow_band": false,
    "sanwa_ssr": false,
    "lose_ppm_protection": "Keep Position",
    "overload_protection": {
      "enabled": true,
      "levels": [
        { "time_s": 1.43, "pwm_power_percent": 60.0 },
        { "time_s": 5.0, "pwm_power_percent": 40.0 },
        { "time_s": 10.404, "pwm_power_percent": 29.02 }
      ]
    }
  },
  "raw": ")" + QByteArray(reinterpret_cast<const char*>(b.data()), kBlockLength).toHex() + "\"\n}\n";
    EXPECT_EQ(json.toStdString(), expected.toStdString());
}

TEST(ReadableParameters, OtherKindsHaveTheirOwnKeys)
{
    const Block b855 = typical855();
    const QJsonObject p855 =
        QJsonDocument::fromJson(writeReadableParameters(kKind855, b855.data(), kServo)).object()["parameters"].toObject();
    EXPECT_EQ(p855.keys().join(' '), "inversion proptl_s pwm_power_percent");
    EXPECT_EQ(p855["pwm_power_percent"].toDouble(), 39.2);
    EXPECT_EQ(p855["proptl_s"].toDouble(), 6.1);
    EXPECT_EQ(p855["inversion"].toBool(), true);

    const Block b438 = typical438();
    const QJsonObject doc438 = QJsonDocument::fromJson(writeReadableParameters(kKind438, b438.data(), kServo)).object();
    const QJsonObject p438 = doc438["parameters"].toObject();
    EXPECT_EQ(p438.keys().join(' '), "damping_factor inversion lose_ppm_protection narrow_band overload_protection "
                                     "pwm_power_percent sensitivity soft_start travel_range");
    EXPECT_EQ(p438["overload_protection"].toObject().keys().join(' '), "levels");
    // The record's travel is written as stored, even though it lies below the editor's 130.
    EXPECT_EQ(p438["travel_range"].toInt(), 100);  // the record's own, below the editor's 130
    EXPECT_EQ(p438["lose_ppm_protection"].toString(), "Release");
    // For kind 438, raw holds only the record, not the whole block.
    EXPECT_EQ(doc438["raw"].toString().size(), 2 * kRecord438Length);

    // Kind 760 and kKindNone have no readable form, and the writer returns an empty array for
    // them.
    EXPECT_TRUE(writeReadableParameters(kKind760, b855.data(), kServo).isEmpty());
    EXPECT_TRUE(writeReadableParameters(kKindNone, b855.data(), kServo).isEmpty());
}

TEST(ReadableParameters, ServoTextsAreEscaped)
{
    // Quote, backslash, tab, a non-ASCII letter and control byte 0x01 must all come out as valid
    // JSON that parses back to the same text. The reader must then also accept that document.
    const ServoDescription servo{QStringLiteral("SV \"850\"\\HV\t\u00e9"), QStringLiteral("2021-03-15"),
                                 QStringLiteral("V\x01")};
    const Block b = typical850();
    const QByteArray json = writeReadableParameters(kKind850, b.data(), servo);
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(json, &error).object()["servo"].toObject();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(parsed["name"].toString(), servo.name);
    EXPECT_EQ(parsed["firmware"].toString(), servo.firmware);
    EXPECT_TRUE(readReadableParameters(json, kKind850, nullptr).ok);
}

TEST(ReadableParameters, WrittenAndReadBackChangesNoByte)
{
    // Each case is written and then read back with no servo bytes. The result must therefore come
    // from raw plus the written values alone, and must match to the byte.
    const struct {
        const char* name;
        std::int32_t kind;
        Block block;
    } cases[] = {
        {"850 typical", kKind850, typical850()},
        {"850 unusual", kKind850, unusual850()},
        {"850 SANWA SSR, protection off",
         kKind850,
         [] {
             // Protection is off here, so the levels are written only as a record and must still
             // come back through raw.
             Block b = unusual850();
             b[block850::OptionFlags] = option850::SanwaSsr | option850::SoftStart;
             return b;
         }()},
        {"855", kKind855, typical855()},
        {"438", kKind438, typical438()},
    };
    for (const auto& c : cases) {
        const QByteArray json = writeReadableParameters(c.kind, c.block.data(), kServo);
        // A null block pointer means there are no servo bytes, so the document's raw supplies the
        // base.
        const ReadableResult back = readReadableParameters(json, c.kind, nullptr);
        ASSERT_TRUE(back.ok) << c.name << ": " << back.message.toStdString();
        EXPECT_EQ(back.kind, c.kind) << c.name;
        EXPECT_EQ(back.block, c.block) << c.name;
    }
}

TEST(ReadableParameters, EveryLevelByteComesBackThroughItsNumbers)
{
    // All 256 values in all six level bytes of both kinds. In the first pass raw is present and
    // must carry bytes that the numbers alone could not.
    for (int value = 0; value < 256; ++value) {
        const auto b = std::uint8_t(value);
        for (std::int32_t kind : {kKind850, kKind438}) {
            // Level bytes start at offset 53 for kind 850 and at offset 12 for kind 438, as the
            // round-trip test's settings show.
            const std::size_t first = kind == kKind850 ? block850::Overload1Power : record438::Overload1Power;
            Block block = kind == kKind850 ? typical850() : typical438();
            for (std::size_t i = 0; i < 6; ++i) block[first + i] = b;
            const QByteArray json = writeReadableParameters(kind, block.data(), kServo);
            const ReadableResult back = readReadableParameters(json, kind, nullptr);
            ASSERT_TRUE(back.ok) << kind << " byte " << value << ": " << back.message.toStdString();
            ASSERT_EQ(back.block, block) << kind << " byte " << value << "\n" << json.toStdString();

            // Without raw, the numbers alone carry the levels onto a block that holds others:
            // powers from the editor's lowest (byte 74, 29.0 %), times within the editor's range.
            const std::uint8_t time = std::uint8_t(kind == kKind850 ? value % 103 : value % 255);
            for (std::size_t i = 0; i < 6; i += 2) {
                // Byte 73 is written as 28.63 %, below the 29.0 minimum, so powers are raised to
                // 74 when raw is absent.
                block[first + i] = std::max<std::uint8_t>(b, 74);
                block[first + i + 1] = time;
            }
            QJsonObject doc = QJsonDocument::fromJson(writeReadableParameters(kind, block.data(), kServo)).object();
            // Without raw, only the level numbers can change the level bytes.
            doc.remove("raw");
            Block other = block;
            // Flipping the low bit of every level byte makes each one differ from the target, so
            // each must be rebuilt from its number.
            for (std::size_t i = 0; i < 6; ++i) other[first + i] ^= 0x01;
            const ReadableResult onOther = readReadableParameters(QJsonDocument(doc).toJson(), kind, other.data());
            ASSERT_TRUE(onOther.ok) << kind << " byte " << value << ": " << onOther.message.toStdString();
            ASSERT_EQ(onOther.block, block) << kind << " byte " << value;
        }
    }
}

TEST(ReadableParameters, NumbersAreAsciiWithTheWindowsDecimalWhereItSuffices)
{
    // German uses a decimal comma, so this checks that both the writer and the reader's messages
    // keep '.' whatever the default locale is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Block b = typical850();
    const QByteArray json = writeReadableParameters(kKind850, b.data(), kServo);
    const ReadableResult refused = readReadableParameters(document(kKind850, R"({ "pwm_power_percent": 10.5 })"), kKind850, b.data());
    // Restored before any expectation runs, so a failing check cannot leave the locale set for
    // later tests.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(json.contains("\"pwm_power_percent\": 90.2,")) << json.toStdString();
    // Whole values keep one decimal, as in 5.0 and 40.0.
    EXPECT_TRUE(json.contains("{ \"time_s\": 5.0, \"pwm_power_percent\": 40.0 }")) << json.toStdString();
    // 10.5 lies below the kind-850 minimum of 39.2 %.
    EXPECT_EQ(refused.message, "pwm_power_percent: 10.5 is outside 39.2..100.0");
}

TEST(ReadableParameters, APartialFileChangesOnlyItsKeysBytes)
{
    // Each case reads a document holding only some keys onto a base block and lists the offsets
    // expected to change, in ascending order.
    const struct {
        const char* name;
        std::int32_t kind;
        Block base;
        QByteArray parameters;
        std::vector<std::size_t> changed;
    } cases[] = {
        {"850 travel", kKind850, typical850(), R"({ "travel_range": 140 })", {4, 5}},
        {"850 travel, unusual bytes", kKind850, unusual850(), R"({ "travel_range": 140 })", {4, 5}},
        {"850 neutral", kKind850, unusual850(), R"({ "servo_neutral": -5 })", {6}},
        {"850 sensitivity", kKind850, typical850(), R"({ "sensitivity": "Low" })", {12}},
        {"850 damping", kKind850, unusual850(), R"({ "damping_factor": 300 })", {10, 11, 39, 40, 41, 42, 43, 44}},
        {"850 power", kKind850, typical850(), R"({ "pwm_power_percent": 50 })", {15, 17, 18, 19}},
        {"850 inversion", kKind850, typical850(), R"({ "inversion": true })", {37}},
        {"850 one level", kKind850, typical850(), R"({ "overload_protection": { "levels": [ {}, { "time_s": 3.0 } ] } })", {56}},
        {"850 same values", kKind850, unusual850(), R"({ "travel_range": 0, "servo_neutral": -128, "damping_factor": 700 })", {}},
        {"850 values the window shows", kKind850, unusual850(),
         R"({ "travel_range": 1, "servo_neutral": -127, "damping_factor": 600 })", {4, 5, 6, 10, 11, 40, 41, 42, 43, 44}},
        {"855 power", kKind855, typical855(), R"({ "pwm_power_percent": 100 })", {18}},
        {"855 ProPTL", kKind855, typical855(), R"({ "proptl_s": 0.3 })", {54}},
        {"438 travel", kKind438, typical438(), R"({ "travel_range": 140 })", {8, 9}},
        {"438 soft start", kKind438, typical438(), R"({ "soft_start": false })", {10}},
    };
    for (const auto& c : cases) {
        // The base comes from typical850 or unusual850, so no raw is present and every byte
        // outside the listed offsets must be the base's own.
        const ReadableResult r = readReadableParameters(document(c.kind, c.parameters), c.kind, c.base.data());
        ASSERT_TRUE(r.ok) << c.name << ": " << r.message.toStdString();
        // For damping, offsets 10 and 11 hold the main word and offsets 39 to 44 the tuning sets'
        // words. A value of 300 (0x012C) differs in both bytes from 200 and from 700.
        EXPECT_EQ(differences(c.base, r.block), c.changed) << c.name;
    }
    const ReadableResult travel = readReadableParameters(document(kKind850, R"({ "travel_range": 140 })"), kKind850,
                                                         typical850().data());
    // Travel 140 replaces both copies.
    EXPECT_EQ(travel.block[block850::Travel], 140);
    EXPECT_EQ(travel.block[block850::TravelCopy], 140);
}

// The editor's ranges limit what a user types, not what a servo holds: the numbers the format
// writes for bytes outside them are taken back as those bytes.
TEST(ReadableParameters, ValuesBeyondTheEditorsRangesThatAServoHoldsAreTaken)
{
    // Each case lists the (offset, byte) pairs the read must write. Every other byte must match
    // the base.
    const struct {
        std::int32_t kind;
        QByteArray parameters;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    } cases[] = {
        {kKind850, R"({ "overload_protection": { "levels": [ {}, {}, { "pwm_power_percent": 28.63 } ] } })", {{57, 73}}},
        {kKind850, R"({ "overload_protection": { "levels": [ { "pwm_power_percent": 0.0 } ] } })", {{53, 0}}},
        {kKind850, R"({ "overload_protection": { "levels": [ { "time_s": 26.01 } ] } })", {{54, 255}}},
        {kKind850, R"({ "travel_range": 0 })", {{4, 0}, {5, 0}}},
        {kKind850, R"({ "servo_neutral": -128 })", {{6, 0}}},
        {kKind850, R"({ "damping_factor": 20 })", {{10, 0}, {11, 20}, {39, 0}, {40, 20}, {41, 0}, {42, 20}, {43, 0}, {44, 20}}},
        {kKind850, R"({ "damping_factor": 65535 })", {{10, 255}, {11, 255}, {39, 255}, {40, 255}, {41, 255}, {42, 255}, {43, 255}, {44, 255}}},
        {kKind850, R"({ "pwm_power_percent": 0.0 })", {{15, 236}, {17, 0}, {18, 0}, {19, 0}}},
        {kKind850, R"({ "pwm_power_percent": 38.8 })", {{15, 79}, {17, 99}, {18, 99}, {19, 99}}},
        {kKind855, R"({ "pwm_power_percent": 0.4 })", {{18, 1}}},
        {kKind438, R"({ "travel_range": 0 })", {{8, 0}, {9, 0}}},
        {kKind438, R"({ "damping_factor": 200 })", {{1, 200}}},
        {kKind438, R"({ "pwm_power_percent": 19.6 })", {{6, 50}}},
        {kKind438, R"({ "overload_protection": { "levels": [ {}, { "pwm_power_percent": 1.2 } ] } })", {{14, 3}}},
    };
    for (const auto& c : cases) {
        // Kind 855 and kind 438 use their own typical blocks as base, since their offsets differ
        // from kind 850's.
        const Block base = c.kind == kKind850 ? typical850() : c.kind == kKind855 ? typical855() : typical438();
        const ReadableResult r = readReadableParameters(document(c.kind, c.parameters), c.kind, base.data());
        ASSERT_TRUE(r.ok) << c.parameters.toStdString() << ": " << r.message.toStdString();
        Block expected = base;
        // For example, pwm_power_percent 0.0 writes 0 into sets 0 to 2 and 0 - 20 into set 3,
        // which wraps to byte 236. Level time 26.01 s gives byte 255, since 255 / 9.804 = 26.01.
        for (auto [offset, value] : c.bytes) expected[offset] = value;
        EXPECT_EQ(differences(expected, r.block), std::vector<std::size_t>{}) << c.parameters.toStdString();
    }
}

TEST(ReadableParameters, RawTakesThePlaceOfTheServosBytes)
{
    // raw comes from one block and the servo holds another, so this shows whether raw or the
    // servo's bytes form the base.
    const Block file = typical850();
    const Block servo = unusual850();
    const QByteArray json = document(kKind850, R"({ "travel_range": 140 })",
                                     ", \"raw\": \"" + QByteArray(reinterpret_cast<const char*>(file.data()), kBlockLength).toHex() + "\"");
    const ReadableResult r = readReadableParameters(json, kKind850, servo.data());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Only the travel bytes differ from the file's raw, so none of the servo's bytes survive.
    EXPECT_EQ(differences(file, r.block), (std::vector<std::size_t>{4, 5}));

    // With no servo known, the file's kind is taken.
    const ReadableResult any = readReadableParameters(json, kKindNone, nullptr);
    ASSERT_TRUE(any.ok) << any.message.toStdString();
    EXPECT_EQ(any.kind, kKind850);
    EXPECT_EQ(any.block, r.block);
}

// The option rules rescale the travel range and let one input mode block the other; the file's
// values are what the block receives, whatever order the file lists them in.
TEST(ReadableParameters, FileValuesWinOverTheEditorsRules)
{
    // Builds a kind-850 block whose option byte holds only the given flags, dropping typical850's
    // other option bits, with both travel copies set to travel.
    auto withFlags = [](std::uint8_t flags, std::uint8_t travel) {
        Block b = typical850();
        b[block850::OptionFlags] = flags;
        b[block850::Travel] = b[block850::TravelCopy] = travel;
        return b;
    };
    // Each case gives the expected option byte, upper pulse word and travel after reading. Upper
    // 15312 means neither input mode is set, 6431 narrow band and 2878 the SSR mode.
    const struct {
        const char* name;
        Block base;
        QByteArray parameters;
        std::uint8_t flags;
        std::uint16_t pulseUpper;
        std::uint8_t travel;
    } cases[] = {
        {"narrow band on, travel kept", withFlags(0, 100), R"({ "narrow_band": true })", option850::NarrowBand, 6431, 100},
        {"narrow band on with travel", withFlags(0, 100), R"({ "narrow_band": true, "travel_range": 90 })",
         option850::NarrowBand, 6431, 90},
        {"narrow band off", withFlags(option850::NarrowBand, 100), R"({ "narrow_band": false })", 0, 15312, 100},
        {"SSR to narrow band", withFlags(option850::SanwaSsr, 40),
         R"({ "sanwa_ssr": false, "narrow_band": true, "travel_range": 40 })", option850::NarrowBand, 6431, 40},
        {"narrow band to SSR", withFlags(option850::NarrowBand, 50), R"({ "sanwa_ssr": true, "narrow_band": false })",
         option850::SanwaSsr, 2878, 50},
        {"SSR off with travel", withFlags(option850::SanwaSsr, 40), R"({ "travel_range": 255, "sanwa_ssr": false })", 0,
         15312, 255},
        // A block with both mode bits shows narrow band; switching that off clears both.
        {"both modes held, both off", withFlags(option850::NarrowBand | option850::SanwaSsr, 100),
         R"({ "narrow_band": false, "sanwa_ssr": false })", 0, 15312, 100},
    };
    for (const auto& c : cases) {
        // In the "SSR off with travel" case, travel_range is listed before sanwa_ssr and still
        // gives 255. This shows the file's travel is kept whatever order the keys come in.
        const ReadableResult r = readReadableParameters(document(kKind850, c.parameters), kKind850, c.base.data());
        ASSERT_TRUE(r.ok) << c.name << ": " << r.message.toStdString();
        EXPECT_EQ(r.block[block850::OptionFlags], c.flags) << c.name;
        EXPECT_EQ(ReadWord(&r.block[block850::PulseUpper]), c.pulseUpper) << c.name;
        EXPECT_EQ(r.block[block850::Travel], c.travel) << c.name;
        EXPECT_EQ(r.block[block850::TravelCopy], c.travel) << c.name;
    }
}

TEST(ReadableParameters, OverloadProtectionSwitchAndLevels)
{
    // Clearing the flags turns protection off, and the levels keep typical850's bytes.
    Block off = typical850();
    off[block850::OptionFlags] = 0;

    // Switching on writes the file's levels; levels not in the file keep their bytes.
    const ReadableResult on = readReadableParameters(
        document(kKind850, R"({ "overload_protection": { "enabled": true, "levels": [ { "pwm_power_percent": 100 } ] } })"),
        kKind850, off.data());
    ASSERT_TRUE(on.ok) << on.message.toStdString();
    // Only the option byte and the first level's power change. 100 % gives byte 255, and levels 2
    // and 3 keep their bytes.
    EXPECT_EQ(differences(off, on.block), (std::vector<std::size_t>{block850::OptionFlags, block850::Overload1Power}));
    EXPECT_EQ(on.block[block850::OptionFlags], option850::OverloadProtection);
    EXPECT_EQ(on.block[block850::Overload1Power], 255);

    // Switching off keeps the levels.
    const ReadableResult offAgain = readReadableParameters(
        document(kKind850, R"({ "overload_protection": { "enabled": false } })"), kKind850, typical850().data());
    ASSERT_TRUE(offAgain.ok);
    EXPECT_EQ(differences(typical850(), offAgain.block), std::vector<std::size_t>{block850::OptionFlags});

    // A whole setup with protection off, from a servo with other levels: its levels are a record
    // only, and the servo keeps its own.
    const ReadableResult recorded = readReadableParameters(
        document(kKind850, R"({ "overload_protection": { "enabled": false, "levels": [ { "time_s": 3 } ] } })"),
        kKind850, off.data());
    ASSERT_TRUE(recorded.ok) << recorded.message.toStdString();
    EXPECT_EQ(recorded.block, off);

    // Levels named without the switch, while the servo's protection is off, would not be written.
    const ReadableResult levelsOnly = readReadableParameters(
        document(kKind850, R"({ "overload_protection": { "levels": [ { "time_s": 3 } ] } })"), kKind850, off.data());
    // Levels given without the switch are refused rather than dropped. The message names the key
    // path and the editor's label.
    EXPECT_EQ(levelsOnly.message, "overload_protection.levels.0.time_s (Level 1 Time): 3 is not written while overload protection is off");
}

TEST(ReadableParameters, RefusedFilesNameTheKey)
{
    const Block base = typical850();
    // 22 bytes of 0x01 give 44 hex digits, the length the kind-438 raw check asks for. Some 438
    // cases carry it so that their check reaches the value.
    const QByteArray raw438 = QByteArray(22, '\x01').toHex();
    // Each case gives the document, the servo's kind and the exact message expected, checked by
    // plain string comparison.
    const struct {
        QByteArray json;
        std::int32_t servoKind;
        const char* message;
    } cases[] = {
        {"travel_range: 140", kKind850, "not a JSON document: illegal value at line 1, column 2"},
        // Lines and columns as an editor counts them: from 1, a character of several bytes as one.
        {"{ \"format\": \"servo-parameters\",\n  \"version\": 1,,\n}", kKind850,
         "not a JSON document: unterminated object at line 2, column 17"},
        {"{ \"format\": \"servo-parameters\",\n  \"servo\": { \"name\": \"\xc3\xa9\xc3\xa9\" } \"kind\": 850 }", kKind850,
         "not a JSON document: unterminated object at line 2, column 30"},
        // A key given twice would say two things at once; the parser would keep the last.
        {document(kKind850, R"({ "travel_range": 140, "travel_range": 150 })"), kKind850,
         "parameters.travel_range: given twice"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ {}, { "time_s": 1, "time_s": 2 } ] } })"),
         kKind850, "parameters.overload_protection.levels.1.time_s: given twice"},
        {document(kKind850, R"({ "travel_range": 140, "travel\u005frange": 150 })"), kKind850,
         "parameters.travel_range: given twice"},
        {document(kKind850, "{}", R"(, "kind": 850)"), kKind850, "kind: given twice"},
        // The format nests: a dotted name is a second spelling of a key.
        {document(kKind850, R"({ "overload_protection.enabled": false })"), kKind850,
         R"(overload_protection.enabled: a name with dots; write it nested, as "overload_protection": { "enabled": ... })"},
        {document(kKind850, R"({ "overload_protection": { "levels.0": {} } })"), kKind850,
         R"(overload_protection.levels.0: a name with dots; write it nested, as "levels": { "0": ... })"},
        {"[1, 2]", kKind850, "not a servo-parameters document: expected a JSON object"},
        {R"({ "format": "servo-settings", "version": 1, "kind": 850 })", kKind850,
         R"(format: expected "servo-parameters", found "servo-settings")"},
        {R"({ "version": 1, "kind": 850 })", kKind850, R"(format: expected "servo-parameters", found nothing)"},
        {R"({ "format": "servo-parameters", "kind": 850 })", kKind850, "version: missing"},
        {R"({ "format": "servo-parameters", "version": 2, "kind": 850 })", kKind850,
         "version: 2 is not known to this tool, which reads version 1"},
        {R"({ "format": "servo-parameters", "version": "1", "kind": 850 })", kKind850,
         R"(version: expected a number, found "1")"},
        {document(kKind855, "{}"), kKind850, "kind: the file is for kind 855, the servo is kind 850"},
        {document(kKind760, "{}"), kKindNone, "kind: expected 850, 855 or 438, found 760"},
        {R"({ "format": "servo-parameters", "version": 1 })", kKind850, "kind: expected 850, 855 or 438, found nothing"},
        {document(kKind850, "{}", R"(, "colour": "red")"), kKind850, "colour: unknown key"},
        {document(kKind850, "{}", R"(, "servo": { "serial": "1" })"), kKind850, "servo.serial: unknown key"},
        {document(kKind850, "{}", R"(, "servo": { "name": 850 })"), kKind850, "servo.name: expected a string, found 850"},
        {document(kKind850, "[]"), kKind850, "parameters: expected an object, found an array"},
        {document(kKind850, R"({ "travel": 140 })"), kKind850, "travel: unknown key for kind 850"},
        {document(kKind438, R"({ "servo_neutral": 0 })"), kKind438, "servo_neutral: unknown key for kind 438"},
        {document(kKind438, R"({ "overload_protection": { "enabled": true } })"), kKind438,
         "overload_protection.enabled: unknown key for kind 438"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ {}, {}, {}, {} ] } })"), kKind850,
         "overload_protection.levels.3: unknown key for kind 850"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "time": 1 } ] } })"), kKind850,
         "overload_protection.levels.0.time: unknown key for kind 850"},
        {document(kKind850, R"({ "travel_range": "140" })"), kKind850,
         R"(travel_range: expected a number, found "140")"},
        {document(kKind850, R"({ "travel_range": 140.5 })"), kKind850,
         "travel_range: expected a whole number, found 140.5"},
        {document(kKind850, R"({ "travel_range": { "value": 140 } })"), kKind850,
         "travel_range: expected a number, found an object"},
        {document(kKind850, R"({ "soft_start": 1 })"), kKind850, "soft_start: expected true or false, found 1"},
        {document(kKind850, R"({ "sensitivity": "Fast" })"), kKind850,
         R"(sensitivity: expected one of "Ultra High", "High", "Medium", "Low", found "Fast")"},
        {document(kKind438, R"({ "lose_ppm_protection": "Go Neutral Position" })", R"(, "raw": ")" + raw438 + "\""),
         kKind438, R"(lose_ppm_protection: expected one of "Release", "Keep Position", found "Go Neutral Position")"},
        {document(kKind850, R"({ "overload_protection": true })"), kKind850,
         "overload_protection: expected an object, found true"},
        {document(kKind850, R"({ "overload_protection": { "levels": { "0": {} } } })"), kKind850,
         "overload_protection.levels: expected an array, found an object"},
        {document(kKind850, R"({ "travel_range": 300 })"), kKind850, "travel_range: 300 is outside 1..255"},
        {document(kKind850, R"({ "travel_range": -1 })"), kKind850, "travel_range: -1 is outside 1..255"},
        {document(kKind850, R"({ "servo_neutral": -129 })"), kKind850, "servo_neutral: -129 is outside -127..127"},
        {document(kKind850, R"({ "servo_neutral": 128 })"), kKind850, "servo_neutral: 128 is outside -127..127"},
        {document(kKind850, R"({ "damping_factor": 65536 })"), kKind850, "damping_factor: 65536 is outside 50..600"},
        {document(kKind850, R"({ "pwm_power_percent": 39.1 })"), kKind850, "pwm_power_percent: 39.1 is outside 39.2..100.0"},
        {document(kKind438, R"({ "travel_range": 256 })", R"(, "raw": ")" + raw438 + "\""), kKind438,
         "travel_range: 256 is outside 130..255"},
        {document(kKind438, R"({ "damping_factor": 256 })", R"(, "raw": ")" + raw438 + "\""), kKind438,
         "damping_factor: 256 is outside 5..100"},
        {document(kKind855, R"({ "pwm_power_percent": 0.5 })"), kKind855, "pwm_power_percent: 0.5 is outside 0.8..100.0"},
        {document(kKind855, R"({ "proptl_s": 25.6 })"), kKind855, "proptl_s: 25.6 is outside 0.0..25.5"},
        // Between the range and 28.63, the text of byte 73; no byte is written as 28.64 or 28.6.
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "pwm_power_percent": 28.64 } ] } })"), kKind850,
         "overload_protection.levels.0.pwm_power_percent (Level 1 PWM): 28.64 is outside 29.0..100.0"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "pwm_power_percent": 28.6 } ] } })"), kKind850,
         "overload_protection.levels.0.pwm_power_percent (Level 1 PWM): 28.6 is outside 29.0..100.0"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "pwm_power_percent": -1 } ] } })"), kKind850,
         "overload_protection.levels.0.pwm_power_percent (Level 1 PWM): -1 is outside 29.0..100.0"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "pwm_power_percent": 100.1 } ] } })"), kKind850,
         "overload_protection.levels.0.pwm_power_percent (Level 1 PWM): 100.1 is outside 29.0..100.0"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "time_s": 11 } ] } })"), kKind850,
         "overload_protection.levels.0.time_s (Level 1 Time): 11 is outside 0.0..10.5"},
        {document(kKind850, R"({ "overload_protection": { "levels": [ { "time_s": 26.1 } ] } })"), kKind850,
         "overload_protection.levels.0.time_s (Level 1 Time): 26.1 is outside 0.0..10.5"},
        {document(kKind438, R"({ "overload_protection": { "levels": [ { "time_s": 19.7 } ] } })",
                  R"(, "raw": ")" + raw438 + "\""),
         kKind438, "overload_protection.levels.0.time_s (Level 1 Time): 19.7 is outside 0.0..19.6"},
        {document(kKind850, R"({ "narrow_band": true, "sanwa_ssr": true })"), kKind850,
         "sanwa_ssr: true does not go together with the other values"},
        {document(kKind850, "{}", R"(, "raw": "00ff")"), kKind850, "raw: expected 190 hex digits (95 bytes)"},
        {document(kKind438, "{}", R"(, "raw": ")" + QByteArray(44, 'g') + "\""), kKind438,
         "raw: expected 44 hex digits (22 bytes)"},
        {document(kKind438, "{}", R"(, "raw": 5)"), kKind438, "raw: expected a string of hex digits, found 5"},
    };
    for (const auto& c : cases) {
        // The kind-850 base is passed for every case, including the kind-438 ones.
        const ReadableResult r = readReadableParameters(c.json, c.servoKind, base.data());
        EXPECT_FALSE(r.ok) << c.json.toStdString();
        EXPECT_EQ(r.message.toStdString(), c.message) << c.json.toStdString();
        // A refused read returns a default WorkingBlock, so no partly applied bytes reach the
        // caller.
        EXPECT_EQ(r.block, WorkingBlock{}) << c.json.toStdString();
    }
    // Values with neither raw nor servo bytes have nothing to be applied to, so the read is
    // refused.
    const ReadableResult noBytes = readReadableParameters(document(kKind850, R"({ "travel_range": 140 })"), kKind850, nullptr);
    EXPECT_EQ(noBytes.message, "raw: missing, and there are no servo bytes to apply the parameters to");
}

}  // namespace
