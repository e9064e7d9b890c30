/*
 * Returns the flags unchanged when the inversion bit already matches; otherwise one XOR flips the
 * inversion and companion bits together, e.g. 0x02 with inverted false becomes 0x01.
 */
#include "memory/DirectionBit.h"

#include "memory/MemoryMap.h"

std::uint8_t WithInversion(std::uint8_t optionFlags, bool inverted)
{
    const bool isInverted = (optionFlags & option850::Inversion) != 0;
    if (isInverted == inverted) return optionFlags;
    return static_cast<std::uint8_t>(optionFlags ^ (option850::Inversion | option850::DirectionCompanion));
}
