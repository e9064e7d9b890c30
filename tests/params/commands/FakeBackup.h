#pragma once

#include "params/commands/ParameterBackup.h"
#include "params/commands/KindParameters.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Backups answered by the test: off unless `active`; kept images are recorded under the name
// `file`, and `fails` makes every keep fail as a full disk would.
class FakeBackup final : public ParameterBackup {
public:
    bool wanted(std::int32_t) override { return active; }
    std::optional<QString> keep(std::int32_t kind, const std::uint8_t* image) override
    {
        kept.emplace_back(image, image + ParameterImageLength(kind));
        if (fails) return std::nullopt;
        return file;
    }

    bool active = false;
    bool fails = false;
    QString file;
    std::vector<std::vector<std::uint8_t>> kept;
};
