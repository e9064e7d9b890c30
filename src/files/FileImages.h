#pragma once

#include "files/ReadableParameters.h"
#include "memory/ByteRoles.h"
#include "params/commands/CommandOutcome.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class ErrorBox;

bool IsReadableFile(const QString& path);  // a name ending in .json

// Why a .svo saved from a servo of `fileKind` is refused for one of `servoKind`.
QString OtherKindLine(const QString& path, std::int32_t fileKind, std::int32_t servoKind);

// A parameter file as an image.
struct FileImage {
    Outcome outcome = Outcome::Done;  // Done, FileRefused or FileFailed
    QString error;                    // why, when not Done
    KindImage image;
    bool hasRaw = false;              // a .json with raw bytes
    ServoDescription servo;           // what a .json says of its servo
};

// A .svo or .json file as an image of `kind`; kind 0 takes the file's own kind (a 95-byte .svo
// is taken as the kind its servo name names, else as kind 850 unless `kindHint` says 855). A .svo
// whose servo name names another kind than `kind` is refused. A .json's named
// parameters apply on top of `base` (the servo's present image; may be null when raw is used).
FileImage LoadFileImage(const QString& path, std::int32_t kind, const std::uint8_t* base, RawUse rawUse,
                        ErrorBox& errors, std::int32_t kindHint = 0);

enum class FileUse {
    Apply,    // a write: the values the file names, on the servo's present bytes
    Restore,  // the file's raw bytes back onto the servo they came from
};

// A parameter file made ready for the servo whose present image is `present`.
struct FileWritePlan {
    Outcome outcome = Outcome::Done;  // Done, FileRefused or FileFailed
    QString error;
    KindImage present;
    KindImage target;                 // what the servo holds after the write
    WriteScope scope = WriteScope::Settings;
    QStringList notes;                // lines to show before the write
    std::vector<std::size_t> changedBytes;  // offsets the write changes

    bool ok() const { return outcome == Outcome::Done; }
};

// `servo` describes the servo on the adapter (a restore compares it where the image holds no
// identity bytes).
FileWritePlan PlanFileWrite(const QString& path, const KindImage& present, const ServoDescription& servo,
                            FileUse use, ErrorBox& errors);
