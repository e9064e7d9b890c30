#pragma once

#include "memory/KindImage.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a servo command did, for the window to show and servo-cli to act on. The log lines that
// go with it come from one table (CommandLines), keyed by the command and this outcome.

enum class ServoCommand { Read, Write, HighLevelWrite, Default, Restore };

enum class Outcome {
    Done,
    NotReady,        // no adapter ready: nothing sent
    Busy,            // the detection poll was exchanging reports: nothing sent
    NoServo,         // no servo kind known: nothing sent
    NotRead,         // a servo only Read recognises is attached, not yet read: nothing sent
    NotAllowed,      // the kind or the servo does not allow the command: nothing sent
    Cancelled,       // the user said no or picked no file: nothing sent
    NothingToWrite,  // the servo already holds every byte the write would send: nothing sent, no backup
    NoAnswer,        // the servo did not answer the version query, or named no kind
    NoEditor,        // read, but the servo's kind has no parameters to show
    ReadFailed,      // the servo's parameters could not be read: nothing sent
    ValuesUnknown,   // the editor holds no values for this servo: nothing sent
    FileRefused,     // the file is not one for this servo: nothing sent
    FileFailed,      // the platform could not read or write the file (the error box said why)
    BackupFailed,    // the backup could not be kept: nothing sent
    WriteFailed,     // the servo did not take the write (part of it may be written)
    Refused,         // the servo did not acknowledge (Default)
    ReadBackFailed,  // written, but the servo's bytes could not be read back
    Mismatch,        // written, but the servo holds other bytes than were sent
};

// What became of the engineering file a command was to save (Shift+Read).
enum class FileOutcome { None, Saved, Cancelled, Failed };

struct CommandOutcome {
    Outcome outcome = Outcome::Done;
    std::int32_t kind = 0;           // the servo's kind as the command found it
    QString detail;                  // the line that explains a refusal, when the table has none
    QString backup;                  // the backup kept before the command changed the servo
    std::optional<KindImage> written;  // the image sent, when one was
    QStringList differences;         // on a mismatch: what was sent against what the servo holds
    FileOutcome file = FileOutcome::None;

    bool ok() const { return outcome == Outcome::Done; }
};
