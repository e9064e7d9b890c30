#pragma once

class CliOutput;
struct CliOptions;

// One run of servo-cli: takes the adapter lock, builds the controller (real or simulated, traced
// when asked), waits for the adapter and the servo, runs the command. Returns the exit code.
int RunCli(const CliOptions& options, CliOutput& out);
