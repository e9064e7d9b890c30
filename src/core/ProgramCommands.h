#pragma once

#include "cipher/TXAes.h"
#include "core/AppContext.h"
#include "core/BackupFiles.h"
#include "files/EngineeringFiles.h"
#include "files/ParameterFiles.h"
#include "firmware/FirmwareUpdate.h"
#include "params/commands/ServoCommands.h"
#include "params/commands/WorkingBlock.h"

class ModelConfirmation;
class Questions;

// Where the commands ask the user or the platform something: real dialogs in the window, the
// command line's arguments and terminal in servo-cli, answers of their own in tests.
struct CommandSeams {
    FileDialogs& dialogs;
    ErrorBox& errors;
    KeyboardState& keyboard;
    ModelConfirmation& confirmation;
    Questions& questions;
};

// Every servo and file command wired to its subsystem on one context, without a widget: the
// window binds its side bar to these, servo-cli calls them directly.
struct ProgramCommands {
    ProgramCommands(AppContext& context, CommandSeams seams);
    ProgramCommands(const ProgramCommands&) = delete;
    ProgramCommands& operator=(const ProgramCommands&) = delete;

    TXAes xs1;
    WorkingBlock workingBlock{};
    EngineeringFiles engineering;
    BackupFiles backups;
    ServoCommands servo;
    ParameterFiles files;
    FirmwareUpdate update;
};
