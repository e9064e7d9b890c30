#pragma once

#include <array>
#include <cstdint>

// Firmware files are encrypted under a 16-byte AES key whose bytes all hold one value.
constexpr std::uint8_t kFirmwareKeyByteDefault = 0x3C;
constexpr int kFirmwareKeyLength = 16;

using FirmwareKey = std::array<unsigned char, kFirmwareKeyLength>;

inline FirmwareKey MakeFirmwareKey(std::uint8_t keyByte)
{
    FirmwareKey key;
    key.fill(keyByte);
    return key;
}
