#include "firmware/FirmwareText.h"

#include <algorithm>

namespace {

std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

bool isHexDigit(char c)
{
    return hexDigit(c).has_value();
}

// A plain scan: find_first_of looks each character up in the set of line ends with a call of its
// own, which made the split the costliest step of loading a firmware file.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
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

std::optional<std::uint8_t> hexField(std::string_view line, std::size_t position)
{
    if (position == 0 || position + 1 > line.size()) return std::nullopt;
    const auto high = hexDigit(line[position - 1]);
    const auto low = hexDigit(line[position]);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint8_t>(*high << 4 | *low);
}
