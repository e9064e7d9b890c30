#pragma once

// servo-cli's exit codes, as --help and the README list them.
enum ExitCode : int {
    kExitOk = 0,
    kExitDevice = 1,    // no adapter or servo, refused, or a command's own error line
    kExitUsage = 2,     // the command line is wrong
    kExitFile = 3,      // a file cannot be read or written, is damaged or of the wrong kind
    kExitMismatch = 4,  // after a write the servo does not hold what was written
    kExitDiffers = 5,   // diff: the parameters differ
    kExitInterrupted = 130,  // Ctrl+C during a wait, as a shell reports a run ended by SIGINT
};
