#pragma once

#include <QString>
#include <cstdint>

class QSettings;

// The firmware key byte can be overridden in the user's settings file under this key
// (a number, decimal or 0x-prefixed hex, 0 to 255). Absent or unusable means the default.
inline const QString kFirmwareKeySetting = QStringLiteral("firmware/keyByte");

std::uint8_t FirmwareKeyByte(const QSettings& settings);
// From the user's settings file (INI in the XDG config location).
std::uint8_t FirmwareKeyByte();
