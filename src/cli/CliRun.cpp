/*
 * Runs a parsed servo-cli command. It checks the input files and answers a two-file diff without
 * hardware. Otherwise it builds the adapter controller, simulated or HID and wrapped for tracing
 * when asked, puts a Workbench around it, and waits for the adapter and the servo before
 * dispatching to the command's function. Failures along the way go through CliOutput::fail with
 * their exit code. A simulated servo's memory is loaded from the state file before the run and
 * saved after the Workbench is gone.
 */
#include "cli/CliRun.h"

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/ExitCode.h"
#include "cli/LogPrinter.h"
#include "cli/Workbench.h"
#include "files/FileAccess.h"
#include "link/AdapterPresence.h"
#include "link/NextSteps.h"
#include "link/ReportTrace.h"
#include "link/hidapi/HidapiController.h"
#include "platform/PlainFileRead.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedState.h"

#include <QFile>
#include <unistd.h>

namespace {

using Seconds = std::chrono::duration<double>;

QString secondsText(std::chrono::milliseconds timeout)
{
    // 'g' with 4 significant digits: 10000 ms prints as 10 and 1500 ms as 1.5.
    return QString::number(Seconds(timeout).count(), 'g', 4);
}

// The files a command reads must be there before the adapter is touched.
int checkInputFiles(const CliOptions& options, CliOutput& out)
{
    // dump-svc's file is what it writes, so it need not exist yet.
    if (options.command == CliCommand::DumpSvc) return kExitOk;
    for (const QString& path : options.files) {
        // The first file that fails ends the check with a file error.
        if (!ReadPlainFile(path, 0)) return out.fail(kExitFile, QStringLiteral("Cannot open file %1").arg(path));
    }
    return kExitOk;
}

// The simulated adapter, with the servo's memory from the state file when there is one.
struct Simulation {
    std::shared_ptr<SimulatedAdapter> adapter;
    QString statePath;

    // Without a state path or an existing file, the adapter keeps its configured servo; a file
    // that is there but does not load is a file error.
    int load(CliOutput& out)
    {
        QFile file(statePath);
        if (statePath.isEmpty() || !file.exists()) return kExitOk;
        if (!file.open(QIODevice::ReadOnly) || !LoadSimulatedState(*adapter, file.readAll()))
            return out.fail(kExitFile, QStringLiteral("%1: not a simulated state of a kind-%2 servo.")
                                           .arg(statePath)
                                           .arg(adapter->servoKind()));
        return kExitOk;
    }

    int save(CliOutput& out)
    {
        // Saving is asked for only by a state path; without one the simulation leaves no trace on
        // disk.
        if (statePath.isEmpty()) return kExitOk;
        StderrErrorBox errors;
        if (!WriteWholeFile(statePath, SaveSimulatedState(*adapter), errors))
            return out.fail(kExitFile, QStringLiteral("%1: cannot be written.").arg(statePath));
        return kExitOk;
    }
};

// Each CliCommand has a case; write splits on --each into the batch or the single write.
int dispatch(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    switch (options.command) {
    case CliCommand::Info: return RunInfo(bench, options, out);
    case CliCommand::Read: return RunRead(bench, options, out);
    case CliCommand::Write: return options.each ? RunWriteEach(bench, options, out) : RunWrite(bench, options, out);
    case CliCommand::Restore: return RunRestore(bench, options, out);
    case CliCommand::Default: return RunDefault(bench, options, out);
    case CliCommand::Diff: return RunDiffWithServo(bench, options, out);
    case CliCommand::Flash: return RunFlash(bench, options, out);
    case CliCommand::DumpSvc: return RunDumpSvc(bench, options, out);
    case CliCommand::LoadSvc: return RunLoadSvc(bench, options, out);
    }
    // Reached only for a value outside the enum.
    return kExitUsage;
}

int runOnAdapter(Workbench& bench, const CliOptions& options, CliOutput& out)
{
    bench.start();
    const bool found = bench.waitForAdapter(options.timeout);
    // A failed wait is told as an interruption first, before any other cause.
    if (!found && Interrupted()) return out.fail(kExitInterrupted, QStringLiteral("Interrupted"));
    // The adapter is locked as it is opened; the log has said who holds it.
    if (const std::string& holder = bench.session().state.AdapterHolder; !holder.empty())
        return out.fail(kExitDevice, AdapterBusyLine(QString::fromStdString(holder)), true);
    // Checked after the holder, so a locked adapter is reported as busy rather than as missing.
    if (!found)
        return out.fail(kExitDevice, QStringLiteral("No adapter ready within %1 s: plug in the adapter (USB 0471:13AA).")
                                         .arg(secondsText(options.timeout)));
    // The batch waits for each servo itself, without a time limit; the update can also start
    // without a servo the poll knows (the boot loader then tells the model).
    const bool servoNeeded = !(options.command == CliCommand::Write && options.each);
    // For flash a missing servo is not an error: the code falls through to dispatch, where the
    // update can begin.
    if (servoNeeded && !bench.waitForServo(options.timeout)) {
        if (Interrupted()) return out.fail(kExitInterrupted, QStringLiteral("Interrupted"));
        if (options.command != CliCommand::Flash)
            return out.fail(kExitDevice, QStringLiteral("No servo found on the adapter within %1 s: attach a servo. A "
                                                        "servo whose firmware update was cut short is not found until "
                                                        "it is flashed again with the same file: servo-cli flash FILE.")
                                             .arg(secondsText(options.timeout)));
    }
    // A servo only Read recognises is identified as the window's Read does (read and flash read it
    // themselves).
    const LinkState& state = bench.session().state;
    // Only when the poll found no kind but Read recognised one, and only for commands that do not
    // read the servo themselves.
    if (servoNeeded && state.ServoKind == kKindNone && state.ReadOnlyKind != kKindNone
        && options.command != CliCommand::Read && options.command != CliCommand::Flash)
        bench.commands.servo.readParameters();
    return dispatch(bench, options, out);
}

}  // namespace

