#pragma once

#include "params/commands/HighLevelFiles.h"
#include "params/commands/WorkingBlock.h"

#include <cstdint>

struct Session;
class BlockEditor;
class KeyboardState;
struct VersionAnswer;

// The Read, Write and Default commands of the side bar. Each runs to its end on the caller's
// thread and reports its outcome in the session's log. With Shift held, Read also offers the
// bytes it read as an engineering file and Write sends an engineering file's bytes instead of
// the editor's values.
class ServoCommands {
public:
    ServoCommands(Session& session, BlockEditor& editor, WorkingBlock& workingBlock, KeyboardState& keyboard,
                  HighLevelFiles& highLevel);

    void imgReadClick();
    void img5Click();
    void vgcrnrbtnCornerButton9Click();

private:
    void readRecord438(bool highLevel);
    void readBlock(bool highLevel);
    void forgetServo();
    void showBlockKind(std::int32_t kind, const VersionAnswer& answer, const std::uint8_t* block, bool highLevel);
    void writeEdited();
    void writeHighLevel();
    // Sends the working block to the servo of the current kind. True when the servo took it.
    bool sendWorkingBlock();

    Session& session_;
    BlockEditor& editor_;
    WorkingBlock& workingBlock_;
    KeyboardState& keyboard_;
    HighLevelFiles& highLevel_;
};
