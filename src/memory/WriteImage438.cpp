/*
 * Builds the kind-438 write frame: 0xA9 at 0, record bytes 0 to 20 at 1 to 21, and their sum
 * truncated to one byte at 22.
 */
#include "memory/WriteImage438.h"

#include <algorithm>
#include <numeric>

WriteImage438 BuildWriteImage438(const std::uint8_t* record)
{
    constexpr std::size_t carried = kWriteImage438Length - 2;
    WriteImage438 image{};
    image[0] = 0xA9;
    std::copy_n(record, carried, image.begin() + 1);
    image[carried + 1] = static_cast<std::uint8_t>(std::accumulate(record, record + carried, 0u));
    return image;
}
