#pragma once

#include "link/NextSteps.h"
#include "memory/ByteRoles.h"
#include "params/commands/CommandOutcome.h"
#include "params/commands/HighLevelFiles.h"
#include "params/commands/WorkingBlock.h"

#include <QString>
#include <cstdint>

struct Session;
struct ServoKind;
class BlockEditor;
class EditorChanges;
class ParameterBackup;
class Questions;
struct VersionAnswer;

enum class ReadMode {
    Plain,
    HighLevel,  // also saves the bytes read as an engineering file
};

// Read, Write and Default on the servo of the session, and the writes of parameter files and
// engineering files. Each runs to its end on the caller's thread, logs its outcome's lines and
// returns the outcome. Every write starts from the servo's present bytes and changes only the
// bytes its kind lets it change (memory/ByteRoles.h); an engineering file goes byte for byte.
class ServoCommands {
public:
    ServoCommands(Session& session, BlockEditor& editor, EditorChanges& changes, WorkingBlock& workingBlock,
                  Questions& questions, HighLevelFiles& highLevel, ParameterBackup& backup);

    // Read; asks before it replaces edits neither written nor saved.
    CommandOutcome read(ReadMode mode = ReadMode::Plain, const FileChoice& dumpTo = {});
    // Read without the question: the servo's values replace whatever the editor holds.
    CommandOutcome readParameters(ReadMode mode = ReadMode::Plain, const FileChoice& dumpTo = {});
    // Write: the editor's values assembled into the servo's present bytes.
    CommandOutcome writeEditor();
    // Write of an engineering file, byte for byte.
    CommandOutcome writeEngineering(const FileChoice& from = {});
    // Write of an image made from a parameter file for the servo whose present image is `present`
    // (just read). Settings: only setting bytes move; Restore: carried bytes too, after the user
    // agreed (the caller asks).
    CommandOutcome writeFromFile(const KindImage& present, const KindImage& proposed, WriteScope scope);
    // Default: asks first, restores the factory settings and shows them as Read does.
    CommandOutcome restoreDefaults();
    // Reads the servo's present parameter image and backs it up. False when the command that
    // asks must send nothing; the log says why.
    bool backUpPresent();

    // After a write the servo took, read its parameters back and compare what was sent.
    void setVerifyWrites(bool verify) { verifyWrites_ = verify; }
    // After an error line, add the line that says what to try, in the words of `voice`.
    void setNextSteps(bool on, StepVoice voice = StepVoice::Window)
    {
        nextSteps_ = on;
        voice_ = voice;
    }

private:
    CommandOutcome readRecord(const ServoKind& kind, ReadMode mode, const FileChoice& dumpTo);
    CommandOutcome readBlock(ReadMode mode, const FileChoice& dumpTo);
    void forgetServo();
    void showIdentity(const ServoKind& kind, const VersionAnswer& answer, const std::uint8_t* block);
    void showRead(const ServoKind& kind, const std::uint8_t* image);
    void dump(const ServoKind& kind, ReadMode mode, const FileChoice& dumpTo, const std::uint8_t* image,
              CommandOutcome& outcome);
    // Outcome::Done when a write may start; else why not.
    Outcome writeGate() const;
    bool readPresent(KindImage& present);
    CommandOutcome send(ServoCommand command, const KindImage& image, bool fromEditor);
    void verify(const KindImage& sent, CommandOutcome& outcome);
    bool backUp(const KindImage& present);
    CommandOutcome finish(ServoCommand command, CommandOutcome outcome, bool partlyWritten = false);

    Session& session_;
    BlockEditor& editor_;
    EditorChanges& changes_;
    WorkingBlock& workingBlock_;
    Questions& questions_;
    HighLevelFiles& highLevel_;
    ParameterBackup& backup_;
    bool verifyWrites_ = false;
    bool nextSteps_ = false;
    StepVoice voice_ = StepVoice::Window;
    QString backupFile_;  // the backup kept by the command that runs, if it kept one
};
