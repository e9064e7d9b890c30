#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a JSON parser that keeps the last of two equal keys hides: checks on the text itself.

// The dotted path of the first key that an object of `json` holds twice ("parameters.travel_range",
// "parameters.overload_protection.levels.1.time_s"); nullopt when none does. `json` is a document
// a parser has accepted.
std::optional<std::string> RepeatedJsonKey(std::string_view json);

struct TextPosition {
    std::size_t line;    // from 1
    std::size_t column;  // from 1, in characters (UTF-8 sequences count as one)
};

// Where byte `offset` of `text` lies.
TextPosition PositionOf(std::string_view text, std::size_t offset);
