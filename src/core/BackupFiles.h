#pragma once

#include "params/commands/ParameterBackup.h"

#include <QString>

struct Session;

// Backups as readable parameter files under $XDG_DATA_HOME/servo-programmer/backups, named after
// the servo and the local time: <name>-<yyyymmdd-hhmmss>.json, with a suffix where that exists.
// Each backup gets a line in the session's log; the program never deletes one.
class BackupFiles final : public ParameterBackup {
public:
    explicit BackupFiles(Session& session);

    // servo-cli --no-backup.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool wanted(std::int32_t kind) override;
    std::optional<QString> keep(std::int32_t kind, const std::uint8_t* image) override;

private:
    std::optional<QString> fail(const QString& reason);

    Session& session_;
    bool enabled_ = true;
};
