#pragma once

#include "params/commands/CommandOutcome.h"

class CliOutput;

// servo-cli's exit code for what a command did.
int ExitCodeFor(Outcome outcome);

// Ends a command whose outcome is not Done: the reason is the command's own log line (already
// shown) or, when it logged none, `silent`. Returns the exit code.
int FailWithOutcome(CliOutput& out, ServoCommand command, const CommandOutcome& outcome, const QString& silent);

// The end of a write, restore or engineering write: "Written and verified." or what failed.
int FinishWrite(CliOutput& out, ServoCommand command, const CommandOutcome& outcome);
