#pragma once

#include "params/commands/WorkingBlock.h"

struct Session;
class BlockEditor;
class EditorChanges;
class Questions;
class FileDialogs;
class ErrorBox;

// The Open and Save commands: the working block as a plain parameter file (.svo), the raw
// image of the current kind's parameter block with nothing around it. A file is judged by its
// length alone against the current servo kind. Neither command talks to the servo.
class ParameterFiles {
public:
    ParameterFiles(Session& session, BlockEditor& editor, EditorChanges& changes, WorkingBlock& workingBlock,
                   FileDialogs& dialogs, ErrorBox& errors, Questions& questions);

    // Open asks before it replaces edits not written to the servo, and says how the file
    // differs from the servo.
    void imgOpenClick();
    void imgSaveClick();

private:
    // Kinds with a parameter block to save: 850, 855 and 438. Logs when there is none.
    bool kindCanBeSaved();

    Session& session_;
    BlockEditor& editor_;
    EditorChanges& changes_;
    WorkingBlock& workingBlock_;
    FileDialogs& dialogs_;
    ErrorBox& errors_;
    Questions& questions_;
};
