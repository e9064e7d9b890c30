#pragma once

#include "memory/MemoryMap.h"

#include <array>
#include <cstdint>

// A parameter image of one kind: the 95-byte block, or the kind-438 record in the first 22 bytes
// (the rest zero).
struct KindImage {
    std::int32_t kind = 0;
    std::array<std::uint8_t, kBlockLength> bytes{};

    bool operator==(const KindImage&) const = default;
};
