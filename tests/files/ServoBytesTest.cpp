// What the window keeps of the servo's bytes as last read: a .json Save puts them in `raw`, an
// Open of a .json applies onto them, and Default whose read-back fails forgets them. The
// simulator's memory is the oracle.

#include "FilesRig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kRecord438 = 0x55A7;

std::uint16_t imageAddress(std::int32_t kind)
{
    return kind == 438 ? kRecord438 : 0x0000;
}

std::size_t imageLength(std::int32_t kind)
{
    return kind == 438 ? 22 : 95;
}

// Takes the servo off the adapter and puts it back, as a person would, so that the poll's attach
// reads what it holds now.
void reattach(ServoRig& rig)
{
    SimulatedServo& servo = *rig.adapter->servo();
    const std::vector<MemoryRecord> records = servo.records();
    const std::int32_t kind = servo.kind();
    const std::uint64_t seed = servo.seed();
    rig.adapter->setServo(0);
    rig.poll.tmr1Timer();
    ASSERT_FALSE(rig.session.state.ServoPresent);
    rig.adapter->setServo(kind, seed);
    for (const MemoryRecord& record : records) ASSERT_TRUE(rig.adapter->servo()->poke(record.address, record.bytes));
    for (int i = 0; i < 2 && !rig.session.state.ServoPresent; ++i) rig.poll.tmr1Timer();
    ASSERT_TRUE(rig.session.state.ServoPresent);
    rig.clearRecords();
}

enum class Source { Attach, Read };

// Settings unlike the factory's on a servo of its own: levels, travel range and PWM power.
void pokeSettings(ServoRig& rig, std::int32_t kind)
{
    SimulatedServo& servo = *rig.adapter->servo();
    if (kind == 438) {
        ASSERT_TRUE(servo.poke(kRecord438 + 9, Bytes{201}));
        ASSERT_TRUE(servo.poke(kRecord438 + 12, Bytes{210, 40, 170, 90, 120, 200}));
    } else {
        ASSERT_TRUE(servo.poke(18, Bytes{201}));
        ASSERT_TRUE(servo.poke(53, Bytes{210, 40, 170, 90, 120, 100}));
    }
}

void bringBytesIn(FilesRig& rig, std::int32_t kind, Source source)
{
    pokeSettings(rig, kind);
    if (source == Source::Attach)
        reattach(rig);
    else
        ASSERT_TRUE(rig.commands.readParameters().ok());
}

TEST(SaveAsJson, RawHoldsTheServosBytesAsLastRead)
{
    for (std::int32_t kind : {850, 855, 438}) {
        for (Source source : {Source::Attach, Source::Read}) {
            SCOPED_TRACE(testing::Message() << kind << (source == Source::Attach ? " after attach" : " after Read"));
            FilesRig rig(SimulatedAdapterConfig{.servoKind = kind, .servoSeed = 5});
            bringBytesIn(rig, kind, source);
            rig.dialogs.answers = {rig.path("saved.json")};
            rig.files.saveFile();

            const QJsonObject document = QJsonDocument::fromJson(rig.readFile("saved.json")).object();
            const QByteArray raw = QByteArray::fromHex(document["raw"].toString().toLatin1());
            const Bytes servo = rig.servoBytes(imageAddress(kind), imageLength(kind));
            EXPECT_EQ(Bytes(raw.begin(), raw.end()), servo);
            EXPECT_NE(servo, Bytes(servo.size(), 0));
        }
    }
}

TEST(OpenJson, APartialFileAppliesOntoTheServosBytes)
{
    const QByteArray enableProtection = R"({"format": "servo-parameters", "version": 1, "kind": 850,
        "parameters": {"overload_protection": {"enabled": true}}})";
    for (Source source : {Source::Attach, Source::Read}) {
        SCOPED_TRACE(source == Source::Attach ? "after attach" : "after Read");
        FilesRig rig(SimulatedAdapterConfig{.servoKind = 850, .servoSeed = 5});
        SimulatedServo& servo = *rig.adapter->servo();
        ASSERT_TRUE(servo.poke(37, Bytes{static_cast<std::uint8_t>(rig.servoBytes(37, 1)[0] & ~0x80)}));
        bringBytesIn(rig, 850, source);
        const Bytes levels{210, 40, 170, 90, 120, 100};
        ASSERT_EQ(rig.servoBytes(53, 6), levels);

        rig.dialogs.answers = {rig.writeFile("protect.json", enableProtection)};
        rig.files.openFile();
        ASSERT_TRUE(rig.commands.writeEditor().ok()) << rig.log().join("\n").toStdString();

        EXPECT_EQ(rig.servoBytes(53, 6), levels);
        EXPECT_TRUE(rig.servoBytes(37, 1)[0] & 0x80);
        EXPECT_EQ(rig.servoBytes(18, 1), Bytes{201});
    }
}

