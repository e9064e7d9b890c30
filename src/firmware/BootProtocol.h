#pragma once

// The servo boot loader's frames, shared by the update and the simulated boot loader.

#include <array>
#include <chrono>
#include <cstdint>

constexpr std::uint8_t cmdBootEnter = 0x80;
constexpr std::uint8_t cmdBootKeyExchange = 0x81;
constexpr std::uint8_t cmdBootData = 0x82;
constexpr std::uint8_t cmdBootLeave = 0x83;

// Bytes 0-21 of a key-exchange, erase, write or leave frame's payload (report bytes 3-24).
constexpr std::size_t kBootPayloadSize = 22;
using BootPayload = std::array<std::uint8_t, kBootPayloadSize>;

constexpr std::uint8_t kBootEraseTag = 0x0A;
constexpr std::uint8_t kBootWriteTag = 0x3A;
constexpr std::uint8_t kBootEraseDone = 0x55;

// Our packer and the simulated boot loader read the two erase arguments as the first and the
// last 256-byte page to erase.
constexpr std::uint32_t kBootPageSize = 256;

// Sent with cmdBootEnter (payload length 4) and cmdBootLeave (bytes 0-2 of 22).
constexpr std::array<std::uint8_t, 4> kBootEntryValue{0xB0, 0x07, 0x5E, 0xA1};
constexpr std::array<std::uint8_t, 3> kBootExitValue{0xE7, 0x1A, 0x0C};

// The entry reply: four version characters, then the two-byte boot model code.
constexpr std::size_t kBootVersionReplySize = 6;

constexpr std::chrono::milliseconds kBootEntryPause{5};
constexpr std::chrono::milliseconds kBootReplyTimeout{5000};
