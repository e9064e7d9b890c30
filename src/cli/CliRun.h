#pragma once

class CliOutput;
struct CliOptions;

// One run of servo-cli: builds the controller (real or simulated, traced when asked), waits for
// the adapter (locked as it is opened) and the servo, runs the command. Returns the exit code.
int RunCli(const CliOptions& options, CliOutput& out);
