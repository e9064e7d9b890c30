/*
 * Runs the servo command-line program as a separate process through CliRunner and checks its exit
 * codes, standard output, standard error and the files it leaves. Most tests use a simulated
 * servo: the runner's simulated() calls pass a servo kind, 850 unless another is given, and
 * memory() returns the simulated servo's bytes so that a test can compare them before and after a
 * command. Runs within one test share the runner's folder, so a file written by one run, such as
 * travel.json or a saved .svo, is read by the next. The order of runs inside a test matters:
 * changes are made, then read back, diffed or undone by a later command. Each test gets a fresh
 * fixture.
 */
#include "CliRunner.h"

#include "firmware/fwpack/IntelHex.h"
#include "sim/SimulatedServo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <csignal>

#include <ostream>

// Google Test looks up a PrintTo overload for a value's type when it prints a failed assertion, so
// QString values appear as quoted text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A parameter document for a kind-850 servo that names only travel_range, set to 140. The tests
// expect the simulated servo to start at 128, so writing this file shows as "128 -> 140".
const QByteArray kPartialTravel =
    R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } })";

QStringList lines(const QByteArray& text)
{
    // Empty parts are dropped, so a trailing newline adds no empty last entry: "a\n\nb\n" gives
    // ["a", "b"].
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The name the program shows for the simulated servo of `seed`, from the simulator's bytes.
QString simulatedName(int kind, std::uint64_t seed)
{
    // The same image and seed the program is given with --simulate and --simulate-seed, so the
    // name read here is the one the program should report.
    const SimulatedServo servo(*factoryImage(kind), seed);
    // Kind 438 keeps its name at 0x55AA and the other kinds keep it at 64. Eight bytes are read.
    const auto bytes = *servo.read(kind == 438 ? 0x55AA : 64, 8);
    QString name;
    for (std::uint8_t byte : bytes) {
        // The name ends at the first zero byte, or after all eight bytes if there is none.
        if (byte == 0) break;
        // A '*' byte is shown as a space: stored bytes "SV*850HV" give the name "SV 850HV".
        name += QLatin1Char(byte == '*' ? ' ' : static_cast<char>(byte));
    }
    return name;
}

// Each test gets its own CliRunner, so files and simulated memory start fresh for every test.
class ServoCli : public ::testing::Test {
protected:
    CliRunner cli;
};

TEST_F(ServoCli, InfoTellsEachKindAndItsGateAsJson)
{
    // One row per kind, giving the name the program should report and the two gate flags the JSON
    // should carry.
    const struct {
        int kind;
        const char* name;
        bool defaultAllowed;
        bool upfAllowed;
    } cases[] = {{850, "SV 850HV", true, true}, {855, "SV855", false, true}, {438, "SV438", false, false}};
    for (const auto& c : cases) {
        const auto result = cli.run({QStringLiteral("info"), QStringLiteral("--json"), QStringLiteral("--simulate"),
                                     QString::number(c.kind)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QJsonObject info = parseJson(result.out);
        EXPECT_EQ(info[QStringLiteral("kind")].toInt(), c.kind);
        EXPECT_EQ(info[QStringLiteral("adapter")].toString(), QStringLiteral("Servo Adapter 1.2"));
        EXPECT_EQ(info[QStringLiteral("name")].toString(), QLatin1String(c.name)) << c.kind;
        EXPECT_EQ(info[QStringLiteral("default_allowed")].toBool(), c.defaultAllowed) << c.kind;
        EXPECT_EQ(info[QStringLiteral("upf_allowed")].toBool(), c.upfAllowed) << c.kind;
        EXPECT_TRUE(info[QStringLiteral("ok")].toBool());
        // The log goes to standard error with the window's texts; standard output is the document only.
        EXPECT_TRUE(result.err.contains("Adapter plug-in!\nServo plug-in!\n")) << result.err.toStdString();
    }
}

// A seed reaches the program as the servo's own identity: its name, and a date that decides the
// gates (seeds 8k+7 are made before May 2020).
TEST_F(ServoCli, SimulateSeedGivesAServoOfItsOwn)
{
    const struct {
        int kind;
        std::uint64_t seed;
        bool defaultAllowed;
        bool upfAllowed;
    } cases[] = {{850, 3, true, true}, {850, 7, false, false}, {855, 12, false, true}, {438, 1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " seed " << c.seed);
        const auto result = cli.run({QStringLiteral("info"), QStringLiteral("--json"), QStringLiteral("--simulate"),
                                     QString::number(c.kind), QStringLiteral("--simulate-seed"), QString::number(c.seed)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QJsonObject info = parseJson(result.out);
        EXPECT_EQ(info[QStringLiteral("name")].toString(), simulatedName(c.kind, c.seed));
        // The name changes with the seed. Without this check, a program that ignored the seed
        // could still pass when the seed happened to give the default name.
        EXPECT_NE(info[QStringLiteral("name")].toString(), simulatedName(c.kind, 0));
        EXPECT_EQ(info[QStringLiteral("default_allowed")].toBool(), c.defaultAllowed);
        EXPECT_EQ(info[QStringLiteral("upf_allowed")].toBool(), c.upfAllowed);
    }
}

TEST_F(ServoCli, ReadListsParametersByTheWindowsNamesAndUnits)
{
    const auto result = cli.simulated({QStringLiteral("read")});
    ASSERT_EQ(result.exitCode, 0);
    const QStringList out = lines(result.out);
    // Travel Range must come first, and it holds the simulator's starting 128 that the write tests
    // change.
    EXPECT_EQ(out.value(0), QStringLiteral("Travel Range 128"));
    EXPECT_TRUE(out.contains(QStringLiteral("PWM Power 90.2 %")));
    EXPECT_TRUE(out.contains(QStringLiteral("Lose PPM Protection Keep Position")));
    // The status text goes to standard error, so standard output holds only the parameter list.
    EXPECT_TRUE(result.err.endsWith("Success read parameter!\n"));
}

TEST_F(ServoCli, ReadToSvoSavesTheBlockSaveWrites)
{
    ASSERT_EQ(cli.simulated({QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.svo")}).exitCode, 0);
    const QByteArray saved = cli.read(QStringLiteral("x.svo"));
    // A .svo file is the raw parameter block of 95 bytes, not a readable listing.
    ASSERT_EQ(saved.size(), 95);
    // The file goes back through Open and Write without a change.
    const auto write = cli.simulated({QStringLiteral("write"), QStringLiteral("x.svo")});
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
    // The block read back must equal the servo's present bytes, so writing it finds nothing to
    // change.
    EXPECT_EQ(lines(write.out).value(0), QStringLiteral("No differences."));
}

TEST_F(ServoCli, ReadToJsonThenWriteChangesNoByte)
{
    for (int kind : {850, 855, 438}) {
        // The simulated servo's state persists across runs in the runner's folder, and the flash
        // test reads it from state.txt. Removing the file lets each kind start from its own fresh
        // servo instead of what the last kind left.
        QFile::remove(cli.path(QStringLiteral("state.txt")));
        ASSERT_EQ(cli.simulated({QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.json")}, kind).exitCode, 0);
        const QByteArray before = cli.memory();
        // memory() must have something to compare after a run, or the equality check further down
        // would pass trivially.
        ASSERT_FALSE(before.isEmpty());
        const auto write = cli.simulated({QStringLiteral("write"), QStringLiteral("x.json"), QStringLiteral("--json")}, kind);
        ASSERT_EQ(write.exitCode, 0) << kind << write.err.toStdString();
        const QJsonObject document = parseJson(write.out);
        EXPECT_TRUE(document[QStringLiteral("changes")].toArray().isEmpty()) << kind;
        // The servo holds the file's values already: nothing is sent.
        EXPECT_FALSE(document[QStringLiteral("written")].toBool()) << kind;
        // Even an unchanged value written again would count as a change here. The bytes must be
        // identical.
        EXPECT_EQ(cli.memory(), before) << kind;
    }
}

TEST_F(ServoCli, PartialJsonChangesOnlyItsKey)
{
    const QStringList before = lines(cli.simulated({QStringLiteral("read")}).out);
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    const auto write = cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    // Only the named key is listed as a change. The second line confirms the write was read back
    // and matched.
    EXPECT_EQ(lines(write.out), QStringList({QStringLiteral("Travel Range: 128 -> 140"), QStringLiteral("Written and verified.")}));

    QStringList after = lines(cli.simulated({QStringLiteral("read")}).out);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.takeFirst(), QStringLiteral("Travel Range 140"));
    // Apart from the first line, the full listing after the write equals the one before it, so no
    // other parameter moved.
    EXPECT_EQ(after, before.mid(1));
}

TEST_F(ServoCli, DryRunListsTheChangesAndWritesNothing)
{
    // An info run first gives the simulated servo a memory, so before holds the bytes a run leaves
    // behind.
    cli.simulated({QStringLiteral("info")});
    const QByteArray before = cli.memory();
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    const auto result = cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--dry-run"),
                                       QStringLiteral("--trace"), QStringLiteral("trace.txt")});
    ASSERT_EQ(result.exitCode, 0);
    // A dry run prints the same change line as a real write but not "Written and verified."
    EXPECT_EQ(lines(result.out), QStringList({QStringLiteral("Travel Range: 128 -> 140")}));
    EXPECT_EQ(cli.memory(), before);
    // Per its failure message, the test treats " out 04cb" in the trace as a memory write being
    // sent. A dry run may still talk to the servo, but it must never send that.
    EXPECT_FALSE(cli.read(QStringLiteral("trace.txt")).contains(" out 04cb")) << "a memory write was sent";
}

TEST_F(ServoCli, AServoThatIgnoresTheWriteIsAMismatch)
{
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    const auto result = cli.run({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--simulate"),
                                 QStringLiteral("850"), QStringLiteral("--simulate-ignore-writes"), QStringLiteral("--json")});
    // Exit code 4 is a verification mismatch: the write went out, but the value read back differs.
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_TRUE(result.err.contains("Travel Range: wrote 140, the servo holds 128\n")) << result.err.toStdString();
    const QJsonObject document = parseJson(result.out);
    // With --json, the document on standard output also carries the exit code and one entry for
    // each parameter that did not verify.
    EXPECT_EQ(document[QStringLiteral("exit_code")].toInt(), 4);
    EXPECT_EQ(document[QStringLiteral("mismatches")].toArray().size(), 1);
}

TEST_F(ServoCli, EachWritesServosAttachedOneAfterTheOther)
{
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    // --count 2 stops the batch after two servos, and --simulate-servos 2 makes the bench offer
    // exactly two.
    const auto result = cli.run({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--each"),
                                 QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--simulate"),
                                 QStringLiteral("850"), QStringLiteral("--simulate-servos"), QStringLiteral("2")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList out = lines(result.out);
    ASSERT_EQ(out.size(), 2);
    // The bench's second servo is another one, with a name of its own.
    for (int i = 0; i < out.size(); ++i) {
        const QString line = out[i];
        EXPECT_TRUE(line.startsWith(simulatedName(850, static_cast<std::uint64_t>(i)) + QStringLiteral("  ok  ")))
            << line.toStdString();
        // Each line ends with the time for that servo in seconds, with two decimals, e.g. "  ok
        // 1.23 s".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("  ok  \\d+\\.\\d\\d s$")).match(line).hasMatch()) << line.toStdString();
    }
    // If the two seeds gave the same name, the per-line name checks above could not tell the two
    // servos apart.
    ASSERT_NE(simulatedName(850, 0), simulatedName(850, 1));
    // The second servo was a fresh one: it was detected, written and verified after the first left.
    EXPECT_EQ(result.err.count("Servo plug-in!"), 2);
    // Only one removal is logged: the first servo leaves before the second arrives, and the batch
    // ends once the second is written.
    EXPECT_EQ(result.err.count("Servo remove!"), 1);
    EXPECT_EQ(result.err.count("Success write parameter!"), 2);
}

TEST_F(ServoCli, CtrlCEndsTheBatchBetweenServos)
{
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    // With 50 servos available the batch would run a long time, so only the interrupt can end it
    // within the test.
    const auto process = cli.start({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--each"),
                                    QStringLiteral("--simulate"), QStringLiteral("850"), QStringLiteral("--simulate-servos"),
                                    QStringLiteral("50")});
    QByteArray out;
    while (!out.contains('\n') && process->waitForReadyRead(30000)) out += process->readAllStandardOutput();
    ASSERT_TRUE(out.contains("SV 850HV  ok")) << out.toStdString();
    ::kill(static_cast<pid_t>(process->processId()), SIGINT);
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    // An interrupted batch still exits normally with code 0 after finishing the servo it is
    // working on.
    EXPECT_EQ(process->exitCode(), 0);
    out += process->readAllStandardOutput();
    const QByteArray err = process->readAllStandardError();
    // Every servo whose write began was finished and reported.
    const int reported = static_cast<int>(out.count("  ok  "));
    // Each "ok" line matches one success in the log, so no servo was left half-written and
    // unreported.
    EXPECT_EQ(static_cast<int>(err.count("Success write parameter!")), reported);
    // The closing summary counts exactly the servos that were reported.
    EXPECT_TRUE(err.endsWith(QStringLiteral("%1 servo(s) written.\n").arg(reported).toUtf8())) << err.toStdString();
}

TEST_F(ServoCli, FlashLeavesThePackedImageInTheServo)
{
    // SERVO_TEST_DATA must point at the test data folder. The same Intel HEX file is both packed
    // and used as the expected image.
    const QString hexPath = qEnvironmentVariable("SERVO_TEST_DATA") + QStringLiteral("/firmware/servo_image.hex");
    QProcess pack;
    // SERVO_FWPACK is a compile-time string naming the packer program. Model code 0850 matches the
    // simulated kind 850.
    pack.start(QStringLiteral(SERVO_FWPACK), {QStringLiteral("--code"), QStringLiteral("0850"), QStringLiteral("--name"),
                                             QStringLiteral("SV850HV"), hexPath, cli.path(QStringLiteral("fw.sfw"))});
    ASSERT_TRUE(pack.waitForFinished(60000));
    ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
    // The packer says what it wrote.
    const qint64 size = QFileInfo(cli.path(QStringLiteral("fw.sfw"))).size();
    // The byte count in the packer's message must equal the size of the file it wrote.
    EXPECT_EQ(pack.readAllStandardOutput(),
              QStringLiteral("Wrote %1 (%2 bytes): firmware for SV850HV, model code 0850.\n")
                  .arg(cli.path(QStringLiteral("fw.sfw")))
                  .arg(size)
                  .toUtf8());

    const auto result = cli.simulated({QStringLiteral("flash"), QStringLiteral("fw.sfw")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Not a terminal: one plain line per new percentage, then the end, at 100 %.
    EXPECT_TRUE(result.err.contains("Update....Don't Remove device!\n0%\n1%\n")) << result.err.toStdString();
    EXPECT_TRUE(result.err.endsWith("99%\n100%\nSuccess Update!\n"));

    QFile hexFile(hexPath);
    ASSERT_TRUE(hexFile.open(QIODevice::ReadOnly));
    const IntelHexResult expected = ReadIntelHex(hexFile.readAll().toStdString());
    ASSERT_TRUE(expected.error.empty());
    MemoryImage flashed;
    // The simulator records flashed data in state.txt as lines of the form "flash <start in hex>
    // <bytes in hex>". Any other line is skipped.
    for (const QByteArray& line : cli.read(QStringLiteral("state.txt")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3 || fields[0] != "flash") continue;
        const std::uint32_t start = fields[1].toUInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(fields[2]);
        // Each byte lands at start plus its offset: "flash 1000 aabb" puts 0xaa at 0x1000 and 0xbb
        // at 0x1001. A later line overwrites an earlier one at the same address.
        for (qsizetype i = 0; i < bytes.size(); ++i) flashed[start + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(bytes[i]);
    }
    // The rebuilt image must equal, address for address, what the HEX file describes.
    EXPECT_EQ(flashed, expected.image);
}

TEST_F(ServoCli, FlashOfAnotherModelsFirmwareIsAFileError)
{
    const QString hexPath = qEnvironmentVariable("SERVO_TEST_DATA") + QStringLiteral("/firmware/servo_image.hex");
    QProcess pack;
    // The pack is built for model code 0855 while the simulated servo is an 850.
    pack.start(QStringLiteral(SERVO_FWPACK), {QStringLiteral("--code"), QStringLiteral("0855"), QStringLiteral("--name"),
                                             QStringLiteral("SV855"), hexPath, cli.path(QStringLiteral("fw.sfw"))});
    ASSERT_TRUE(pack.waitForFinished(60000));
    const auto result = cli.simulated({QStringLiteral("flash"), QStringLiteral("fw.sfw")});
    // Exit code 3 marks a file error: the firmware is refused before anything is flashed.
    EXPECT_EQ(result.exitCode, 3);
    // The window's next step follows, naming what the file is for.
    EXPECT_TRUE(result.err.endsWith("Error 1030:Firmware is incorrect.\nThis firmware is for model code 0855, not for SV "
                                    "850HV: pick the file made for SV 850HV.\n"))
        << result.err.toStdString();
}

TEST_F(ServoCli, DiffNamesTheParametersThatDiffer)
{
    // a.json and a.svo both save the servo before travel_range is changed, so both hold 128.
    ASSERT_EQ(cli.simulated({QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("a.json")}).exitCode, 0);
    ASSERT_EQ(cli.simulated({QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("a.svo")}).exitCode, 0);
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    ASSERT_EQ(cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json")}).exitCode, 0);

    // The exit code tells whether they differ.
    const auto againstServo = cli.simulated({QStringLiteral("diff"), QStringLiteral("a.json")});
    // Exit code 5 means diff found differences. The file is shown first and the servo second.
    EXPECT_EQ(againstServo.exitCode, 5);
    EXPECT_EQ(lines(againstServo.out), QStringList({QStringLiteral("Travel Range: 128 (file), 140 (servo)")}));

    const auto files = cli.run({QStringLiteral("diff"), QStringLiteral("a.svo"), QStringLiteral("a.json")});
    // A .svo file and a .json file can be compared with each other, and the same parameters give
    // no differences.
    EXPECT_EQ(files.exitCode, 0);
    EXPECT_EQ(lines(files.out), QStringList({QStringLiteral("No differences.")}));

    // b.svo is read after the write, so it holds 140 where a.svo holds 128.
    ASSERT_EQ(cli.simulated({QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("b.svo")}).exitCode, 0);
    const auto json = cli.run({QStringLiteral("diff"), QStringLiteral("a.svo"), QStringLiteral("b.svo"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 5);
    const QJsonArray differences = parseJson(json.out)[QStringLiteral("differences")].toArray();
    ASSERT_EQ(differences.size(), 1);
    // Numbers as numbers, the unit in the key, as the readable format writes them.
    EXPECT_EQ(differences[0].toObject()[QStringLiteral("key")].toString(), QStringLiteral("travel_range"));
    // The values are JSON numbers, not strings with units.
    EXPECT_EQ(differences[0].toObject()[QStringLiteral("a")], QJsonValue(128));
    EXPECT_EQ(differences[0].toObject()[QStringLiteral("b")], QJsonValue(140));
}

TEST_F(ServoCli, DefaultKeepsTheWindowsGate)
{
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    ASSERT_EQ(cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json")}).exitCode, 0);
    const QByteArray written = cli.memory();

    // Asked first, as the window asks: with no terminal to answer on and no --yes, nothing changes.
    const auto unanswered = cli.simulated({QStringLiteral("default")});
    // Without a terminal or --yes, the question is answered "no" and the command exits with code
    // 1.
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_TRUE(unanswered.err.contains("Restore factory settings of SV 850HV? The servo's present settings are kept in "
                                        "a backup. [y/N] no"))
        << unanswered.err.toStdString();
    EXPECT_FALSE(unanswered.err.contains("Success to default!"));
    // The bytes are still the written ones, with 140, so nothing was restored.
    EXPECT_EQ(cli.memory(), written);

    const auto result = cli.simulated({QStringLiteral("default"), QStringLiteral("--yes")});
    EXPECT_EQ(result.exitCode, 0);
    // The restored parameters are read back, as the window shows them, and what changed is listed.
    EXPECT_TRUE(result.err.endsWith("Success to default!\nSuccess read parameter!\n"));
    // The restore is reported as a change from the written 140 back to the factory 128.
    EXPECT_EQ(lines(result.out), QStringList{QStringLiteral("Travel Range: 140 -> 128")});
    EXPECT_TRUE(lines(cli.simulated({QStringLiteral("read")}).out).contains(QStringLiteral("Travel Range 128")));

    // Kind 855 reports default_allowed false in the info test, so even with --yes it is refused
    // with exit code 1.
    const auto refused = cli.run({QStringLiteral("default"), QStringLiteral("--yes"), QStringLiteral("--simulate"), QStringLiteral("855")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(refused.err.contains("Success to default!"));
}

TEST_F(ServoCli, EngineeringFileRoundTrip)
{
    ASSERT_EQ(cli.simulated({QStringLiteral("dump-svc"), QStringLiteral("x.svc")}).exitCode, 0);
    // An engineering .svc dump is always 512 bytes here.
    EXPECT_EQ(QFileInfo(cli.path(QStringLiteral("x.svc"))).size(), 512);
    // before is taken after the dump, so it is the state that load-svc should bring back.
    const QByteArray before = cli.memory();
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    ASSERT_EQ(cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json")}).exitCode, 0);

    // --no-backup keeps this test's data folder free of backups. The backup test checks the backup
    // itself.
    const auto load = cli.simulated({QStringLiteral("load-svc"), QStringLiteral("x.svc"), QStringLiteral("--no-backup")});
    EXPECT_EQ(load.exitCode, 0) << load.err.toStdString();
    EXPECT_TRUE(load.err.endsWith("High Level Write Mode!\nSuccess write parameter!\n"));
    // The load puts back every byte, including the travel range that the write changed.
    EXPECT_EQ(cli.memory(), before);

    // A file of the right size with meaningless content is refused as a file error, exit code 3,
    // and leaves memory unchanged.
    cli.write(QStringLiteral("junk.svc"), QByteArray(512, 'x'));
    const auto junk = cli.simulated({QStringLiteral("load-svc"), QStringLiteral("junk.svc")});
    EXPECT_EQ(junk.exitCode, 3);
    EXPECT_EQ(cli.memory(), before);
}

// The simulated adapter is nobody else's: runs on it neither wait for one another nor for a real
// adapter's holder, and leave nothing in the runtime folder.
TEST_F(ServoCli, SimulatedRunsTakeNoLock)
{
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    // The batch keeps running and waits for further servos while a second program is started
    // below.
    const auto batch = cli.start({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--each"),
                                  QStringLiteral("--simulate"), QStringLiteral("850")});
    QByteArray out;
    while (!out.contains('\n') && batch->waitForReadyRead(30000)) out += batch->readAllStandardOutput();
    ASSERT_TRUE(out.contains("SV 850HV  ok")) << out.toStdString();

    // The second run uses another kind, 438, and must finish while the batch is still running.
    const auto result = cli.run({QStringLiteral("info"), QStringLiteral("--simulate"), QStringLiteral("438")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Neither the running batch nor the finished info run left any file, hidden or not, in the
    // runtime folder.
    EXPECT_TRUE(QDir(cli.runtimeDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    ::kill(static_cast<pid_t>(batch->processId()), SIGINT);
    ASSERT_TRUE(batch->waitForFinished(30000));
    // The batch exits with 0, as an interrupted batch does in the Ctrl-C test.
    EXPECT_EQ(batch->exitCode(), 0);
}

TEST_F(ServoCli, TraceHasOneLinePerReport)
{
    const auto result = cli.simulated({QStringLiteral("read"), QStringLiteral("--trace"), QStringLiteral("trace.txt")});
    ASSERT_EQ(result.exitCode, 0);
    const QStringList trace = lines(cli.read(QStringLiteral("trace.txt")));
    // Each line is a timestamp, a direction, and a 64-byte report written as 128 lowercase hex
    // digits.
    const QRegularExpression format(QStringLiteral("^(\\d+) (out|in) ([0-9a-f]{128})$"));
    qint64 previous = 0;
    int out = 0, in = 0;
    for (const QString& line : trace) {
        const auto match = format.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        // Timestamps never go backwards: each is at least the one before it.
        EXPECT_GE(match.captured(1).toLongLong(), previous);
        previous = match.captured(1).toLongLong();
        (match.captured(2) == QStringLiteral("out") ? out : in) += 1;
    }
    // Every request was answered: handshake, polls, identity and the Read's two chunks.
    EXPECT_EQ(out, in);
    EXPECT_GE(out, 8);
    // The expected first report is "04910000" followed by 120 digits whose first four are replaced
    // by "2000". That is 8 + 120 = 128 hex digits, as the format requires.
    EXPECT_TRUE(trace.front().endsWith(QStringLiteral(" out 04910000") + QString(120, QLatin1Char('0'))
                                           .replace(0, 4, QStringLiteral("2000"))));
}

TEST_F(ServoCli, ExitCodesOfFailures)
{
    // 300 is out of range for travel_range, so writing this file is a file error.
    cli.write(QStringLiteral("bad.json"), R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 300 } })");
    cli.write(QStringLiteral("short.svo"), QByteArray(40, '\0'));
    // The missing colon sits on the third line of this text, which is where the parser's message
    // must point.
    cli.write(QStringLiteral("broken.json"), "{ \"format\": \"servo-parameters\",\n  \"version\": 1, \"kind\": 850,\n  \"parameters\": { \"travel_range\" 140 } }");
    // A JSON parser would normally keep one of the two values. The program must notice the
    // repeated key and refuse it.
    cli.write(QStringLiteral("twice.json"), R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140, "travel_range": 150 } })");
    cli.write(QStringLiteral("dotted.json"), R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "overload_protection.enabled": false } })");
    // Level index 1 appears as "levels.1" in the key and as "Level 2" in the label, because the
    // label counts from one.
    cli.write(QStringLiteral("level.json"), R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "overload_protection": { "levels": [ {}, { "time_s": 99 } ] } } })");
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{QStringLiteral("frobnicate")}, 2, "Unknown command 'frobnicate'."},
        {{QStringLiteral("write")}, 2, "Wrong number of files for 'write'."},
        {{QStringLiteral("info"), QStringLiteral("--simulate"), QStringLiteral("999")}, 2, "Unknown servo kind '999'"},
        {{QStringLiteral("info"), QStringLiteral("--simulate"), QStringLiteral("850"), QStringLiteral("--simulate-seed"), QStringLiteral("-1")}, 2, "--simulate-seed needs a whole number"},
        {{QStringLiteral("info"), QStringLiteral("--simulate-seed"), QStringLiteral("3")}, 2, "That option needs --simulate."},
        {{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("x.txt")}, 2, "-o needs a file ending in .svo or .json."},
        {{QStringLiteral("write"), QStringLiteral("missing.svo"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "Cannot open file missing.svo"},
        {{QStringLiteral("write"), QStringLiteral("bad.json"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "bad.json: travel_range"},
        {{QStringLiteral("write"), QStringLiteral("short.svo"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "short.svo: not a parameter file of a kind-850 servo"},
        {{QStringLiteral("default"), QStringLiteral("--simulate"), QStringLiteral("760")}, 1, "Not available for kind-760 servos"},
        {{QStringLiteral("info"), QStringLiteral("--simulate"), QStringLiteral("850"), QStringLiteral("--simulate-servos"), QStringLiteral("0"), QStringLiteral("--timeout"), QStringLiteral("0.5")}, 1, "No servo found on the adapter within 0.5 s"},
        {{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("nan")}, 2, "--timeout needs a number of seconds above 0"},
        {{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("inf")}, 2, "--timeout needs a number of seconds above 0"},
        {{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("1e300")}, 2, "--timeout needs a number of seconds above 0"},
        {{QStringLiteral("info"), QStringLiteral("--timeout"), QStringLiteral("-1")}, 2, "--timeout needs a number of seconds above 0"},
        {{QStringLiteral("info"), QStringLiteral("--simulate-servos"), QStringLiteral("2")}, 2, "That option needs --simulate."},
        {{QStringLiteral("write"), QStringLiteral("broken.json"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "broken.json: not a JSON document: missing name separator at line 3, column 35"},
        {{QStringLiteral("write"), QStringLiteral("twice.json"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "twice.json: parameters.travel_range: given twice"},
        {{QStringLiteral("write"), QStringLiteral("dotted.json"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "dotted.json: overload_protection.enabled: a name with dots; write it nested"},
        {{QStringLiteral("write"), QStringLiteral("level.json"), QStringLiteral("--simulate"), QStringLiteral("850")}, 3, "level.json: overload_protection.levels.1.time_s (Level 2 Time): 99 is outside"},
    };
    for (const auto& c : cases) {
        const auto result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(QLatin1Char(' ')).toStdString();
        // Only part of each message is matched, so a message may carry more text after it.
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
}

TEST_F(ServoCli, HelpListsCommandsAndExitCodes)
{
    const auto result = cli.run({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    // The help text must list the exit codes 4, 5 and 130 along with the commands and the
    // simulator options.
    for (const char* text : {"dump-svc FILE", "write FILE --each", "4    verification mismatch", "5    diff: the parameters differ",
                             "130  interrupted", "--simulate <KIND>", "--simulate-seed <N>", "--simulate-servos <N>"})
        EXPECT_TRUE(result.out.contains(text)) << text;
}

// Each command has its own help: its synopsis and what it does, not the others'.
TEST_F(ServoCli, EachCommandHasItsOwnHelp)
{
    const struct {
        const char* command;
        const char* synopsis;
        const char* other;
    } cases[] = {{"write", "Usage: servo-cli write FILE [--dry-run]\n", "dump-svc FILE"},
                 {"default", "Usage: servo-cli default [--yes]\n", "write FILE"},
                 {"flash", "Usage: servo-cli flash FILE.sfw [--yes]\n", "restore FILE"}};
    for (const auto& c : cases) {
        const auto result = cli.run({QLatin1String(c.command), QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0) << c.command;
        EXPECT_TRUE(result.out.startsWith(c.synopsis)) << result.out.toStdString();
        EXPECT_FALSE(result.out.contains(c.other)) << c.command;
    }
}

}  // namespace

// write, default and load-svc keep the servo's present bytes first; --no-backup keeps none; a
// backup that cannot be written stops the command before the servo is changed.
TEST_F(ServoCli, BackupsBeforeEachChangingCommand)
{
    // The backups go under the runner's own folder, in data/servo-programmer/backups.
    const QDir backups(cli.path(QStringLiteral("data/servo-programmer/backups")));
    // Only .json files count as backups. Other files in the folder are ignored.
    const auto count = [&backups] { return backups.entryList({QStringLiteral("*.json")}, QDir::Files).size(); };
    cli.write(QStringLiteral("travel.json"), kPartialTravel);
    ASSERT_EQ(cli.simulated({QStringLiteral("dump-svc"), QStringLiteral("dump.svc")}).exitCode, 0);

    // Each changes the servo: load-svc puts back the bytes the write changed.
    const QList<QStringList> commands = {
        {QStringLiteral("write"), QStringLiteral("travel.json")},
        {QStringLiteral("load-svc"), QStringLiteral("dump.svc")},
        {QStringLiteral("default"), QStringLiteral("--yes")},
    };
    // Each successful changing command must add exactly one backup, so the count rises by one with
    // each.
    qsizetype expected = 0;
    for (const QStringList& command : commands) {
        const auto result = cli.simulated(command);
        ASSERT_EQ(result.exitCode, 0) << command.join(' ').toStdString() << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Backup saved: " + backups.path().toUtf8())) << result.err.toStdString();
        EXPECT_EQ(count(), ++expected) << command.join(' ').toStdString();
    }
    // With --no-backup the command still succeeds but adds no file.
    ASSERT_EQ(cli.simulated({QStringLiteral("default"), QStringLiteral("--yes"), QStringLiteral("--no-backup")}).exitCode, 0);
    EXPECT_EQ(count(), expected);
    // Named for the servo ("SV 850HV") without a space, so that a shell takes the name as one word.
    for (const QString& name : backups.entryList({QStringLiteral("*.json")}, QDir::Files))
        EXPECT_TRUE(name.startsWith(QStringLiteral("SV_850HV-"))) << name.toStdString();

    // A file where the data folder should be.
    QDir(cli.path(QStringLiteral("data"))).removeRecursively();
    // A plain file named data now sits where the backup folder's parent must go, so the backup
    // cannot be written.
    cli.write(QStringLiteral("data"), "not a folder");
    const QByteArray before = cli.memory();
    const auto stopped = cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--trace"),
                                        QStringLiteral("trace.txt")});
    EXPECT_NE(stopped.exitCode, 0);
    // The command must stop before any report reaches the servo, and say why.
    EXPECT_TRUE(stopped.err.contains("Nothing sent: the backup could not be saved (")) << stopped.err.toStdString();
    EXPECT_EQ(cli.memory(), before);
    // The trace, which is still written, shows that no memory write was sent.
    EXPECT_FALSE(cli.read(QStringLiteral("trace.txt")).contains(" out 04cb")) << "a memory write was sent";
}
