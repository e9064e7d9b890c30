/*
 * Reads the engineering-file key and IV from the user's settings. Each value is taken on its own
 * and falls back to its built-in default.
 */
#include "files/HighLevelKey.h"

#include "cipher/TXAes.h"

#include "platform/UserSettings.h"

namespace {

std::array<std::uint8_t, 16> setting(const QSettings& settings, const char* name,
                                     const std::array<std::uint8_t, 16>& fallback)
{
    // Spaces around the value are trimmed, so only the 32 digits themselves count.
    const QByteArray text = settings.value(QLatin1String(name)).toString().trimmed().toLatin1();
    std::array<std::uint8_t, 16> value{};
    // A value of the wrong length, or one StrToHex cannot convert, leaves `value` unused and
    // returns the fallback.
    if (text.size() != 2 * int(value.size()) ||
        !TXAes::StrToHex(text.constData(), int(text.size()), value.data(), int(value.size())))
        return fallback;
    return value;
}

}  // namespace

HighLevelKey HighLevelKeyFromSettings(const QSettings& settings)
{
    return {setting(settings, "engineering/key", kDefaultHighLevelKey.key),
            setting(settings, "engineering/iv", kDefaultHighLevelKey.iv)};
}

HighLevelKey HighLevelKeyFromSettings()
{
    const UserSettings settings;
    return HighLevelKeyFromSettings(settings);
}
