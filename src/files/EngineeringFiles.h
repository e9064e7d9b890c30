#pragma once

#include "files/HighLevelKey.h"
#include "params/commands/HighLevelFiles.h"

struct LinkState;
class MessageLog;
class FileDialogs;
class ErrorBox;
class TXAes;

// The engineering files (.svc) of the Shift modes: a servo's raw parameter bytes with its name,
// as one 512-byte AES-128-CBC block through the cipher component xs1. A file is accepted only
// for a servo of the same name.
class EngineeringFiles : public HighLevelFiles {
public:
    EngineeringFiles(const LinkState& state, MessageLog& log, FileDialogs& dialogs, ErrorBox& errors,
                     const TXAes& xs1, const HighLevelKey& key);

    HighLevelSave SaveHighLevelFile(const std::uint8_t* block, unsigned count, const FileChoice& file) override;
    HighLevelLoad LoadHighLevelFile(WorkingBlock& destination, const FileChoice& file) override;

private:
    const LinkState& state_;
    MessageLog& cxm1_;
    FileDialogs& dialogs_;
    ErrorBox& errors_;
    const TXAes& xs1_;
    HighLevelKey key_;
};
