#include "text/TextLines.h"

#include <algorithm>

// A plain scan: find_first_of looks each character up in the set of line ends with a call of its
// own, which made the split the costliest step of loading a firmware file.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    auto start = text.begin();
    while (start != text.end()) {
        const auto end = std::find_if(start, text.end(), isLineEnd);
        lines.emplace_back(start, end);
        if (end == text.end()) break;
        start = end + 1;
        if (*end == '\r' && start != text.end() && *start == '\n') ++start;
    }
    return lines;
}
