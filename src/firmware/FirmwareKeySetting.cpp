#include "firmware/FirmwareKeySetting.h"

#include "firmware/FirmwareKey.h"

#include "platform/UserSettings.h"

#include <algorithm>

namespace {

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDecimalDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

std::optional<std::uint8_t> ParseKeyByte(QStringView text)
{
    text = text.trimmed();
    const bool hex = text.startsWith(u"0x", Qt::CaseInsensitive);
    if (hex) text = text.mid(2);
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), hex ? isHexDigit : isDecimalDigit))
        return std::nullopt;
    bool ok = false;
    const uint value = text.toUInt(&ok, hex ? 16 : 10);
    if (!ok || value > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::uint8_t FirmwareKeyByte(const QSettings& settings)
{
    return ParseKeyByte(settings.value(kFirmwareKeySetting).toString()).value_or(kFirmwareKeyByteDefault);
}

std::uint8_t FirmwareKeyByte()
{
    const UserSettings settings;
    return FirmwareKeyByte(settings);
}
