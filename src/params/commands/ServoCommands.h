#pragma once

#include "params/commands/HighLevelFiles.h"
#include "params/commands/WorkingBlock.h"

#include <QString>
#include <cstdint>

struct Session;
class BlockEditor;
class EditorChanges;
class KeyboardState;
class ParameterBackup;
class Questions;
struct VersionAnswer;

// The Read, Write and Default commands of the side bar. Each runs to its end on the caller's
// thread and reports its outcome in the session's log. With Shift held, Read also offers the
// bytes it read as an engineering file and Write sends an engineering file's bytes instead of
// the editor's values.
class ServoCommands {
public:
    // The parameter image a Read last showed: the 95-byte block, or the kind-438 record in the
    // first 22 bytes. Kind 0 until a Read has shown one.
    struct ReadImage {
        std::int32_t kind = 0;
        WorkingBlock bytes{};
    };

    ServoCommands(Session& session, BlockEditor& editor, EditorChanges& changes, WorkingBlock& workingBlock,
                  KeyboardState& keyboard, Questions& questions, HighLevelFiles& highLevel,
                  ParameterBackup& backup);

    // Read asks before it replaces edits not written to the servo.
    void imgReadClick();
    void img5Click();
    // Default asks first, and shows the restored parameters as Read does.
    void vgcrnrbtnCornerButton9Click();
    // Read without the question: the servo's values replace whatever the editor holds.
    void readParameters();
    // Write with a parameter image assembled elsewhere (a readable file) in place of the
    // editor's values: the same gate, transaction and log lines. `present` holds the servo's
    // present image, just read, which is backed up.
    void writeParameterImage(const std::uint8_t* image, const std::uint8_t* present);
    // Reads the servo's present parameter image and backs it up. False when the command that
    // asks must send nothing; the log says why.
    bool backUpPresent();

    // After a Write the servo took, read its parameters back and log a line naming those that
    // differ from what was sent (the window; servo-cli compares on its own).
    void setVerifyWrites(bool verify) { verifyWrites_ = verify; }

    const ReadImage& lastRead() const { return lastRead_; }

private:
    void readRecord438(bool highLevel);
    void readBlock(bool highLevel);
    void forgetServo();
    void showBlockKind(std::int32_t kind, const VersionAnswer& answer, const std::uint8_t* block, bool highLevel);
    bool writeAllowed();
    void writeEdited();
    void writeHighLevel();
    // Sends the working block to the servo of the current kind. True when the servo took it.
    bool sendWorkingBlock();
    void keepRead(std::int32_t kind, const std::uint8_t* image, std::size_t length);
    bool backUp(const std::uint8_t* present);
    bool keepBackup(std::int32_t kind, const std::uint8_t* present);
    void readServo(bool highLevel);
    // Whether the bytes sent are the editor's values or came from a file the editor does not show.
    enum class WrittenFrom { Editor, Elsewhere };
    // Logs the outcome of a send, moves the change marks to what was sent and, when asked, checks
    // what the servo holds afterwards.
    void reportWrite(bool written, const QString& failure, WrittenFrom from);
    void verifyWritten();

    Session& session_;
    BlockEditor& editor_;
    EditorChanges& changes_;
    WorkingBlock& workingBlock_;
    KeyboardState& keyboard_;
    Questions& questions_;
    HighLevelFiles& highLevel_;
    ParameterBackup& backup_;
    ReadImage lastRead_;
    bool verifyWrites_ = false;
    QString backupFile_;  // the backup kept by the command that runs, if it kept one
};
