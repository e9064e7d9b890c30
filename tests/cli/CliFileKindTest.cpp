// servo-cli and a parameter file against what the servo holds: a file saved from a servo of
// another kind is refused by write and diff, and one whose values the servo holds already is
// neither written nor backed up; values beyond the editor's bars stay as held. The simulator's memory (the --simulate-state file) is the oracle.

#include "CliRunner.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs servo-cli against a simulated servo whose memory lives in a --simulate-state file, and
// compares that file before and after a command to see whether the servo changed. simulated builds
// the arguments for a servo of a given kind and state file, and readInto saves a parameter file
// from such a servo. The tests check that files from another kind are refused with both kinds
// named, that writing values the servo already holds sends nothing and keeps no backup, and that
// values outside the editor's ranges survive a write, a read and a save.
QStringList simulated(int kind, const QString& state)
{
    return {QStringLiteral("--simulate"), QString::number(kind), QStringLiteral("--simulate-state"), state};
}

// Writes `file` from a servo of `kind` (seed 1) with `read -o`.
void readInto(const CliRunner& cli, int kind, const QString& file)
{
    // Each source kind has its own state file, kept apart from the target state used later.
    const auto read = cli.run(QStringList{QStringLiteral("read"), QStringLiteral("-o"), file} +
                              simulated(kind, QStringLiteral("from-%1.txt").arg(kind)));
    // An ASSERT in a helper returns only from the helper, so the calling test carries on after a
    // failure here.
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
}

TEST(FileOfAnotherKind, IsRefusedByWriteAndDiffNamingBothKinds)
{
    const CliRunner cli;
    readInto(cli, 850, QStringLiteral("from850.svo"));
    readInto(cli, 855, QStringLiteral("from855.svo"));
    readInto(cli, 855, QStringLiteral("from855.json"));
    const struct {
        const char* name;
        QStringList arguments;
        int servoKind;  // 0: no servo
    } cases[] = {
        {"write 850 file on 855", {QStringLiteral("write"), QStringLiteral("from850.svo")}, 855},
        {"write 855 file on 850", {QStringLiteral("write"), QStringLiteral("from855.svo")}, 850},
        {"write 855 json on 850", {QStringLiteral("write"), QStringLiteral("from855.json")}, 850},
        {"diff 850 file with 855", {QStringLiteral("diff"), QStringLiteral("from850.svo")}, 855},
        {"diff two files", {QStringLiteral("diff"), QStringLiteral("from850.svo"), QStringLiteral("from855.svo")}, 0},
        {"diff svo and json", {QStringLiteral("diff"), QStringLiteral("from850.svo"), QStringLiteral("from855.json")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString state = QStringLiteral("target.txt");
        QStringList arguments = c.arguments;
        // A servo kind of 0 means a diff of two files, with no servo arguments added.
        if (c.servoKind) {
            // info runs first so that the target servo's state is in place before its bytes are
            // taken as before.
            ASSERT_EQ(cli.run(QStringList{QStringLiteral("info")} + simulated(c.servoKind, state)).exitCode, 0);
            arguments += simulated(c.servoKind, state);
        }
        const QByteArray before = cli.read(state);
        const auto run = cli.run(arguments);
        EXPECT_EQ(run.exitCode, 3) << run.out.toStdString() << run.err.toStdString();
        const QString said = QString::fromUtf8(run.err);
        // Both kinds must appear in the error text, whichever belongs to the file and whichever to
        // the servo.
        for (const int kind : {850, 855})
            EXPECT_TRUE(said.contains(QString::number(kind))) << kind << ": " << said.toStdString();
        EXPECT_FALSE(run.out.contains("Written")) << run.out.toStdString();
        if (c.servoKind) {
            EXPECT_EQ(cli.read(state), before) << "the servo was changed";
        }
        // Removing the state lets the next case start a fresh servo, possibly of another kind.
        QFile::remove(cli.path(state));
    }
}

TEST(WriteWhatTheServoHolds, SendsNothingAndKeepsNoBackup)
{
    for (const char* file : {"same.json", "same.svo"}) {
        SCOPED_TRACE(file);
        // A fresh runner per file type, so the backups folder is checked empty for each.
        const CliRunner cli;
        const QString state = QStringLiteral("state.txt");
        ASSERT_EQ(cli.run(QStringList{QStringLiteral("read"), QStringLiteral("-o"), QLatin1String(file)} +
                          simulated(850, state))
                      .exitCode,
                  0);
        const QByteArray before = cli.read(state);
        const auto write = cli.run(QStringList{QStringLiteral("write"), QLatin1String(file), QStringLiteral("--trace"),
                                               QStringLiteral("trace.txt")} +
                                   simulated(850, state));
        EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
        EXPECT_TRUE(write.out.contains("Nothing to write: the servo holds these values")) << write.out.toStdString();
        EXPECT_FALSE(cli.read(QStringLiteral("trace.txt")).contains(" out 04cb")) << "a memory write was sent";
        EXPECT_EQ(cli.read(state), before);
        // The runner's default data home must hold no backup, since nothing was written.
        EXPECT_TRUE(QDir(cli.path(QStringLiteral("data/servo-programmer/backups"))).isEmpty());
    }
}

// A file's whole setup may hold values beyond the editor's bars: the servo then holds them, and
// reading it neither counts them as edits nor narrows them in the file it saves.
TEST(ValuesBeyondTheBars, AreReadSavedAndWrittenAsHeld)
{
    const CliRunner cli;
    const QString state = QStringLiteral("state.txt");
    // 700 and -128 lie beyond the editor's bars, yet they are written as a whole setup.
    cli.write(QStringLiteral("wide.json"),
              R"({ "format": "servo-parameters", "version": 1, "kind": 850,
                   "parameters": { "damping_factor": 700, "servo_neutral": -128 } })");
    const auto write = cli.run(QStringList{QStringLiteral("write"), QStringLiteral("wide.json")} + simulated(850, state));
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();

    const auto read = cli.run(QStringList{QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("again.json")} +
                              simulated(850, state));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // The read must report the held values as they are, not narrowed.
    EXPECT_TRUE(read.out.contains("Damping Factor 700")) << read.out.toStdString();
    EXPECT_TRUE(read.out.contains("Servo Neutral -128")) << read.out.toStdString();
    const QByteArray saved = cli.read(QStringLiteral("again.json"));
    EXPECT_TRUE(saved.contains(R"("damping_factor": 700)")) << saved.toStdString();

    // Writing the saved file back must find nothing to change, which shows the saved values equal
    // the held ones.
    const QByteArray before = cli.read(state);
    const auto again = cli.run(QStringList{QStringLiteral("write"), QStringLiteral("again.json")} + simulated(850, state));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Nothing to write")) << again.out.toStdString();
    EXPECT_EQ(cli.read(state), before);
}

}  // namespace
