#pragma once

#include "params/commands/WorkingBlock.h"

#include <QString>
#include <cstdint>
#include <optional>

enum class HighLevelLoad {
    Loaded,   // the file was accepted and its bytes stored
    Refused,  // cancelled, too large, or not a file for this servo (any message already logged)
    Aborted,  // the file could not be read; the error box was shown and the command ends
};

enum class HighLevelSave {
    Saved,
    Cancelled,  // no file picked
    Failed,     // the file could not be written; the error box was shown
};

// Which engineering file: the one the caller names, or, without a path, one the user picks.
struct FileChoice {
    std::optional<QString> path;
};

// The engineering files that Read and Write use while Shift is held.
class HighLevelFiles {
public:
    virtual ~HighLevelFiles() = default;
    // Saves the `count` bytes just read from the servo as an engineering file.
    virtual HighLevelSave SaveHighLevelFile(const std::uint8_t* block, unsigned count, const FileChoice& file) = 0;
    // Stores the bytes of an engineering file at the start of `destination`. Leaves `destination`
    // untouched unless the file is accepted.
    virtual HighLevelLoad LoadHighLevelFile(WorkingBlock& destination, const FileChoice& file) = 0;
};
