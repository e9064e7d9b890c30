#pragma once

#include "cipher/TXAes.h"
#include "core/AppContext.h"
#include "core/BackupFiles.h"
#include "files/EngineeringFiles.h"
#include "files/FileImages.h"
#include "files/ParameterFiles.h"
#include "firmware/FirmwareUpdate.h"
#include "params/commands/ServoCommands.h"
#include "params/commands/WorkingBlock.h"

#include <optional>

class ModelConfirmation;
class Questions;

// Where the commands ask the user or the platform something: real dialogs in the window, the
// command line's arguments and terminal in servo-cli, answers of their own in tests.
struct CommandSeams {
    FileDialogs& dialogs;
    ErrorBox& errors;
    ModelConfirmation& confirmation;
    Questions& questions;
};

// Every servo and file command wired to its subsystem on one context, without a widget: the
// window binds its side bar to these, servo-cli calls them directly. Each servo command returns
// its outcome.
struct ProgramCommands {
    ProgramCommands(AppContext& context, CommandSeams seams);
    ProgramCommands(const ProgramCommands&) = delete;
    ProgramCommands& operator=(const ProgramCommands&) = delete;

    // The servo's present parameter image, read now; none when the read failed or no kind is known.
    std::optional<KindImage> readPresentImage();
    // A parameter file made ready for the servo on the adapter, against its present bytes.
    FileWritePlan planFileWrite(const QString& path, FileUse use);
    // Sends a plan made by planFileWrite.
    CommandOutcome writePlan(const FileWritePlan& plan);
    // The window's Open of a backup of the servo now attached: asks, lists the bytes, restores
    // them and shows what the servo then holds. False when the user wants only the parameters.
    bool offerRestore(const QString& path, const FileWritePlan& plan);

    AppContext& context;
    ErrorBox& errors;
    Questions& questions;
    TXAes xs1;
    WorkingBlock workingBlock{};
    EngineeringFiles engineering;
    BackupFiles backups;
    ServoCommands servo;
    ParameterFiles files;
    FirmwareUpdate update;
};
