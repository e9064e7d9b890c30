/*
 * Reads the firmware key byte from the user's settings and falls back to the default when the
 * value is missing or does not parse.
 */
#include "firmware/FirmwareKeySetting.h"

#include "firmware/FirmwareKey.h"

#include "platform/UserSettings.h"

#include <charconv>
#include <string_view>

std::optional<std::uint8_t> ParseKeyByte(QStringView text)
{
    const QByteArray latin1 = text.trimmed().toLatin1();
    std::string_view digits(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    const bool hex = digits.starts_with("0x") || digits.starts_with("0X");
    if (hex) digits.remove_prefix(2);
    unsigned value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, hex ? 16 : 10);
    // from_chars fails on empty digits, such as a bare "0x", and on a sign. A stop short of the
    // end means characters were left over: " 0xA0 " gives 160, while "300" and "12ab" give
    // nullopt.
    if (error != std::errc() || stop != end || value > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::uint8_t FirmwareKeyByte(const QSettings& settings)
{
    // A missing key reads as an empty string, which does not parse, so it also yields the default.
    return ParseKeyByte(settings.value(kFirmwareKeySetting).toString()).value_or(kFirmwareKeyByteDefault);
}

std::uint8_t FirmwareKeyByte()
{
    const UserSettings settings;
    return FirmwareKeyByte(settings);
}
