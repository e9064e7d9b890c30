#pragma once

#include "params/editor/HeadlessEditor.h"

#include "memory/MemoryMap.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct NamedParameter {
    QString key;      // readable-format key, dotted for nested values:
                      // "travel_range", "overload_protection.levels.0.time_s"
    QString caption;  // the window's name without colon, e.g. "Travel Range", "PWM Power"
    QString shown;    // the window's value text with unit, e.g. "128", "90.2 %", "High", "on"/"off"
};

// Every parameter of a block as the window shows it, in the window's order.
// kind 850/855: 95-byte block; kind 438: the 22-byte record. Empty list for other kinds.
QList<NamedParameter> namedParameters(std::int32_t kind, const std::uint8_t* block);

struct ParameterChange {
    QString key;
    QString caption;
    QString before;
    QString after;
};

// The parameters whose value differs between two blocks of the same kind, in the window's
// order. Where the window's one decimal would show both values alike, the texts carry the
// digits that tell them apart.
QList<ParameterChange> changedParameters(std::int32_t kind, const std::uint8_t* before, const std::uint8_t* after);

// changedParameters for one kind, again and again: the two editors the blocks are shown in are
// made once and kept, as a display sets every value it compares whatever was shown before. A
// before block like the last one is not shown again. They carry the values the bytes hold, also
// beyond the window's ranges, so that travel 0 and travel 1 are told apart.
class ParameterComparer {
public:
    explicit ParameterComparer(std::int32_t kind);

    std::int32_t kind() const { return was_.kind(); }
    QList<ParameterChange> changed(const std::uint8_t* before, const std::uint8_t* after);

private:
    HeadlessEditor was_, is_;
    std::optional<std::array<std::uint8_t, kBlockLength>> wasBlock_;  // the block was_ shows
};
