#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One record of a servo's memory, reached at its own address.
struct MemoryRecord {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
    bool writable = false;  // false: only changed through the kind's write image, if any
};

// A write that must carry a lead byte, the first `count` bytes of the target record and their sum
// modulo 256, in exactly that form; anything else is refused.
struct WriteImageRule {
    std::uint16_t address = 0;
    std::uint16_t target = 0;
    std::uint8_t lead = 0;
    std::size_t count = 0;
};

using VersionBytes = std::array<std::uint8_t, 4>;

// What a servo of one kind holds when it leaves the factory, and how it answers the version query.
struct FactoryImage {
    std::int32_t kind = 0;
    std::optional<VersionBytes> ordinaryAnswer;  // to byte 4 = 0x04; none: the query is refused
    VersionBytes alternateAnswer{};              // to byte 4 = 0xFE
    std::vector<MemoryRecord> records;
    std::optional<WriteImageRule> writeImage;
};

// The factory image of kind 850, 855, 438 or 760; null for any other code.
const FactoryImage* factoryImage(std::int32_t kind);
