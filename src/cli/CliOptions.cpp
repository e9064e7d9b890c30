#include "cli/CliOptions.h"

#include "cli/ExitCode.h"
#include "sim/FactoryImages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <map>

namespace {

struct CommandShape {
    CliCommand command;
    int minFiles;
    int maxFiles;
};

const std::map<QString, CommandShape> kCommands = {
    {QStringLiteral("info"), {CliCommand::Info, 0, 0}},
    {QStringLiteral("read"), {CliCommand::Read, 0, 0}},
    {QStringLiteral("write"), {CliCommand::Write, 1, 1}},
    {QStringLiteral("restore"), {CliCommand::Restore, 1, 1}},
    {QStringLiteral("default"), {CliCommand::Default, 0, 0}},
    {QStringLiteral("diff"), {CliCommand::Diff, 1, 2}},
    {QStringLiteral("flash"), {CliCommand::Flash, 1, 1}},
    {QStringLiteral("dump-svc"), {CliCommand::DumpSvc, 1, 1}},
    {QStringLiteral("load-svc"), {CliCommand::LoadSvc, 1, 1}},
};

const char kCommandsHelp[] = R"(
Commands:
  info                      Wait for the adapter and the servo; show the adapter, the servo's
                            kind, name, production date and firmware, and whether Default and
                            UPF are allowed.
  read [-o FILE]            Read the parameters and list them by name. -o FILE.svo saves the
                            parameter bytes; -o FILE.json the readable format.
  write FILE [--dry-run]    Write a .svo or .json file: list the changes against the servo,
                            write, read back and compare. --dry-run lists the changes only.
                            Only the settings the file holds are written: the servo keeps its
                            name, production date and every byte no parameter shows.
  restore FILE.json [--yes] [--dry-run]
                            Put back every byte of a .json with raw bytes (a backup, or read -o)
                            onto the servo it came from: lists the bytes it changes, asks (--yes
                            answers), writes, reads back and compares. Refused for another servo.
  write FILE --each [--count N]
                            Write and verify every servo attached from now on (the one on the
                            adapter first), one line per servo, until Ctrl+C or N servos.
  default                   Restore the servo's factory parameters.
  diff A [B]                The parameters that differ: file A against the servo, or A against B.
  flash FILE.sfw [--yes]    Update the servo's firmware. --yes answers the model question.
  dump-svc FILE             Save the servo's raw parameter bytes as an engineering file (.svc).
  load-svc FILE             Write an engineering file's bytes to the servo.

Before write, restore, default, load-svc and flash the servo's present parameters are saved as a .json
file under $XDG_DATA_HOME/servo-programmer/backups (never deleted); --no-backup turns that off.

Exit codes:
  0  success
  1  device or servo error (no adapter or servo, adapter in use, refused, a command's error)
  2  usage error
  3  file error (cannot read or write, damaged, wrong kind)
  4  verification mismatch: the servo does not hold what was written
)";

ParsedCommandLine usageError(const QString& message)
{
    return {std::nullopt, message + QStringLiteral("\nTry 'servo-cli --help'."), kExitUsage};
}

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

}  // namespace

