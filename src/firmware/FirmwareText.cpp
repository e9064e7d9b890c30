#include "firmware/FirmwareText.h"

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

std::optional<std::uint8_t> hexField(std::string_view line, std::size_t position)
{
    if (position == 0 || position + 1 > line.size()) return std::nullopt;
    const auto high = hexDigit(line[position - 1]);
    const auto low = hexDigit(line[position]);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint8_t>(*high << 4 | *low);
}
