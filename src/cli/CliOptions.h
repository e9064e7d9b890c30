#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>

enum class CliCommand { Info, Read, Write, Restore, Default, Diff, Flash, DumpSvc, LoadSvc };

struct CliOptions {
    CliCommand command = CliCommand::Info;
    QStringList files;  // the command's file arguments
    QString output;     // read -o
    bool dryRun = false;
    bool each = false;
    std::optional<int> count;  // write --each --count
    bool yes = false;          // flash, restore: the answer to their question
    bool backup = true;        // off with --no-backup
    bool json = false;
    QString traceFile;
    std::chrono::milliseconds timeout{10000};

    std::optional<std::int32_t> simulateKind;  // none: the real adapter
    QString simulateState;                     // the simulated servo's memory kept in this file
    std::uint64_t simulateSeed = 0;            // the simulated servo's own identity; 0: the factory image
    bool simulateIgnoresWrites = false;
    std::optional<int> simulateServos;         // servos that come one after another; 0: none

    // Commands that work on the adapter (diff of two files does not).
    bool needsAdapter() const { return !(command == CliCommand::Diff && files.size() == 2); }
};

// What the command line asks for: options to run, or a text to print and an exit code.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    QString text;         // help or version (stdout), or the usage error (stderr)
    int exitCode = 0;
    bool json = false;    // --json was asked for
};

ParsedCommandLine parseCliCommandLine(const QStringList& arguments);
