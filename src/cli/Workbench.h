#pragma once

#include "cli/TerminalSeams.h"
#include "core/AppContext.h"
#include "core/ProgramCommands.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The window's logic without the window: the context and every command on one controller, with
// the seams answered from the command line, and the waits a terminal run needs between commands
// (the poll and the adapter's arrival run in the event loop while it waits).
class Workbench {
public:
    // `terminal`: standard error is a terminal, and a wait that begins says what it waits for.
    Workbench(std::unique_ptr<HidController> controller, Sleeper& sleeper, bool yes, bool terminal);
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    void start() { context.start(); }

    // Each waits until the adapter is ready (or found in use by another program) / a servo the
    // poll knows is in and identified / that servo is gone; false when `timeout` passes first or
    // the run is interrupted.
    bool waitForAdapter(std::chrono::milliseconds timeout);
    bool waitForServo(std::optional<std::chrono::milliseconds> timeout);
    bool waitForRemoval();

    Session& session() { return context.session; }

    NoFileDialogs dialogs;
    StderrErrorBox errors;
    TerminalConfirmation confirmation;
    TerminalQuestions questions;
    AppContext context;
    ProgramCommands commands;

private:
    bool waitUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> timeout,
                   const QString& saying);

    bool terminal_;
};

// Ctrl+C asks the run to stop at the next wait; a second one ends it at once.
void InstallInterruptHandler();
bool Interrupted();

// While one lives (a firmware update runs), Ctrl+C ends nothing: each one says at once that the
// update goes on to its end.
class UpdateInProgress {
public:
    UpdateInProgress();
    ~UpdateInProgress();
    UpdateInProgress(const UpdateInProgress&) = delete;
    UpdateInProgress& operator=(const UpdateInProgress&) = delete;
};
