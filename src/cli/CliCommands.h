#pragma once

class CliOutput;
class Workbench;
struct CliOptions;

// The commands of servo-cli once the adapter (and, where the command needs one, the servo) is
// there. Each returns its exit code.
int RunInfo(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunRead(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunWrite(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunRestore(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunWriteEach(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunDefault(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunDiffWithServo(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunFlash(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunDumpSvc(Workbench& bench, const CliOptions& options, CliOutput& out);
int RunLoadSvc(Workbench& bench, const CliOptions& options, CliOutput& out);

// diff of two files: no adapter.
int RunDiffFiles(const CliOptions& options, CliOutput& out);