int RunCli(const CliOptions& options, CliOutput& out)
{
    // Any nonzero code ends the run before a trace or controller is made.
    if (int code = checkInputFiles(options, out)) return code;
    if (!options.needsAdapter()) return RunDiffFiles(options, out);

    std::optional<ReportTrace> trace;
    if (!options.traceFile.isEmpty()) {
        // The trace file is opened before any controller, so a bad path fails without touching the
        // adapter.
        trace.emplace(options.traceFile);
        if (!trace->ok())
            return out.fail(kExitFile, QStringLiteral("%1: cannot be written (%2).").arg(options.traceFile, trace->errorString()));
    }

    Simulation simulation;
    std::unique_ptr<HidController> controller;
    if (options.simulateKind) {
        SimulatedAdapter::Config config;
        config.servoKind = *options.simulateKind;
        config.servoSeed = options.simulateSeed;
        config.servoIgnoresWrites = options.simulateIgnoresWrites;
        if (options.simulateServos) {
            config.replaceServoAfterWrite = true;
            config.benchServos = *options.simulateServos;
            // With --simulate-servos 0 the servo kind is cleared, so the simulated adapter starts
            // without a servo.
            if (*options.simulateServos == 0) config.servoKind = 0;
        }
        simulation = {std::make_shared<SimulatedAdapter>(config), options.simulateState};
        // The state is loaded before the controller is built, so the first report already sees the
        // loaded memory.
        if (int code = simulation.load(out)) return code;
        controller = std::make_unique<SimulatedController>(simulation.adapter);
    } else {
        controller = std::make_unique<HidapiController>();
    }
    // Tracing wraps whichever controller was chosen; trace is declared earlier in RunCli, so it
    // outlives the wrapper.
    if (trace) controller = std::make_unique<TracedController>(std::move(controller), *trace);

    ThreadSleeper sleeper;
    int code = kExitOk;
    {
        // Tested on standard error, where messages and the log go, since standard output may hold
        // JSON.
        const bool terminal = isatty(STDERR_FILENO) != 0;
        Workbench bench(std::move(controller), sleeper, options.yes, terminal);
        bench.commands.backups.setEnabled(options.backup);
        // Every write is read back and compared.
        bench.commands.servo.setVerifyWrites(true);
        // Printed before its next step, which the window's table adds in the terminal's words.
        LogPrinter printer(bench.session().cxm1, terminal);
        bench.commands.servo.setNextSteps(true, StepVoice::Terminal);
        NextSteps nextSteps(bench.session().cxm1, bench.session().state, nullptr, StepVoice::Terminal);
        code = runOnAdapter(bench, options, out);
    }
    // By here the Workbench block has ended, so the state saved is the adapter's after the
    // command.
    if (simulation.adapter) {
        const int saved = simulation.save(out);
        // A save failure only replaces an ok code, so a command's own failure code is kept.
        if (code == kExitOk) code = saved;
    }
    return code;
}
