#pragma once

#include "memory/MemoryMap.h"

#include <array>
#include <cstdint>

// The frame that carries a kind-438 parameter record to the servo (written at 0x55A9):
// 0xA9, record bytes 0 to 20, and their sum modulo 256. Record byte 21 is neither sent nor summed.
using WriteImage438 = std::array<std::uint8_t, kWriteImage438Length>;

WriteImage438 BuildWriteImage438(const std::uint8_t* record);
