#pragma once

#include "params/commands/ParameterBackup.h"
#include "params/commands/KindParameters.h"

#include <cstdint>
#include <vector>

// Backups answered by the test: off unless `active`; kept images are recorded, and `fails` makes
// every keep fail as a full disk would.
class FakeBackup final : public ParameterBackup {
public:
    bool wanted(std::int32_t) override { return active; }
    bool keep(std::int32_t kind, const std::uint8_t* image) override
    {
        kept.emplace_back(image, image + ParameterImageLength(kind));
        return !fails;
    }

    bool active = false;
    bool fails = false;
    std::vector<std::vector<std::uint8_t>> kept;
};
