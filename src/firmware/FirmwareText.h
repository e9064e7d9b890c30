#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The plain firmware text as the platform's text loader makes it a list of lines: a line ends
// at CR, LF or CR LF, the line end is not part of the line, and a text ending without a line end
// still gives its last line. An empty text gives no line.
std::vector<std::string> splitLines(std::string_view text);

bool isHexDigit(char c);

// The hex field at 1-based `position`: two hexadecimal digits (either case) read as one byte.
// nullopt when the line is too short or a character is not a hex digit.
std::optional<std::uint8_t> hexField(std::string_view line, std::size_t position);
