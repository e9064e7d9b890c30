/*
 * Turns servo-cli's arguments into CliOptions, or into a text and an exit code to print. kCommands
 * gives each command its name, its enum value, the number of file arguments it takes and its help
 * text, and both the full help and each command's help are built from it. parseArguments declares
 * the options, answers --help and --version first, then finds the command, checks its file count,
 * converts and range-checks the option values, and refuses options that do not belong to the
 * command or need --simulate. parseCliCommandLine wraps it and records whether --json was given,
 * so a usage error also follows that form.
 */
#include "cli/CliOptions.h"

#include "cli/ExitCode.h"
#include "sim/FactoryImages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// minFiles and maxFiles bound the positional arguments after the command name; diff's 1 to 2 lets
// it compare a file with the servo or two files.
struct CommandShape {
    const char* name;
    CliCommand command;
    int minFiles;
    int maxFiles;
    const char* help;  // the command's own help: its synopsis, then what it does
};

// The commands, in the order the help lists them.
const CommandShape kCommands[] = {
    {"info", CliCommand::Info, 0, 0, R"(info
    Wait for the adapter and the servo; show the adapter, the servo's kind, name, production date
    and firmware, and whether Default and UPF are allowed.)"},
    {"read", CliCommand::Read, 0, 0, R"(read [-o FILE]
    Read the parameters and list them by name. -o FILE.svo saves the parameter bytes; -o FILE.json
    the readable format.)"},
    {"write", CliCommand::Write, 1, 1, R"(write FILE [--dry-run]
    Write a .svo or .json file: list the changes against the servo, write, read back and compare.
    --dry-run lists the changes only. Only the settings the file holds are written: the servo keeps
    its name, production date and every byte no parameter shows.
write FILE --each [--count N]
    Write and verify every servo attached from now on (the one on the adapter first), one line per
    servo, until Ctrl+C or N servos. Without hardware: --simulate KIND --simulate-servos N.)"},
    {"restore", CliCommand::Restore, 1, 1, R"(restore FILE.json [--yes] [--dry-run]
    Put back every byte of a .json with raw bytes (a backup, or read -o) onto the servo it came
    from: lists the bytes it changes, asks (--yes answers), writes, reads back and compares.
    Refused for another servo.)"},
    {"default", CliCommand::Default, 0, 0, R"(default [--yes]
    Restore the servo's factory parameters: asks first (--yes answers), then lists what changed.)"},
    {"diff", CliCommand::Diff, 1, 2, R"(diff A [B]
    The parameters that differ: file A against the servo, or A against B. Exit code 5 when some
    differ, 0 when none.)"},
    {"flash", CliCommand::Flash, 1, 1, R"(flash FILE.sfw [--yes]
    Update the servo's firmware. --yes answers the model question. Once begun, the update goes on
    to its end: Ctrl+C does not stop it.)"},
    {"dump-svc", CliCommand::DumpSvc, 1, 1, R"(dump-svc FILE
    Save the servo's raw parameter bytes as an engineering file (.svc).)"},
    {"load-svc", CliCommand::LoadSvc, 1, 1, R"(load-svc FILE
    Write an engineering file's bytes to the servo.)"},
};

// A day: longer than anyone waits at a bench, short enough to count down in milliseconds.
constexpr int kLongestTimeout = 86400;

// Appended only to the full help; a command's own help points to servo-cli --help for these.
const char kBackupsAndExitCodes[] = R"(
Before write, restore, default, load-svc and flash the servo's present parameters are saved as a .json
file under $XDG_DATA_HOME/servo-programmer/backups (never deleted); --no-backup turns that off.

Exit codes:
  0    success
  1    device or servo error (no adapter or servo, adapter in use, refused, a command's error)
  2    usage error
  3    file error (cannot read or write, damaged, wrong kind)
  4    verification mismatch: the servo does not hold what was written
  5    diff: the parameters differ
  130  interrupted (Ctrl+C) while waiting for the adapter or a servo
)";

// Every line of a help text indented by two spaces.
QString indented(const char* text)
{
    // Only the newlines are replaced, so the first line gets its spaces in front; e.g. "a\nb"
    // becomes "  a\n  b".
    return QStringLiteral("  ") + QString::fromUtf8(text).replace(QLatin1Char('\n'), QStringLiteral("\n  "));
}

QString commandsHelp()
{
    QString text = QStringLiteral("\nCommands:\n");
    // Each command's help becomes an indented block, in kCommands order, followed by the backup
    // and exit-code text.
    for (const CommandShape& shape : kCommands) text += indented(shape.help) + QLatin1Char('\n');
    return text + QString::fromUtf8(kBackupsAndExitCodes);
}

// One command's help: its own text and where the options every command takes are told.
QString commandHelp(const CommandShape& shape)
{
    // The help text already starts with the synopsis, so prefixing "Usage: servo-cli " yields a
    // full usage line.
    return QStringLiteral("Usage: servo-cli ") + QString::fromUtf8(shape.help)
           + QStringLiteral("\n\nEvery command also takes --json, --trace FILE, --timeout SECONDS, --no-backup and "
                            "--simulate KIND; servo-cli --help tells them all and the exit codes.");
}

const CommandShape* commandNamed(const QString& name)
{
    // An exact, case-sensitive match; nullptr for an unknown name, which the callers turn into the
    // full help or a usage error.
    for (const CommandShape& shape : kCommands)
        if (name == QLatin1String(shape.name)) return &shape;
    return nullptr;
}

ParsedCommandLine usageError(const QString& message)
{
    // No options and the usage exit code; every usage error ends with the same hint line.
    return {std::nullopt, message + QStringLiteral("\nTry 'servo-cli --help'."), kExitUsage};
}

QString extensionOf(const QString& path)
{
    // The text after the last dot, in lower case, so FILE.JSON counts as json and a name without a
    // dot gives an empty suffix.
    return QFileInfo(path).suffix().toLower();
}

ParsedCommandLine parseArguments(const QStringList& arguments)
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
    // Not const because setFlags must be called on it; it is hidden from the help but still
    // parses, and it needs --simulate.
    QCommandLineOption ignoreWrites(QStringLiteral("simulate-ignore-writes"));
    ignoreWrites.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption simulateServos(
        QStringLiteral("simulate-servos"),
        QStringLiteral("With --simulate: N servos come one after another, each removed once written, as at a "
                       "bench (for write --each); 0: the adapter has no servo."),
        QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON document on standard output; messages go to standard error."));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write every report to and from the adapter to FILE."), QStringLiteral("FILE"));
    // The default value "10" means value(timeout) always has text to convert, even when the option
    // is absent.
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
                                                "restore, default: go on without asking."));
    // Only registered options are accepted; any other option makes parse() fail and becomes a
    // usage error.
    parser.addOptions({help, version, simulate, simulateState, simulateSeed, simulateServos, ignoreWrites, json, trace,
                       timeout, output, dryRun, each, count, yes, noBackup});
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("One of the commands below."),
                                 QStringLiteral("COMMAND [FILE...]"));

    // parse() rather than process(), so errors, help and version come back as a ParsedCommandLine
    // instead of the parser printing and exiting.
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    // --help is answered before any command check: a known first positional gives that command's
    // help, anything else the full help with the commands.
    if (parser.isSet(help)) {
        const QStringList named = parser.positionalArguments();
        if (const CommandShape* shape = named.isEmpty() ? nullptr : commandNamed(named.front()))
            return {std::nullopt, commandHelp(*shape), kExitOk};
        return {std::nullopt, parser.helpText() + commandsHelp(), kExitOk};
    }
    // --version is answered before the command is checked, so it needs no command.
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("servo-cli ") + QCoreApplication::applicationVersion(), kExitOk};

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) return usageError(QStringLiteral("No command given."));
    // takeFirst removes the command name, so positional then holds only the files.
    const QString name = positional.takeFirst();
    const CommandShape* found = commandNamed(name);
    if (!found) return usageError(QStringLiteral("Unknown command '%1'.").arg(name));
    // e.g. diff with three files exceeds its maxFiles of 2 and is refused.
    if (positional.size() < found->minFiles || positional.size() > found->maxFiles)
        return usageError(QStringLiteral("Wrong number of files for '%1'.").arg(name));

    CliOptions options;
    options.command = found->command;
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
    // toDouble takes "nan", "inf" and 1e300, which no wait can count down.
    if (!ok || !(seconds > 0 && seconds <= kLongestTimeout))
        return usageError(QStringLiteral("--timeout needs a number of seconds above 0 and at most %1.").arg(kLongestTimeout));
    // e.g. 1.5 becomes 1500 ms; the cast drops any fraction of a millisecond.
    options.timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));

    if (parser.isSet(count)) {
        // toInt fails on text that is not a number or does not fit an int; n < 1 then refuses 0
        // and negatives.
        const int n = parser.value(count).toInt(&ok);
        if (!ok || n < 1) return usageError(QStringLiteral("--count needs a whole number of at least 1."));
        options.count = n;
    }
    if (parser.isSet(simulate)) {
        const int kind = parser.value(simulate).toInt(&ok);
        // A kind is accepted only when factoryImage gives an image for it.
        if (!ok || !factoryImage(kind))
            return usageError(QStringLiteral("Unknown servo kind '%1': use 850, 855, 438 or 760.").arg(parser.value(simulate)));
        options.simulateKind = kind;
    }
    options.simulateState = parser.value(simulateState);
    if (parser.isSet(simulateSeed)) {
        // Any value toULongLong accepts is taken, 0 included.
        options.simulateSeed = parser.value(simulateSeed).toULongLong(&ok);
        if (!ok) return usageError(QStringLiteral("--simulate-seed needs a whole number of at least 0."));
    }
    if (parser.isSet(simulateServos)) {
        const int n = parser.value(simulateServos).toInt(&ok);
        if (!ok || n < 0) return usageError(QStringLiteral("--simulate-servos needs a whole number of at least 0."));
        // 0 is still stored as a set value, meaning a bench with no servo, which differs from
        // leaving the option out.
        options.simulateServos = n;
    }
    options.simulateIgnoresWrites = parser.isSet(ignoreWrites);
    // simulateServos is an optional, so it counts here whenever the option was given, even as 0.
    const bool simulationDetail = !options.simulateState.isEmpty() || parser.isSet(simulateSeed)
                                  || options.simulateIgnoresWrites || options.simulateServos;
    if (simulationDetail && !options.simulateKind) return usageError(QStringLiteral("That option needs --simulate."));

    const bool isWrite = options.command == CliCommand::Write;
    const bool isRestore = options.command == CliCommand::Restore;
    // These checks run only once every value has parsed, so a malformed value is reported before a
    // misplaced option.
    if (!options.output.isEmpty() && options.command != CliCommand::Read)
        return usageError(QStringLiteral("-o is an option of read."));
    if (!options.output.isEmpty() && extensionOf(options.output) != QStringLiteral("svo")
        && extensionOf(options.output) != QStringLiteral("json"))
        return usageError(QStringLiteral("-o needs a file ending in .svo or .json."));
    if (options.each && !isWrite) return usageError(QStringLiteral("--each is an option of write."));
    if (options.dryRun && !isWrite && !isRestore)
        return usageError(QStringLiteral("--dry-run is an option of write and restore."));
    // files.front() exists because restore takes exactly one file.
    if (isRestore && extensionOf(options.files.front()) != QStringLiteral("json"))
        return usageError(QStringLiteral("restore needs a .json file with raw bytes."));
    // Both options belong to write, so they are only checked against each other here.
    if (options.dryRun && options.each) return usageError(QStringLiteral("--dry-run and --each exclude each other."));
    if (options.count && !options.each) return usageError(QStringLiteral("--count goes with --each."));
    // Default counts as well, though the option's own help names only flash, restore and default's
    // asking.
    if (options.yes && options.command != CliCommand::Flash && !isRestore && options.command != CliCommand::Default)
        return usageError(QStringLiteral("--yes is an option of flash, restore and default."));
    // Options to run, with no text, and the ok exit code.
    return {options, {}, kExitOk};
}

}  // namespace

ParsedCommandLine parseCliCommandLine(const QStringList& arguments)
{
    // parseArguments never sets json, so it is taken here from the raw arguments for every
    // outcome, help and errors included.
    ParsedCommandLine parsed = parseArguments(arguments);
    // A usage error is told in the form asked for, though the command line did not parse.
    parsed.json = arguments.contains(QStringLiteral("--json"));
    return parsed;
}
