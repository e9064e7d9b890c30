#pragma once

#include <cstdint>

// Option flags (byte 37 of kinds 850 and 855) with the inversion bit (0x02) set to `inverted`.
// The direction companion bit (0x01) toggles whenever the inversion bit changes, never otherwise.
std::uint8_t WithInversion(std::uint8_t optionFlags, bool inverted);
