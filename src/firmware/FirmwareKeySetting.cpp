#include "firmware/FirmwareKeySetting.h"

#include "firmware/FirmwareKey.h"

#include "platform/UserSettings.h"

std::uint8_t FirmwareKeyByte(const QSettings& settings)
{
    bool ok = false;
    const uint value = settings.value(kFirmwareKeySetting).toString().trimmed().toUInt(&ok, 0);
    return ok && value <= 0xFF ? static_cast<std::uint8_t>(value) : kFirmwareKeyByteDefault;
}

std::uint8_t FirmwareKeyByte()
{
    const UserSettings settings;
    return FirmwareKeyByte(settings);
}
