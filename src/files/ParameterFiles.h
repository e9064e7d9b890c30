#pragma once

#include "params/commands/WorkingBlock.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct Session;
class BlockEditor;
class EditorChanges;
class Questions;
class FileDialogs;
class ErrorBox;
struct FileWritePlan;

// The Open and Save commands: the working block as a plain parameter file (.svo), the raw
// image of the current kind's parameter block with nothing around it, judged by its length alone
// against the current servo kind; or, for a name ending in .json, as the readable format.
// Neither command talks to the servo.
class ParameterFiles {
public:
    ParameterFiles(Session& session, BlockEditor& editor, EditorChanges& changes, WorkingBlock& workingBlock,
                   FileDialogs& dialogs, ErrorBox& errors, Questions& questions);

    // Open asks before it replaces edits neither written nor saved, and says how the file
    // differs from the servo.
    void openFile();
    // Save keeps the change marks (the servo holds what it held) but counts the edits as kept.
    void saveFile();

    // Offered a .json Open holds raw bytes of the servo now attached that differ from its own:
    // true when the offer restored them (nothing more is opened).
    using RestoreOffer = std::function<bool(const QString& path, const FileWritePlan& restore)>;
    void setRestoreOffer(RestoreOffer offer) { restoreOffer_ = std::move(offer); }

private:
    // Kinds with a parameter block to save: 850, 855 and 438. Logs when there is none.
    bool kindCanBeSaved();
    void openReadable(const QString& path);
    // The log lines of a good Open: the file loaded, then how it differs from the servo.
    void showOpened(std::int32_t kind, const QString& path);
    // The working block with the editor's values assembled in.
    WorkingBlock assembled() const;
    // The .json of the editor's values, with the servo's bytes as last read as its raw.
    QByteArray readableDocument() const;
    // The servo's parameter image as last read; null when none was read from the servo now attached.
    const std::uint8_t* servoBytes() const;

    Session& session_;
    BlockEditor& editor_;
    EditorChanges& changes_;
    WorkingBlock& workingBlock_;
    FileDialogs& dialogs_;
    ErrorBox& errors_;
    Questions& questions_;
    RestoreOffer restoreOffer_;
};
