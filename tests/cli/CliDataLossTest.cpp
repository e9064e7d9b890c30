// servo-cli writing over an existing file where the new one cannot be written: `read -o` over a
// parameter file, and the backups of write, default and load-svc beside an earlier backup. The old
// file stays byte-identical, the run says why, and a command whose backup failed sent nothing that
// changes the servo.

#include "CliRunner.h"
#include "files/FullDisk.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs servo-cli commands that must write a file into a place that cannot take it, either a full
// tmpfs or a directory made unwritable, and checks that an existing file there survives byte for
// byte. Writer picks the command: ReadOutput writes the named file itself, while the other three
// write a backup beside an earlier one before changing the servo. Each Target is one suite
// instance. The test places the old file, does any setup, blocks the place, runs RunWriter, then
// checks exit code, error text, trace and the directory listing. Full-disk cases are skipped when
// the tmpfs cannot be mounted.
enum class Writer { ReadOutput, WriteBackup, DefaultBackup, LoadSvcBackup };

struct Target {
    const char* name;
    Writer writer;
    const char* file;
    bool fullDisk;  // else an unwritable directory
};

void PrintTo(const Target& t, std::ostream* os)
{
    *os << t.name;
}

// 300 bytes of a single value, so any truncation or overwrite of the old file shows in the
// comparison.
const QByteArray kOldFile(300, char(0x5A));
// A parameter file changing one value; used by the write case and by the load-svc setup.
const QByteArray kPartialTravel =
    R"({ "format": "servo-parameters", "version": 1, "kind": 850, "parameters": { "travel_range": 140 } })";

// The run of the target's command; `path` is the file it must not damage.
CliRunner::Result RunWriter(CliRunner& cli, Writer writer, const QString& path)
{
    // The backup commands write a trace, so the test can see which requests reached the simulated
    // servo.
    const QStringList traced{QStringLiteral("--trace"), QStringLiteral("trace.txt")};
    switch (writer) {
    case Writer::ReadOutput:
        // Only ReadOutput writes to path; for the backup writers path is the earlier backup the
        // test placed, and it is not passed to the command.
        return cli.run({QStringLiteral("read"), QStringLiteral("-o"), path, QStringLiteral("--simulate"),
                        QStringLiteral("850")});
    case Writer::WriteBackup:
        cli.write(QStringLiteral("travel.json"), kPartialTravel);
        return cli.simulated(QStringList{QStringLiteral("write"), QStringLiteral("travel.json")} + traced);
    case Writer::DefaultBackup:
        return cli.simulated(QStringList{QStringLiteral("default"), QStringLiteral("--yes")} + traced);
    case Writer::LoadSvcBackup:
        return cli.simulated(QStringList{QStringLiteral("load-svc"), QStringLiteral("dump.svc")} + traced);
    }
    // Reached by no enumerator; it keeps the function from ending without a return.
    return {};
}

class WriteIntoAPlaceThatCannotBeWritten : public testing::TestWithParam<Target> {};

TEST_P(WriteIntoAPlaceThatCannotBeWritten, KeepsTheOldFileAndSaysSo)
{
    const Target& t = GetParam();
    // Both are built for every case, but only the one matching fullDisk is used.
    const TinyFilesystem disk;
    const UnwritableDirectory unwritable;
    if (t.fullDisk && !disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString dir = t.fullDisk ? disk.path({}) : unwritable.path({});
    const bool backup = t.writer != Writer::ReadOutput;
    // Backups go to $XDG_DATA_HOME/servo-programmer/backups, where an earlier one is kept.
    const QString inDir = backup ? QStringLiteral("servo-programmer/backups") : QString();
    // For ReadOutput inDir is empty, so folder is dir itself.
    const QString folder = QDir(dir).filePath(inDir);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QString::fromLatin1(t.file));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(kOldFile), kOldFile.size());
    }
    CliRunner cli;
    // Points the runner's data home at dir, so backups go into folder.
    if (backup) cli.setDataHome(dir);
    if (t.writer == Writer::LoadSvcBackup) {
        // load-svc needs a dump. It is taken first, then the servo is changed with --no-backup so
        // that this setup adds no backup to folder.
        ASSERT_EQ(cli.simulated({QStringLiteral("dump-svc"), QStringLiteral("dump.svc")}).exitCode, 0);
        // The servo then holds other values, so that the load has something to change.
        cli.write(QStringLiteral("travel.json"), kPartialTravel);
        ASSERT_EQ(cli.simulated({QStringLiteral("write"), QStringLiteral("travel.json"), QStringLiteral("--no-backup")})
                      .exitCode,
                  0);
    }
    // Blocking waits until every setup write is done, since the setup itself writes into the data
    // home.
    const bool blocked = t.fullDisk ? disk.fill() : unwritable.seal(inDir);
    if (!blocked) GTEST_SKIP() << "the target could not be made unwritable";
    // Taken after blocking; the run must add no file to the folder, hidden ones included.
    const QStringList entriesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    const CliRunner::Result result = RunWriter(cli, t.writer, path);

    if (backup) {
        EXPECT_EQ(result.exitCode, 1);  // the command's own line
        const QByteArray why = "Nothing sent: the backup could not be saved (" + QDir::toNativeSeparators(folder).toUtf8();
        EXPECT_TRUE(result.err.contains(why)) << result.err.toStdString();
        const QByteArray trace = cli.read(QStringLiteral("trace.txt"));
        EXPECT_TRUE(trace.contains(" out 04cd")) << "the backup's bytes were read";
        EXPECT_FALSE(trace.contains(" out 04cb")) << "a memory write was sent";
        EXPECT_FALSE(trace.contains(" out 045a")) << "restore defaults was sent";
    } else {
        EXPECT_EQ(result.exitCode, 3);  // a file cannot be written
        EXPECT_TRUE(result.err.contains((path + QStringLiteral(": cannot be written.")).toUtf8()))
            << result.err.toStdString();
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), kOldFile);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), entriesBefore);
}

// Name of the earlier backup that the backup cases place and must leave unchanged.
constexpr const char* kEarlierBackup = "SV 850HV-20260101-120000.json";

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteIntoAPlaceThatCannotBeWritten,
    testing::Values(Target{"SvoOnAFullDisk", Writer::ReadOutput, "old.svo", true},
                    Target{"JsonOnAFullDisk", Writer::ReadOutput, "old.json", true},
                    Target{"SvoInAnUnwritableDirectory", Writer::ReadOutput, "old.svo", false},
                    Target{"JsonInAnUnwritableDirectory", Writer::ReadOutput, "old.json", false},
                    Target{"WriteBackupOnAFullDisk", Writer::WriteBackup, kEarlierBackup, true},
                    Target{"WriteBackupInAnUnwritableDirectory", Writer::WriteBackup, kEarlierBackup, false},
                    Target{"DefaultBackupOnAFullDisk", Writer::DefaultBackup, kEarlierBackup, true},
                    Target{"DefaultBackupInAnUnwritableDirectory", Writer::DefaultBackup, kEarlierBackup, false},
                    Target{"LoadSvcBackupOnAFullDisk", Writer::LoadSvcBackup, kEarlierBackup, true},
                    Target{"LoadSvcBackupInAnUnwritableDirectory", Writer::LoadSvcBackup, kEarlierBackup, false}),
    [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
