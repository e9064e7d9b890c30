#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/ExitCode.h"
#include "files/ServoFacts.h"
#include "firmware/FirmwareMessages.h"
#include "params/commands/CommandLines.h"
#include "cli/Workbench.h"

#include <QJsonObject>

namespace {

// Lines that say the file, not the servo, was at fault.
const QString kEngineeringFileRefused[] = {QStringLiteral("Error 701:"), QStringLiteral("Error 702:")};
const QString kFirmwareFileRefused[] = {QStringLiteral("Error Update-03"), QStringLiteral("Error 1030:"),
                                        QStringLiteral("Error 1031:")};

QString yesNo(bool allowed)
{
    return allowed ? QStringLiteral("allowed") : QStringLiteral("not allowed");
}

// Fails with the command's own last line, or with what to say when it logged none.
int failWith(CliOutput& out, int code, const QStringList& lines, const QString& silent)
{
    return lines.isEmpty() ? out.fail(code, silent) : out.fail(code, lines.last(), true);
}

bool anyStartsWith(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines)
        if (line.startsWith(prefix)) return true;
    return false;
}

// Runs an engineering-file command with Shift held and the file named on the command line.
QStringList runWithShift(Workbench& bench, const QString& path, void (ServoCommands::*command)())
{
    bench.dialogs.setPath(path);
    bench.errors.reset();
    bench.keyboard.setHeld(true);
    const QStringList lines = bench.run([&bench, command] { (bench.commands.servo.*command)(); });
    bench.keyboard.setHeld(false);
    return lines;
}

}  // namespace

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

int RunDefault(Workbench& bench, const CliOptions&, CliOutput& out)
{
    if (!bench.session().panel.defaultEnabled)
        return out.fail(kExitDevice, QStringLiteral("Default is not allowed for this servo (kind 855, or made before "
                                                    "2020-05-01): the window's Default button is off too."));
    const QStringList lines = bench.run([&bench] { bench.commands.servo.vgcrnrbtnCornerButton9Click(); });
    if (!lines.contains(kDefaultDone))
        return failWith(out, kExitDevice, lines, QStringLiteral("Default did not run: the adapter was busy."));
    return kExitOk;
}

int RunDumpSvc(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const QString& path = options.files.front();
    const QStringList lines = runWithShift(bench, path, &ServoCommands::imgReadClick);
    if (bench.errors.shown()) return out.fail(kExitFile, QStringLiteral("%1: cannot be written.").arg(path));
    if (!lines.contains(kReadDone)) return failWith(out, kExitDevice, lines, QStringLiteral("Read did not run."));
    if (!lines.contains(kHighLevelRead) || !bench.dialogs.asked())
        return out.fail(kExitDevice, QStringLiteral("Read gives no engineering file for a kind-%1 servo.")
                                         .arg(bench.session().state.ServoKind));
    out.line(QStringLiteral("Saved ") + path);
    out.set(QStringLiteral("file"), path);
    return kExitOk;
}

int RunLoadSvc(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const QString& path = options.files.front();
    const QStringList lines = runWithShift(bench, path, &ServoCommands::img5Click);
    if (bench.errors.shown()) return out.fail(kExitFile, QStringLiteral("%1: cannot be read.").arg(path));
    for (const QString& refused : kEngineeringFileRefused)
        if (anyStartsWith(lines, refused))
            return out.fail(kExitFile, QStringLiteral("%1: not an engineering file for this servo.").arg(path));
    if (lines.isEmpty() || lines.last() != kWriteDone)
        return failWith(out, kExitDevice, lines, QStringLiteral("Write did not run."));
    out.set(QStringLiteral("file"), path);
    return kExitOk;
}

int RunFlash(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    const LinkState& state = bench.session().state;
    if (state.ServoPresent && !bench.session().panel.upfEnabled)
        return out.fail(kExitDevice, QStringLiteral("UPF is not allowed for this servo (kind 438, or made before "
                                                    "2020-05-01): the window's UPF button is off too."));
    bench.dialogs.setPath(options.files.front());
    bench.errors.reset();
    const QStringList lines = bench.run([&bench] { bench.commands.update.imgUPFClick(); });
    if (!lines.isEmpty() && lines.last() == fwmsg::kSuccess) return kExitOk;
    for (const QString& refused : kFirmwareFileRefused)
        for (const QString& line : lines)
            if (line.startsWith(refused)) return out.fail(kExitFile, line, true);
    return failWith(out, kExitDevice, lines, QStringLiteral("The update did not run."));
}
