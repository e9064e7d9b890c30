#pragma once

#include "memory/MemoryMap.h"

#include <array>
#include <cstdint>

// The program's one working copy of a parameter block, zero at start. Write fills it from the
// servo and assembles into it, Open and Save move it to and from files, and the engineering
// load fills it. For kind 438 only its first 22 bytes carry the parameter record.
using WorkingBlock = std::array<std::uint8_t, kBlockLength>;
