#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t kSimulatedKinds[] = {850, 855, 438, 760};
constexpr std::int32_t kDefaultSimulatedKind = 850;

[[noreturn]] void failWith(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(EXIT_FAILURE);
}

// "--simulate=855" is read as "--simulate 855".
QStringList splitSimulateValue(QStringList arguments)
{
    const QString prefix = QStringLiteral("--simulate=");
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
    const int kind = positional.front().toInt(&ok);
    for (std::int32_t known : kSimulatedKinds)
        if (ok && kind == known) return kind;
    failWith(QStringLiteral("Unknown servo kind '%1': use 850, 855, 438 or 760.").arg(positional.front()));
}

}  // namespace

RunOptions parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Programs digital RC servos through the USB HID programming adapter."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Use a simulated adapter, plugged in at start with a servo of KIND (850, 855, 438 or 760; "
                       "default 850), instead of a real one."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Also print every line of the message log to standard error."));
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the window once a servo is in (or clearly is not), then quit."),
        QStringLiteral("path"));
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({simulate, verbose, screenshot});
    parser.addPositionalArgument(QStringLiteral("KIND"), QStringLiteral("The simulated servo's kind."),
                                 QStringLiteral("[KIND]"));
    parser.process(splitSimulateValue(arguments));

    RunOptions options;
    if (parser.isSet(simulate))
        options.simulateKind = simulatedKind(parser.positionalArguments());
    else if (!parser.positionalArguments().isEmpty())
        failWith(QStringLiteral("A servo kind is given only with --simulate."));
    options.verbose = parser.isSet(verbose);
    options.screenshotPath = parser.value(screenshot);
    return options;
}