// Default on a servo whose settings are not the factory's, its read-back failing at report n.
class DefaultReadBackFails : public testing::TestWithParam<Fault> {};

TEST_P(DefaultReadBackFails, WriteRefusesUntilARead)
{
    // How many reports a read-back takes, on a twin that answers them all.
    FilesRig twin(SimulatedAdapterConfig{.servoKind = 850, .servoSeed = 3});
    ASSERT_TRUE(twin.commands.restoreDefaults().ok());
    const std::size_t readBack = twin.requests().size() - 1;
    ASSERT_GE(readBack, 2u);
    const Bytes factory = *SimulatedServo(*factoryImage(850), 3).read(0, 95);

    for (std::size_t n = 1; n <= readBack; ++n) {
        SCOPED_TRACE(testing::Message() << "read-back report " << n);
        FilesRig rig(SimulatedAdapterConfig{.servoKind = 850, .servoSeed = 3});
        ASSERT_TRUE(rig.adapter->servo()->poke(4, Bytes{77, 77}));
        ASSERT_TRUE(rig.adapter->servo()->poke(53, Bytes{210, 40, 170, 90, 120, 100}));
        ASSERT_TRUE(rig.commands.readParameters().ok());
        rig.clearRecords();
        rig.adapter->injectFault(GetParam(), 1 + n);  // the first report is the Default itself
        EXPECT_TRUE(rig.commands.restoreDefaults().ok());
        ASSERT_EQ(rig.servoBytes(0, 95), factory);

        rig.clearRecords();
        // Without an answer to its version query the read-back forgets the servo, as Read does.
        EXPECT_EQ(rig.commands.writeEditor().outcome, n == 1 ? Outcome::NoServo : Outcome::ValuesUnknown);
        EXPECT_TRUE(rig.requests().empty());
        EXPECT_EQ(rig.servoBytes(0, 95), factory);

        ASSERT_TRUE(rig.commands.readParameters().ok());
        rig.editor.rztrAngle.setPosition(150);
        ASSERT_TRUE(rig.commands.writeEditor().ok());
        Bytes expected = factory;
        expected[4] = expected[5] = 150;
        const Bytes held = rig.servoBytes(0, 95);
        EXPECT_EQ(held, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DefaultReadBackFails, testing::Values(Fault::Refused, Fault::NoReply, Fault::ErrorByte),
                         [](const auto& info) {
                             return info.param == Fault::Refused   ? std::string("Refused")
                                    : info.param == Fault::NoReply ? std::string("NoReply")
                                                                   : std::string("ErrorByte");
                         });

// Default sends nothing where the kind or the servo's production date does not allow it.
TEST(DefaultGate, ClosedKindsAndEarlyServosSendNothing)
{
    const struct {
        std::int32_t kind;
        std::uint64_t seed;  // seeds 8k+7 are made before May 2020
    } cases[] = {{855, 3}, {438, 3}, {850, 7}, {850, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " seed " << c.seed);
        FilesRig rig(SimulatedAdapterConfig{.servoKind = c.kind, .servoSeed = c.seed});
        const Bytes before = rig.servoBytes(imageAddress(c.kind), imageLength(c.kind));
        EXPECT_EQ(rig.commands.restoreDefaults().outcome, Outcome::NotAllowed);
        EXPECT_TRUE(rig.requests().empty());
        EXPECT_EQ(rig.servoBytes(imageAddress(c.kind), imageLength(c.kind)), before);
    }
}

}  // namespace
