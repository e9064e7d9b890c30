#pragma once

#include <cstdint>

// Conversions between the overload-protection level bytes and the values the level editors
// show. Assembling a shown value gives back the byte it was shown from, for every byte.

// PWM power: 255 = 100 %.
double levelPercentFromByte(std::uint8_t b);
std::uint8_t levelByteFromPercent(double percent);

// A level time counted in fixed steps; the kinds differ only in the step and a small bias.
struct LevelTimeUnit {
    double secondsPerCount;      // display: b * secondsPerCount
    long double countsPerSecond; // assembly: (t + bias) * countsPerSecond
    long double bias;
};

inline constexpr LevelTimeUnit kLevelTime850{0.102, 9.80392156862745161L, 0.0L};
inline constexpr LevelTimeUnit kLevelTime438{0.077, 12.987012987012987181L, 0.001L};

double levelSecondsFromByte(const LevelTimeUnit& unit, std::uint8_t b);
std::uint8_t levelByteFromSeconds(const LevelTimeUnit& unit, double seconds);

// The values a level editor can hold: exactly those of a byte, so that every step of the editor
// changes the byte it assembles to. No time unit: PWM power in percent.
struct LevelScale {
    const LevelTimeUnit* time = nullptr;

    double valueOf(std::uint8_t b) const;
    // The byte the assembly makes of `value`; `value` lies within the values of bytes 0 to 255.
    std::uint8_t byteOf(double value) const;
};

inline constexpr LevelScale kLevelPercentScale{};
