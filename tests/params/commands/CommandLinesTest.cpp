// The log lines of the servo commands' outcomes, and what each error line says to try.

#include "link/MessageLog.h"
#include "params/commands/CommandLines.h"

#include <gtest/gtest.h>

namespace {

CommandOutcome outcomeOf(Outcome what, const QString& detail = {}, const QString& backup = {})
{
    CommandOutcome outcome;
    outcome.outcome = what;
    outcome.detail = detail;
    outcome.backup = backup;
    return outcome;
}

QStringList reported(ServoCommand command, const CommandOutcome& outcome, bool partly = false, bool steps = true,
                     StepVoice voice = StepVoice::Window)
{
    MessageLog log;
    ReportOutcome(log, command, outcome, partly, steps, voice);
    return log.lines();
}

// The lines the commands log, as the window has always shown them, one table for all.
TEST(CommandLines, EachOutcomeLogsItsLine)
{
    const struct {
        ServoCommand command;
        Outcome outcome;
        QStringList lines;
    } cases[] = {
        {ServoCommand::Read, Outcome::Done, {"Success read parameter!"}},
        {ServoCommand::Read, Outcome::NotReady, {"Error 01:Please check connect of module!"}},
        {ServoCommand::Read, Outcome::Busy, {"Error 01:Please check connect of module!"}},
        {ServoCommand::Read, Outcome::NoAnswer, {"Error 02:Please check connect of module!"}},
        {ServoCommand::Read, Outcome::ReadFailed, {"Error 03:Can't read parameter!"}},
        {ServoCommand::Read, Outcome::Cancelled, {}},
        {ServoCommand::Write, Outcome::Done, {"Success write parameter!"}},
        {ServoCommand::Write, Outcome::NoServo, {"Error 05:Please check connect or module"}},
        {ServoCommand::Write, Outcome::ReadFailed, {"Error 04:Can't read parameter!"}},
        {ServoCommand::Write, Outcome::WriteFailed, {"Error 06:Can't write parameter!"}},
        {ServoCommand::Write, Outcome::BackupFailed, {}},
        {ServoCommand::Write, Outcome::NothingToWrite, {"Nothing to write: the servo holds these values"}},
        {ServoCommand::Restore, Outcome::NothingToWrite, {"Nothing to write: the servo holds these values"}},
        {ServoCommand::HighLevelWrite, Outcome::FileRefused, {"Error 506:Can't write parameter!"}},
        {ServoCommand::HighLevelWrite, Outcome::WriteFailed, {"Error 507:Can't write parameter!"}},
        {ServoCommand::HighLevelWrite, Outcome::FileFailed, {}},
        {ServoCommand::Default, Outcome::Done, {"Success to default!"}},
        {ServoCommand::Default, Outcome::Refused, {"Error! Can't set default!"}},
        {ServoCommand::Default, Outcome::Busy, {}},
        {ServoCommand::Default, Outcome::Cancelled, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join("|").toStdString());
        EXPECT_EQ(OutcomeLines(c.command, outcomeOf(c.outcome)), c.lines);
        // Without next steps (servo-cli), the outcome's lines are all there is.
        EXPECT_EQ(reported(c.command, outcomeOf(c.outcome), false, false), c.lines);
    }
    EXPECT_EQ(OutcomeLines(ServoCommand::Write, outcomeOf(Outcome::Mismatch, "Travel Range")),
              (QStringList{"Success write parameter!", "Read back: the servo holds other values for Travel Range."}));
}

// Every error line of a command is followed by one plain line that says what to try.
TEST(CommandLines, EveryErrorLineSaysWhatToTry)
{
    for (const ServoCommand command : {ServoCommand::Read, ServoCommand::Write, ServoCommand::HighLevelWrite,
                                       ServoCommand::Default, ServoCommand::Restore})
        for (int o = 0; o <= int(Outcome::Mismatch); ++o) {
            const QStringList lines = OutcomeLines(command, outcomeOf(Outcome(o)));
            if (lines.isEmpty() || !lines.front().startsWith("Error")) continue;
            const QStringList shown = reported(command, outcomeOf(Outcome(o)));
            ASSERT_EQ(shown.size(), lines.size() + 1) << lines.front().toStdString();
            EXPECT_FALSE(shown.last().startsWith("Error")) << shown.last().toStdString();
        }
    EXPECT_TRUE(reported(ServoCommand::Write, outcomeOf(Outcome::NotReady)).last().contains("green"));
    // A servo only Read recognises is there: the lamp is green, Read is what is missing.
    for (const ServoCommand command : {ServoCommand::Write, ServoCommand::HighLevelWrite, ServoCommand::Restore})
        EXPECT_EQ(reported(command, outcomeOf(Outcome::NotRead)),
                  (QStringList{"Error 05:Please check connect or module",
                               "The servo on the adapter is of a kind only Read recognises: press Read first."}));
}

// Only a write the adapter took part of says what to do about a servo that may hold a mix; it
// names the backup when there is one.
TEST(CommandLines, APartlyWrittenServoIsToldWhatToDo)
{
    const QString backup = "/home/u/.local/share/servo-programmer/backups/SV 850HV-20260101-120000.json";
    for (const ServoCommand command : {ServoCommand::Write, ServoCommand::HighLevelWrite}) {
        const QStringList whole = reported(command, outcomeOf(Outcome::WriteFailed));
        const QStringList without = reported(command, outcomeOf(Outcome::WriteFailed), true);
        const QStringList with = reported(command, outcomeOf(Outcome::WriteFailed, {}, backup), true);
        ASSERT_EQ(without.size(), whole.size() + 1);
        EXPECT_TRUE(without.last().startsWith("The servo may now hold part of "));
        EXPECT_FALSE(without.last().contains("backup"));
        EXPECT_EQ(with.last(), without.last().chopped(1) + ", or open the backup " + backup + " and write it.");
    }
    EXPECT_EQ(reported(ServoCommand::Default, outcomeOf(Outcome::Refused), true).size(), 2);
}

// servo-cli gets a next step after the same lines, from the same rows, in its own words: no
// button, lamp or key of the window.
TEST(CommandLines, TheTerminalIsToldWhatToTryInItsOwnWords)
{
    const QStringList windowWords{"press ", "Press ", "lamp", "Shift+", "open the backup"};
    const QString backup = "/home/u/.local/share/servo-programmer/backups/SV_850HV-20260101-120000.json";
    int steps = 0;
    for (const ServoCommand command : {ServoCommand::Read, ServoCommand::Write, ServoCommand::HighLevelWrite,
                                       ServoCommand::Default, ServoCommand::Restore})
        for (int o = 0; o <= int(Outcome::Mismatch); ++o) {
            const CommandOutcome outcome = outcomeOf(Outcome(o), {}, backup);
            const QStringList window = reported(command, outcome, true, true);
            const QStringList terminal = reported(command, outcome, true, true, StepVoice::Terminal);
            ASSERT_EQ(terminal.size(), window.size()) << window.join("|").toStdString();
            const qsizetype own = OutcomeLines(command, outcome).size();
            for (const QString& line : terminal.mid(own))
                for (const QString& word : windowWords)
                    EXPECT_FALSE(line.contains(word)) << line.toStdString();
            steps += int(window.size() - own);
        }
    EXPECT_GT(steps, 10);
    EXPECT_EQ(reported(ServoCommand::Write, outcomeOf(Outcome::WriteFailed, {}, backup), true, true,
                       StepVoice::Terminal)
                  .last(),
              "The servo may now hold part of the new values: run the write again once the adapter answers, or run "
              "servo-cli restore " + backup + ".");
}

}  // namespace
