#pragma once

#include "params/commands/HighLevelFiles.h"
#include "params/commands/WorkingBlock.h"

#include <QString>
#include <cstdint>

struct Session;
class BlockEditor;
class KeyboardState;
class ParameterBackup;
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

    ServoCommands(Session& session, BlockEditor& editor, WorkingBlock& workingBlock, KeyboardState& keyboard,
                  HighLevelFiles& highLevel, ParameterBackup& backup);

    void imgReadClick();
    void img5Click();
    void vgcrnrbtnCornerButton9Click();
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
    // Logs the outcome of a send and, when asked, what the servo holds afterwards.
    void reportWrite(bool written, const QString& failure);
    void verifyWritten();

    Session& session_;
    BlockEditor& editor_;
    WorkingBlock& workingBlock_;
    KeyboardState& keyboard_;
    HighLevelFiles& highLevel_;
    ParameterBackup& backup_;
    ReadImage lastRead_;
    bool verifyWrites_ = false;
    QString backupFile_;  // the backup kept by the command that runs, if it kept one
};
