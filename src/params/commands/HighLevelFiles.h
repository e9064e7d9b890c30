#pragma once

#include "params/commands/WorkingBlock.h"

#include <cstdint>

enum class HighLevelLoad {
    Loaded,   // the file was accepted and its bytes stored
    Refused,  // cancelled, too large, or not a file for this servo (any message already logged)
    Aborted,  // the file could not be read; the error box was shown and the command ends
};

// The engineering files that Read and Write use while Shift is held.
class HighLevelFiles {
public:
    virtual ~HighLevelFiles() = default;
    // Offers the `count` bytes just read from the servo for saving as an engineering file.
    virtual void SaveHighLevelFile(const std::uint8_t* block, unsigned count) = 0;
    // Lets the user pick an engineering file and stores its bytes at the start of `destination`.
    // Leaves `destination` untouched unless the file is accepted.
    virtual HighLevelLoad LoadHighLevelFile(WorkingBlock& destination) = 0;
};
