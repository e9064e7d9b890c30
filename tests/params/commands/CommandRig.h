/*
 * Provides CommandRig, which gives tests a ServoCommands built on ServoRig's session, blocks,
 * changes, working block and questions, with a fake engineering-file store and a FakeBackup. Saves
 * to the fake are kept in order, and a load returns the result a test chooses, storing bytes only
 * when that result is Loaded.
 */
#pragma once

#include "ServoRig.h"
#include "params/commands/HighLevelFiles.h"
#include "params/commands/FakeBackup.h"
#include "params/commands/ServoCommands.h"
#include "params/commands/SideBarButtons.h"

#include <algorithm>
#include <vector>

// Engineering files answered by the test: saves are recorded, a load stores `bytes`.
class FakeHighLevelFiles final : public HighLevelFiles {
public:
    HighLevelSave SaveHighLevelFile(const std::uint8_t* block, unsigned count, const FileChoice&) override
    {
        // Copies count bytes starting at block.
        saved.emplace_back(block, block + count);
        return HighLevelSave::Saved;
    }
    HighLevelLoad LoadHighLevelFile(WorkingBlock& destination, const FileChoice&) override
    {
        // The destination is written only on Loaded, so any other result leaves it as it was;
        // bytes must be no longer than the working block.
        if (result == HighLevelLoad::Loaded) std::copy(bytes.begin(), bytes.end(), destination.begin());
        return result;
    }

    std::vector<std::vector<std::uint8_t>> saved;
    HighLevelLoad result = HighLevelLoad::Loaded;
    std::vector<std::uint8_t> bytes;
};

struct CommandRig : ServoRig {
    explicit CommandRig(std::int32_t kind) : ServoRig(kind) {}

    FakeHighLevelFiles files;
    FakeBackup backup;
    // Declared after files and backup, so both exist when ServoCommands is built; ServoRig's
    // members are built before all three.
    ServoCommands commands{session, blocks, changes, workingBlock, questions, files, backup};
};
