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
// The same with `raw` taken from bytes of their own (the servo's as last read), or left out when
// null: the parameters alone then say what the file holds.
QByteArray writeReadableParameters(std::int32_t kind, const std::uint8_t* block, const ServoDescription& servo,
                                   const std::uint8_t* raw);

// What a file's `raw` is for when it is read.
enum class RawUse {
    Start,   // the parameters apply on top of `raw` (a restore, a comparison of files)
    Ignore,  // the parameters apply on top of the base (a write: only named keys change)
};

struct ReadableResult {
    bool ok = false;
    QString message;        // when !ok: names the key ("travel_range: 300 is outside 1..255")
    std::int32_t kind = 0;  // the file's kind
    WorkingBlock block{};   // when ok: the assembled bytes (first 22 for kind 438)
    bool hasRaw = false;    // the file carries `raw`
    ServoDescription servo; // what the file says of the servo it came from
};

// Parses `json`; refuses a wrong format/version, unknown key, wrong type, out-of-range value, or a
// kind other than `servoKind` (servoKind 0 = no servo known: the file's kind is taken). The
// parameters present are applied through the editor's assembly on top of `raw`, or on top of
// `base` (the servo's present bytes, may be nullptr when raw must be present) when `raw` is
// absent. Only the bytes of parameters whose value changes are taken from the assembly; a value
// equal to the one the bytes already hold is accepted as it is.
// With RawUse::Ignore, `raw` is checked but not used, and `base` must be given.
ReadableResult readReadableParameters(const QByteArray& json, std::int32_t servoKind, const std::uint8_t* base,
                                      RawUse rawUse = RawUse::Start);
