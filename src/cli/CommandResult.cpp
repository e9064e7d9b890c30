/*
 * Turns a command's CommandOutcome into servo-cli's exit code and its closing message. ExitCodeFor
 * maps outcomes to codes, and FailWithOutcome picks the reason for a failed command. FinishWrite
 * ends every write-like command: it sets the "written" and "mismatches" fields and passes outcomes
 * it does not name on to FailWithOutcome.
 */
#include "cli/CommandResult.h"

#include "cli/CliOutput.h"
#include "cli/ExitCode.h"
#include "params/commands/CommandLines.h"

#include <QJsonArray>

int ExitCodeFor(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
    case Outcome::NothingToWrite: return kExitOk;
    case Outcome::FileRefused:
    case Outcome::FileFailed: return kExitFile;
    case Outcome::Mismatch: return kExitMismatch;
    // Every outcome not listed above, such as Busy or Cancelled, counts as a device error.
    default: return kExitDevice;
    }
}

int FailWithOutcome(CliOutput& out, ServoCommand command, const CommandOutcome& outcome, const QString& silent)
{
    const QStringList lines = OutcomeLines(command, outcome);
    const int code = ExitCodeFor(outcome.outcome);
    // The reason is the last of the command's outcome lines; with none, it is the outcome's
    // detail, or `silent` when the detail is empty too.
    if (!lines.isEmpty()) return out.fail(code, lines.last(), true);
    return out.fail(code, outcome.detail.isEmpty() ? silent : outcome.detail);
}

int FinishWrite(CliOutput& out, ServoCommand command, const CommandOutcome& outcome)
{
    switch (outcome.outcome) {
    case Outcome::Done:
        out.set(QStringLiteral("written"), true);
        out.line(QStringLiteral("Written and verified."));
        return kExitOk;
    case Outcome::NothingToWrite:
        out.set(QStringLiteral("written"), false);
        for (const QString& line : OutcomeLines(command, outcome)) out.line(line);
        return kExitOk;
    case Outcome::Mismatch:
        for (const QString& line : outcome.differences) CliOutput::message(line);
        // "written" is true: the write was sent and only the read-back disagrees with it.
        out.set(QStringLiteral("written"), true);
        out.set(QStringLiteral("mismatches"), QJsonArray::fromStringList(outcome.differences));
        return out.fail(kExitMismatch, QStringLiteral("The servo does not hold what was written."));
    case Outcome::ReadBackFailed:
        out.set(QStringLiteral("written"), true);
        return out.fail(kExitDevice, QStringLiteral("Cannot read the parameters back."));
    // No "written" field is set, since nothing was written.
    case Outcome::BackupFailed:
        return out.fail(kExitDevice, QStringLiteral("Nothing written: the backup could not be kept."), true);
    default:
        return FailWithOutcome(out, command, outcome, QStringLiteral("The write did not run."));
    }
}
