#pragma once

#include <cstdint>

// One stored form of the accepted input pulse range (block bytes 0-3), in counts of 1/6.125 us.
struct PulseRange {
    std::uint16_t upper;
    std::uint16_t lower;
    const char* text; // the range as the editor shows it
};

constexpr PulseRange kPpmPresetRanges[3] = {
    {15312, 3062, "500~2500 us"},
    {12862, 5512, "900~2100 us"},
    {11637, 6737, "1100~1900 us"},
};
constexpr PulseRange kNarrowBandRange{6431, 2756, "450~1050 us"};
constexpr PulseRange kSanwaSsrRange{2878, 796, "130~470 us"};

// The PpmPreset (0, 1 or 2) of a stored upper end; the lower end does not matter.
int PpmPresetOf(std::uint16_t upper);

// The range a preset position stores: 0 and 1 their own, any other position preset 2.
const PulseRange& PpmPresetRange(int position);

// Writes the range into block bytes 0-3, high bytes first.
void StorePulseRange(std::uint8_t* block, const PulseRange& range);
