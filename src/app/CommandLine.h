#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct RunOptions {
    std::optional<std::int32_t> simulateKind;  // none: the real adapter through hidapi
    std::uint64_t simulateSeed = 0;            // the simulated servo's own identity; 0: the factory image
    bool verbose = false;                      // every log line also to standard error
    QString screenshotPath;                    // grab the window once a servo is in, then quit
    QString traceFile;                         // every report both ways goes here
};

// --help and --version print their text and end the program with 0; they need no display, so this
// runs before the window's application object exists. Other arguments are left to parseCommandLine.
void answerHelpAndVersion(const QStringList& arguments);

// Reads the program's arguments. --help, --version and bad arguments print their text and end
// the program, as QCommandLineParser::process does.
RunOptions parseCommandLine(const QStringList& arguments);
