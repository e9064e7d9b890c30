#include "params/editor/LevelUnits.h"

#include <cmath>

double levelPercentFromByte(std::uint8_t b)
{
    return static_cast<float>(static_cast<long double>(b) * 100 / 255);
}

std::uint8_t levelByteFromPercent(double percent)
{
    // nearbyint in the default rounding mode: an exact half goes to the even integer.
    const auto q = static_cast<long long>(std::nearbyint(percent * 255.0));
    return static_cast<std::uint8_t>(q / 100);
}

double levelSecondsFromByte(const LevelTimeUnit& unit, std::uint8_t b)
{
    return b * unit.secondsPerCount;
}

std::uint8_t levelByteFromSeconds(const LevelTimeUnit& unit, double seconds)
{
    // Rounding to single precision first absorbs the error of the shown value's product.
    const auto counts = static_cast<float>((static_cast<long double>(seconds) + unit.bias) * unit.countsPerSecond);
    return static_cast<std::uint8_t>(static_cast<long long>(counts));
}

double LevelScale::valueOf(std::uint8_t b) const
{
    return time ? levelSecondsFromByte(*time, b) : levelPercentFromByte(b);
}

std::uint8_t LevelScale::byteOf(double value) const
{
    return time ? levelByteFromSeconds(*time, value) : levelByteFromPercent(value);
}
