// servo-cli moving a file from one simulated servo to another, and reading back what it wrote.
// The simulator's memory (the --simulate-state file) and its seeded servos are the oracle.

#include "CliRunner.h"

#include "sim/SimulatedServo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kTravel850 = 4;

QStringList simulated(int kind, std::uint64_t seed, const QString& state)
{
    return {QStringLiteral("--simulate"), QString::number(kind), QStringLiteral("--simulate-seed"),
            QString::number(seed), QStringLiteral("--simulate-state"), state};
}

// The record at `address` as the state file `state` (in the runner's folder) keeps it.
Bytes stateRecord(const CliRunner& cli, const QString& state, std::uint16_t address)
{
    const QByteArray prefix = "memory " + QByteArray::number(address, 16).rightJustified(4, '0') + ' ';
    for (const QByteArray& line : cli.read(state).split('\n'))
        if (line.startsWith(prefix)) {
            const QByteArray bytes = QByteArray::fromHex(line.mid(prefix.size()));
            return Bytes(bytes.begin(), bytes.end());
        }
    ADD_FAILURE() << "no record at " << address << " in " << state.toStdString();
    return {};
}

// Name (64-71) and production date (48-50) of a kind-850 block.
Bytes identity850(const Bytes& block)
{
    if (block.size() < 72) return {};
    Bytes identity(block.begin() + 64, block.begin() + 72);
    identity.insert(identity.end(), block.begin() + 48, block.begin() + 51);
    return identity;
}

Bytes seededIdentity850(std::uint64_t seed)
{
    return identity850(*SimulatedServo(*factoryImage(850), seed).read(0, 95));
}

// The blocks the traced run wrote, one per write, from its memory-write requests.
std::vector<Bytes> writtenBlocks(const CliRunner& cli, const QString& trace)
{
    std::vector<Bytes> blocks;
    for (const QByteArray& line : cli.read(trace).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || fields[1] != "out") continue;
        const QByteArray report = QByteArray::fromHex(fields[2]);
        if (report.size() < 5 || std::uint8_t(report[1]) != 0xCB) continue;
        const int address = std::uint8_t(report[2]) << 8 | std::uint8_t(report[3]);
        if (address == 0) blocks.emplace_back();
        if (blocks.empty()) continue;
        blocks.back().resize(std::size_t(address));
        blocks.back().insert(blocks.back().end(), report.begin() + 5, report.begin() + 5 + std::uint8_t(report[4]));
    }
    return blocks;
}

// The .json of the servo of seed 1, with its travel range set to `travel`.
void readAndEditTravel(const CliRunner& cli, int travel)
{
    const auto read = cli.run(QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("A.json")} +
                              simulated(850, 1, QStringLiteral("A-state.txt")));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    QJsonObject document = QJsonDocument::fromJson(cli.read(QStringLiteral("A.json"))).object();
    QJsonObject parameters = document[QStringLiteral("parameters")].toObject();
    ASSERT_NE(parameters[QStringLiteral("travel_range")].toInt(), travel);
    parameters[QStringLiteral("travel_range")] = travel;
    document[QStringLiteral("parameters")] = parameters;
    cli.write(QStringLiteral("A.json"), QJsonDocument(document).toJson());
}

TEST(WriteOntoAnotherServo, KeepsItsNameAndDateAndTakesTheEditedValue)
{
    const CliRunner cli;
    readAndEditTravel(cli, 201);
    const QString state = QStringLiteral("B-state.txt");
    const auto write = cli.run(QStringList{QStringLiteral("write"), QStringLiteral("A.json")} + simulated(850, 2, state));
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();

    const Bytes block = stateRecord(cli, state, 0x0000);
    ASSERT_NE(seededIdentity850(1), seededIdentity850(2));
    EXPECT_EQ(identity850(block), seededIdentity850(2));
    ASSERT_GT(block.size(), kTravel850);
    EXPECT_EQ(block[kTravel850], 201);
}

TEST(WriteOntoAnotherServo, EachServoOfABatchKeepsItsOwnName)
{
    const CliRunner cli;
    readAndEditTravel(cli, 201);
    const QString state = QStringLiteral("B-state.txt");
    const auto batch = cli.run(QStringList{QStringLiteral("write"), QStringLiteral("A.json"), QStringLiteral("--each"),
                                           QStringLiteral("--count"), QStringLiteral("2"),
                                           QStringLiteral("--simulate-servos"), QStringLiteral("2"),
                                           QStringLiteral("--trace"),
                                           QStringLiteral("trace.txt")} +
                               simulated(850, 2, state));
    EXPECT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    // The bench's second servo has the seed after the first's; each was sent its own identity.
    const std::vector<Bytes> written = writtenBlocks(cli, QStringLiteral("trace.txt"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(identity850(written[0]), seededIdentity850(2));
    EXPECT_EQ(identity850(written[1]), seededIdentity850(3));
    for (const Bytes& block : written) EXPECT_EQ(block.at(kTravel850), 201);
    // It leaves the last one on the adapter.
    const Bytes block = stateRecord(cli, state, 0x0000);
    EXPECT_EQ(identity850(block), seededIdentity850(3));
    ASSERT_GT(block.size(), kTravel850);
    EXPECT_EQ(block[kTravel850], 201);
}

}  // namespace
