/*
 * Reads the command line in two passes over one set of option declarations. answerHelpAndVersion
 * ignores parse errors and only prints help or version and exits; parseCommandLine rejects any
 * mistake and fills RunOptions. Both first rewrite "--simulate=KIND" into the flag followed by a
 * positional argument, because --simulate takes no value and the kind is read as the positional.
 * Mistakes go to standard error with a failure exit, answers to standard output with a success
 * exit.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// The kinds --simulate accepts; with no positional argument the default is used.
constexpr std::int32_t kSimulatedKinds[] = {850, 855, 438, 760};
constexpr std::int32_t kDefaultSimulatedKind = 850;

// Help, version and mistakes are printed here rather than by Qt's parser, which shows them in a
// message box on Windows, where the window program has no console of its own.
[[noreturn]] void failWith(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(EXIT_FAILURE);
}

[[noreturn]] void answerWith(const QString& text)
{
    std::fputs(qPrintable(text), stdout);
    std::fflush(stdout);
    std::exit(EXIT_SUCCESS);
}

// "--simulate=855" is read as "--simulate 855".
QStringList splitSimulateValue(QStringList arguments)
{
    const QString prefix = QStringLiteral("--simulate=");
    // ["--simulate=855"] becomes ["--simulate", "855"]; the loop then steps onto the inserted
    // value, which is checked like any other argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(prefix)) continue;
        const QString kind = arguments[i].mid(prefix.size());
        arguments[i] = QStringLiteral("--simulate");
        arguments.insert(i + 1, kind);
    }
    return arguments;
}

std::int32_t simulatedKind(const QStringList& positional)
{
    if (positional.isEmpty()) return kDefaultSimulatedKind;
    if (positional.size() > 1) failWith(QStringLiteral("Only one servo kind can be simulated."));
    bool ok = false;
    // A non-number such as "85a" leaves ok false, so no kind matches and the message quotes the
    // text as given.
    const int kind = positional.front().toInt(&ok);
    for (std::int32_t known : kSimulatedKinds)
        if (ok && kind == known) return kind;
    // failWith never returns, so no return is needed after it.
    failWith(QStringLiteral("Unknown servo kind '%1': use 850, 855, 438 or 760.").arg(positional.front()));
}

// The program's options, declared once for both readings of the command line.
struct ProgramParser {
    ProgramParser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Programs digital RC servos through the USB HID programming adapter."));
        // Hidden from the help text, which is why this member alone is not const.
        screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions({simulate, simulateSeed, verbose, trace, screenshot});
        parser.addPositionalArgument(QStringLiteral("KIND"), QStringLiteral("The simulated servo's kind."),
                                     QStringLiteral("[KIND]"));
    }

    // The parser is declared before the options because help and version are added to it while
    // members are initialised; the other options are added in the constructor body, after all
    // members exist.
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption simulate{
        QStringLiteral("simulate"),
        QStringLiteral("Use a simulated adapter, plugged in at start with a servo of KIND (850, 855, 438 or 760; "
                       "default 850), instead of a real one.")};
    const QCommandLineOption simulateSeed{
        QStringLiteral("simulate-seed"),
        QStringLiteral("With --simulate: the servo of seed N, with its own name, production date and uninterpreted "
                       "bytes (default 0: the factory image)."),
        QStringLiteral("N")};
    const QCommandLineOption verbose{QStringLiteral("verbose"),
                                     QStringLiteral("Also print every line of the message log to standard error.")};
    const QCommandLineOption trace{
        QStringLiteral("trace"),
        QStringLiteral("Write every report to and from the adapter to FILE, in the format of servo-cli --trace."),
        QStringLiteral("FILE")};
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the window once a servo is in (or clearly is not), then quit."),
        QStringLiteral("path")};
};

}  // namespace

void answerHelpAndVersion(const QStringList& arguments)
{
    ProgramParser p;
    // Qt's own options of the window (-platform, -style, ...) are not known yet: mistakes are
    // reported by parseCommandLine.
    p.parser.parse(splitSimulateValue(arguments));
    if (p.parser.isSet(p.version))
        answerWith(QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                   QLatin1Char('\n'));
    if (p.parser.isSet(p.help)) answerWith(p.parser.helpText());
}

RunOptions parseCommandLine(const QStringList& arguments)
{
    ProgramParser p;
    // Unknown options and missing option values make parse fail here with Qt's own error text.
    if (!p.parser.parse(splitSimulateValue(arguments)))
        failWith(QCoreApplication::applicationName() + QStringLiteral(": ") + p.parser.errorText());

    RunOptions options;
    // A positional kind is accepted only together with --simulate.
    if (p.parser.isSet(p.simulate))
        options.simulateKind = simulatedKind(p.parser.positionalArguments());
    else if (!p.parser.positionalArguments().isEmpty())
        failWith(QStringLiteral("A servo kind is given only with --simulate."));
    if (p.parser.isSet(p.simulateSeed)) {
        // Checked after simulateKind is read, so a seed without --simulate is refused.
        if (!options.simulateKind) failWith(QStringLiteral("--simulate-seed goes with --simulate."));
        bool ok = false;
        // A value that does not parse as an unsigned whole number fails with the message below.
        options.simulateSeed = p.parser.value(p.simulateSeed).toULongLong(&ok);
        if (!ok) failWith(QStringLiteral("--simulate-seed needs a whole number of at least 0."));
    }
    options.verbose = p.parser.isSet(p.verbose);
    // An option that is not set yields an empty string.
    options.screenshotPath = p.parser.value(p.screenshot);
    options.traceFile = p.parser.value(p.trace);
    return options;
}
