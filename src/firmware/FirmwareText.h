#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

bool isHexDigit(char c);

// The hex field at 1-based `position`: two hexadecimal digits (either case) read as one byte.
// nullopt when the line is too short or a character is not a hex digit.
std::optional<std::uint8_t> hexField(std::string_view line, std::size_t position);
