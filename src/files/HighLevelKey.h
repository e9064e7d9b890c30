#pragma once

#include <array>
#include <cstdint>

class QSettings;

// The AES-128 key and CBC initial vector of the engineering files. Built-in defaults that the
// user's settings file may override (engineering/key and engineering/iv, 32 hex digits each).
// They are never written to the log.
struct HighLevelKey {
    std::array<std::uint8_t, 16> key;
    std::array<std::uint8_t, 16> iv;
};

inline constexpr HighLevelKey kDefaultHighLevelKey{
    {0x57, 0x67, 0xB3, 0xB5, 0xAC, 0xBF, 0x02, 0x35, 0x10, 0xE5, 0xE6, 0xC1, 0x44, 0x79, 0xB1, 0x4A},
    {0xF2, 0x13, 0x75, 0x2A, 0xC0, 0x0C, 0xB1, 0x53, 0x70, 0x46, 0x79, 0xE7, 0xAD, 0x70, 0x2C, 0x77},
};

// Each value taken from the settings when it is exactly 32 hex digits, else its default.
HighLevelKey HighLevelKeyFromSettings(const QSettings& settings);
// From the user's settings file (INI in the XDG config location).
HighLevelKey HighLevelKeyFromSettings();
