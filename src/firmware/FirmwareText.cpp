/*
 * Converts the hex digits of the firmware text into bytes through a 256-entry lookup table built
 * at compile time.
 */
#include "firmware/FirmwareText.h"

#include <array>

namespace {

// A table rather than range tests: every digit of every record goes through here.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    // Every byte that is not 0-9, a-f or A-F stays -1, which hexDigit reads as "no digit".
    values.fill(-1);
    for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) values['a' + i] = values['A' + i] = static_cast<std::int8_t>(10 + i);
    return values;
}();

std::optional<std::uint8_t> hexDigit(char c)
{
    // The cast to unsigned char makes characters above 127 index the table instead of going
    // negative.
    const std::int8_t value = kDigitValues[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

bool isHexDigit(char c)
{
    return hexDigit(c).has_value();
}

std::optional<std::uint8_t> hexField(std::string_view line, std::size_t position)
{
    // position is the 1-based index of the high digit, so the low digit at index `position` must
    // exist. For example, "@0850" at position 2 reads '0' and '8' as 0x08.
    if (position == 0 || position + 1 > line.size()) return std::nullopt;
    const auto high = hexDigit(line[position - 1]);
    const auto low = hexDigit(line[position]);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint8_t>(*high << 4 | *low);
}
