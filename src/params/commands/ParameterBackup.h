#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Keeps the servo's present parameter bytes before a command changes them.
class ParameterBackup {
public:
    virtual ~ParameterBackup() = default;

    // Whether bytes of `kind` are kept at all; when not for a reason the user should know, the
    // log says so.
    virtual bool wanted(std::int32_t kind) = 0;
    // Keeps the parameter image of `kind` and returns where (empty: nowhere a user can open);
    // nullopt, with a line in the log, when that failed and the command must send nothing.
    virtual std::optional<QString> keep(std::int32_t kind, const std::uint8_t* image) = 0;
};
