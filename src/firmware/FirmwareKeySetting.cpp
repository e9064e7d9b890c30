#include "firmware/FirmwareKeySetting.h"

#include "firmware/FirmwareKey.h"

#include <QSettings>

std::uint8_t FirmwareKeyByte(const QSettings& settings)
{
    bool ok = false;
    const uint value = settings.value(kFirmwareKeySetting).toString().trimmed().toUInt(&ok, 0);
    return ok && value <= 0xFF ? static_cast<std::uint8_t>(value) : kFirmwareKeyByteDefault;
}

std::uint8_t FirmwareKeyByte()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("servo-programmer"),
                             QStringLiteral("servo-programmer"));
    return FirmwareKeyByte(settings);
}
