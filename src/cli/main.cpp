#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliRun.h"
#include "cli/ExitCode.h"
#include "cli/Workbench.h"
#include "platform/LocalNames.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The adapter lock names the program by this name.
    QCoreApplication::setApplicationName(QStringLiteral("servo-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SERVO_VERSION));

    // File names are used as given, also where their bytes are not UTF-8.
    const QStringList arguments = CommandLineArguments(argc, argv);
    const ParsedCommandLine parsed = parseCliCommandLine(arguments);
    if (!parsed.options && (parsed.exitCode == kExitOk || !parsed.json)) {
        std::fputs(parsed.text.toLocal8Bit().append('\n').constData(), parsed.exitCode == kExitOk ? stdout : stderr);
        return parsed.exitCode;
    }
    if (!parsed.options) {
        CliOutput out(true);
        CliOutput::message(parsed.text);
        // The document carries the error without the pointer to --help.
        out.fail(parsed.exitCode, parsed.text.section(QLatin1Char('\n'), 0, 0), true);
        return out.finish(parsed.exitCode);
    }
    InstallInterruptHandler();
    CliOutput out(parsed.options->json);
    return out.finish(RunCli(*parsed.options, out));
}
