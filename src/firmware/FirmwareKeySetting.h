#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

class QSettings;

// The firmware key byte can be overridden in the user's settings file under this key
// (a number, decimal or 0x-prefixed hex, 0 to 255). Absent or unusable means the default.
inline const QString kFirmwareKeySetting = QStringLiteral("firmware/keyByte");

// Decimal digits ("060" is sixty: a leading zero is no octal), or "0x" and hex digits; blanks
// around are ignored. nullopt for anything else and for values above 255.
std::optional<std::uint8_t> ParseKeyByte(QStringView text);

std::uint8_t FirmwareKeyByte(const QSettings& settings);
// From the user's settings file (INI in the XDG config location).
std::uint8_t FirmwareKeyByte();
