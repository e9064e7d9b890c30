#pragma once

#include "params/commands/WorkingBlock.h"
#include "params/editor/NamedParameters.h"

#include <QString>
#include <cstdint>

class ErrorBox;
class Workbench;

// A parameter image of one kind: the 95-byte block, or the kind-438 record in the first 22 bytes.
struct ParameterImage {
    int code = 0;          // kExitOk, or the exit code of the failure
    QString error;         // when code != kExitOk
    std::int32_t kind = 0;
    WorkingBlock bytes{};
};

// A .svo or .json file as an image. `kind` is the servo's kind, 0 when no servo is known (the
// kind is then the file's own; a 95-byte .svo, which does not say, is taken as kind 850 unless
// `kindHint` says 855). `base` is the servo's present image a partial .json applies to (may be
// null when there is none).
ParameterImage LoadParameterImage(const QString& path, std::int32_t kind, const std::uint8_t* base, ErrorBox& errors,
                                  std::int32_t kindHint = 0);

// The servo's present image, read from the servo on the adapter.
ParameterImage ReadPresentImage(Workbench& bench);

bool SameImage(const ParameterImage& a, const ParameterImage& b);

// One line per parameter whose value differs, from `pattern` with the caption, the value in
// `before` and the value in `after` ("%1: %2 -> %3"); the bytes themselves where no parameter
// tells the images apart.
QStringList DescribeDifferences(const ParameterImage& before, const ParameterImage& after, const QString& pattern);