ParsedCommandLine parseCliCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Programs digital RC servos through the USB HID programming adapter, from a terminal."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Use a simulated adapter with a servo of KIND (850, 855, 438 or 760)."),
                                      QStringLiteral("KIND"));
    const QCommandLineOption simulateState(
        QStringLiteral("simulate-state"),
        QStringLiteral("With --simulate: the simulated servo's memory is read from FILE at start (when it exists) "
                       "and kept there at the end, with its firmware flash."),
        QStringLiteral("FILE"));
    const QCommandLineOption simulateSeed(
        QStringLiteral("simulate-seed"),
        QStringLiteral("With --simulate: the servo of seed N, with its own name, production date and uninterpreted "
                       "bytes (default 0: the factory image; a --simulate-state file keeps its own)."),
        QStringLiteral("N"));
    QCommandLineOption ignoreWrites(QStringLiteral("simulate-ignore-writes"));
    ignoreWrites.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption replaceServo(QStringLiteral("simulate-replace-servo"));
    replaceServo.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON document on standard output; messages go to standard error."));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write every report to and from the adapter to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("How long to wait for the adapter and the servo (default 10)."),
                                     QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("read: save the parameters to FILE (.svo or .json)."), QStringLiteral("FILE"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"), QStringLiteral("write: list the changes, write nothing."));
    const QCommandLineOption each(QStringLiteral("each"), QStringLiteral("write: every servo attached from now on."));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("write --each: stop after N servos."),
                                   QStringLiteral("N"));
    const QCommandLineOption noBackup(
        QStringLiteral("no-backup"),
        QStringLiteral("Keep no backup of the servo's parameters before write, default, load-svc and flash."));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("flash: answer yes when the servo's model cannot be determined; "
                                                "restore: write without asking."));
    parser.addOptions({help, version, simulate, simulateState, simulateSeed, ignoreWrites, replaceServo, json, trace,
                       timeout, output, dryRun, each, count, yes, noBackup});
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("One of the commands below."),
                                 QStringLiteral("COMMAND [FILE...]"));

    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(help)) return {std::nullopt, parser.helpText() + QString::fromUtf8(kCommandsHelp), kExitOk};
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("servo-cli ") + QCoreApplication::applicationVersion(), kExitOk};

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usageError(QStringLiteral("No command given."));
    const QString name = positional.takeFirst();
    const auto found = kCommands.find(name);
    if (found == kCommands.end()) return usageError(QStringLiteral("Unknown command '%1'.").arg(name));
    if (positional.size() < found->second.minFiles || positional.size() > found->second.maxFiles)
        return usageError(QStringLiteral("Wrong number of files for '%1'.").arg(name));

    CliOptions options;
    options.command = found->second.command;
    options.files = positional;
    options.json = parser.isSet(json);
    options.traceFile = parser.value(trace);
    options.output = parser.value(output);
    options.dryRun = parser.isSet(dryRun);
    options.each = parser.isSet(each);
    options.yes = parser.isSet(yes);
    options.backup = !parser.isSet(noBackup);

    bool ok = false;
    const double seconds = parser.value(timeout).toDouble(&ok);
    if (!ok || seconds <= 0) return usageError(QStringLiteral("--timeout needs a positive number of seconds."));
    options.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));

    if (parser.isSet(count)) {
        const int n = parser.value(count).toInt(&ok);
        if (!ok || n < 1) return usageError(QStringLiteral("--count needs a whole number of at least 1."));
        options.count = n;
    }
    if (parser.isSet(simulate)) {
        const int kind = parser.value(simulate).toInt(&ok);
        if (!ok || !factoryImage(kind))
            return usageError(QStringLiteral("Unknown servo kind '%1': use 850, 855, 438 or 760.").arg(parser.value(simulate)));
        options.simulateKind = kind;
    }
    options.simulateState = parser.value(simulateState);
    if (parser.isSet(simulateSeed)) {
        options.simulateSeed = parser.value(simulateSeed).toULongLong(&ok);
        if (!ok) return usageError(QStringLiteral("--simulate-seed needs a whole number of at least 0."));
    }
    options.simulateIgnoresWrites = parser.isSet(ignoreWrites);
    options.simulateReplaceServo = parser.isSet(replaceServo);
    const bool simulationDetail = !options.simulateState.isEmpty() || parser.isSet(simulateSeed)
                                  || options.simulateIgnoresWrites || options.simulateReplaceServo;
    if (simulationDetail && !options.simulateKind) return usageError(QStringLiteral("That option needs --simulate."));

    const bool isWrite = options.command == CliCommand::Write;
    const bool isRestore = options.command == CliCommand::Restore;
    if (!options.output.isEmpty() && options.command != CliCommand::Read)
        return usageError(QStringLiteral("-o is an option of read."));
    if (!options.output.isEmpty() && extensionOf(options.output) != QStringLiteral("svo")
        && extensionOf(options.output) != QStringLiteral("json"))
        return usageError(QStringLiteral("-o needs a file ending in .svo or .json."));
    if (options.each && !isWrite) return usageError(QStringLiteral("--each is an option of write."));
    if (options.dryRun && !isWrite && !isRestore)
        return usageError(QStringLiteral("--dry-run is an option of write and restore."));
    if (isRestore && extensionOf(options.files.front()) != QStringLiteral("json"))
        return usageError(QStringLiteral("restore needs a .json file with raw bytes."));
    if (options.dryRun && options.each) return usageError(QStringLiteral("--dry-run and --each exclude each other."));
    if (options.count && !options.each) return usageError(QStringLiteral("--count goes with --each."));
    if (options.yes && options.command != CliCommand::Flash && !isRestore)
        return usageError(QStringLiteral("--yes is an option of flash and restore."));
    return {options, {}, kExitOk};
}
