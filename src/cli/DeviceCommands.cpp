/*
 * Runs the info, engineering dump, engineering load and firmware update commands against the
 * Workbench's session and commands. Each command clears bench.errors before a step that may report
 * into it. Each maps the outcome onto an exit code through CliOutput, writing both human lines and
 * JSON fields. The engineering load ends through FinishWrite, so it reports the same way the
 * parameter writes do.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CommandResult.h"
#include "cli/ExitCode.h"
#include "cli/Workbench.h"
#include "files/ServoFacts.h"

#include <QJsonObject>

namespace {

QString yesNo(bool allowed)
{
    return allowed ? QStringLiteral("allowed") : QStringLiteral("not allowed");
}

}  // namespace

// Prints each fact as a line, then sets the same seven facts as JSON fields, so both outputs carry
// the same values.
int RunInfo(Workbench& bench, const CliOptions&, CliOutput& out)
{
    const ServoFacts facts = CurrentServoFacts(bench.session());
    out.line(QStringLiteral("Adapter: ") + facts.adapter);
    out.line(QStringLiteral("Kind: %1").arg(facts.kind));
    out.line(QStringLiteral("Name: ") + facts.servo.name);
    out.line(QStringLiteral("Production date: ") + facts.servo.productionDate);
    out.line(QStringLiteral("Firmware: ") + facts.servo.firmware);
    out.line(QStringLiteral("Default: ") + yesNo(facts.defaultAllowed));
    out.line(QStringLiteral("UPF: ") + yesNo(facts.upfAllowed));
    out.set(QStringLiteral("adapter"), facts.adapter);
    out.set(QStringLiteral("kind"), facts.kind);
    out.set(QStringLiteral("name"), facts.servo.name);
    out.set(QStringLiteral("production_date"), facts.servo.productionDate);
    out.set(QStringLiteral("firmware"), facts.servo.firmware);
    out.set(QStringLiteral("default_allowed"), facts.defaultAllowed);
    out.set(QStringLiteral("upf_allowed"), facts.upfAllowed);
    return kExitOk;
}

int RunDumpSvc(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    // options.files is expected to hold at least one path; its first entry is the file to save.
    const QString& path = options.files.front();
    bench.errors.reset();
    // A high-level read that also saves the file at `path`; a read that fails stops before the
    // file outcome is looked at.
    const CommandOutcome read = bench.commands.servo.readParameters(ReadMode::HighLevel, FileChoice{path});
    if (!read.ok()) return FailWithOutcome(out, ServoCommand::Read, read, QStringLiteral("Read did not run."));
    switch (read.file) {
    case FileOutcome::Saved: break;
    case FileOutcome::Failed:
    case FileOutcome::Cancelled: return out.fail(kExitFile, QStringLiteral("%1: cannot be written.").arg(path));
    // The read ran but gives no file for this servo's kind, so this is a device error rather than
    // a file error.
    case FileOutcome::None:
        return out.fail(kExitDevice, QStringLiteral("Read gives no engineering file for a kind-%1 servo.").arg(read.kind));
    }
    out.line(QStringLiteral("Saved ") + path);
    out.set(QStringLiteral("file"), path);
    return kExitOk;
}

int RunLoadSvc(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const QString& path = options.files.front();
    bench.errors.reset();
    const CommandOutcome outcome = bench.commands.servo.writeEngineering(FileChoice{path});
    // "file" is set before the switch, so failed loads report the path too.
    out.set(QStringLiteral("file"), path);
    switch (outcome.outcome) {
    case Outcome::FileFailed: return out.fail(kExitFile, QStringLiteral("%1: cannot be read.").arg(path));
    case Outcome::FileRefused:
        return out.fail(kExitFile, QStringLiteral("%1: not an engineering file for this servo.").arg(path));
    // Every other outcome, Done included, ends like a parameter write, reported as a high-level
    // write.
    default: return FinishWrite(out, ServoCommand::HighLevelWrite, outcome);
    }
}

int RunFlash(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    bench.errors.reset();
    UpdateOutcome outcome;
    {
        const UpdateInProgress updating;
        outcome = bench.commands.update.update(FirmwareChoice{options.files.front()});
    }
    switch (outcome) {
    case UpdateOutcome::Done: return kExitOk;
    case UpdateOutcome::NotAllowed:
        return out.fail(kExitDevice, QStringLiteral("UPF is not allowed for this servo."), true);
    case UpdateOutcome::FileRefused:
        return out.fail(kExitFile, QStringLiteral("%1: not a firmware file for this servo.").arg(options.files.front()),
                        true);
    // A cancelled update is reported as an unreadable file (exit 3), not as a device error.
    case UpdateOutcome::Cancelled:
        return out.fail(kExitFile, QStringLiteral("%1: cannot be read.").arg(options.files.front()));
    default: return out.fail(kExitDevice, QStringLiteral("The update did not finish: see the lines above."), true);
    }
}
