/*
 * Maps a stored upper pulse end to a PPM preset and writes ranges into the block high byte first.
 */
#include "memory/PulseRange.h"

#include "memory/MemoryMap.h"

int PpmPresetOf(std::uint16_t upper)
{
    // The servo's own rounding: microseconds as a single-precision value.
    const auto micros = static_cast<float>(upper * 8 / 49.0);
    // The preset uppers land just under their limits: 15312 gives 2499.9 us (preset 0), 12862
    // gives 2099.9 (1), 11637 gives 1899.9 (2).
    if (micros > 2450) return 0;
    if (micros > 2005) return 1;
    return 2;
}

const PulseRange& PpmPresetRange(int position)
{
    return kPpmPresetRanges[position == 0 || position == 1 ? position : 2];
}

void StorePulseRange(std::uint8_t* block, const PulseRange& range)
{
    WriteWord(block + block850::PulseUpper, range.upper);
    WriteWord(block + block850::PulseLower, range.lower);
}
