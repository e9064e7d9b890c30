#pragma once

#include <string_view>
#include <vector>

// A text as the platform's text loader makes it a list of lines: a line ends at CR, LF or CR LF,
// the line end is not part of the line, and a text ending without a line end still gives its last
// line. An empty text gives no line. Every other byte, a zero byte too, belongs to its line.
// The lines view `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text);
