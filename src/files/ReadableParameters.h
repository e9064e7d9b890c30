#pragma once

#include "params/commands/WorkingBlock.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The readable parameter format (.json): the parameters by name in the window's units and the
// texts of its lists, with the block's bytes in "raw" so that nothing the editor does not
// interpret is lost.

struct ServoDescription {  // informational
    QString name;
    QString productionDate;
    QString firmware;
};

// The readable document of a block: format, version 1, kind, servo, parameters, raw (hex of the
// 95 bytes for 850/855, of the 22-byte record for 438). Empty for kinds without an editor.
QByteArray writeReadableParameters(std::int32_t kind, const std::uint8_t* block, const ServoDescription& servo);

struct ReadableResult {
    bool ok = false;
    QString message;        // when !ok: names the key ("travel_range: 300 is outside 1..255")
    std::int32_t kind = 0;  // the file's kind
    WorkingBlock block{};   // when ok: the assembled bytes (first 22 for kind 438)
};

// Parses `json`; refuses a wrong format/version, unknown key, wrong type, out-of-range value, or a
// kind other than `servoKind` (servoKind 0 = no servo known: the file's kind is taken). The
// parameters present are applied through the editor's assembly on top of `raw`, or on top of
// `base` (the servo's present bytes, may be nullptr when raw must be present) when `raw` is
// absent. Only the bytes of parameters whose value changes are taken from the assembly; a value
// equal to the one the bytes already hold is accepted as it is.
ReadableResult readReadableParameters(const QByteArray& json, std::int32_t servoKind, const std::uint8_t* base);
