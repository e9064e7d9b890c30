#pragma once

#include "sim/FactoryImages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The memory of one servo, as the adapter reaches it: records at their addresses, starting from
// what the servo of `seed` left the factory with (seededRecords: seed 0 is the kind's factory
// image, any other a servo with its own identity and uninterpreted bytes).
class SimulatedServo {
public:
    explicit SimulatedServo(const FactoryImage& factory, std::uint64_t seed = 0);

    std::int32_t kind() const { return factory_.kind; }
    std::uint64_t seed() const { return seed_; }

    // The version answer to the ordinary (byte 4 = 0x04) or the alternate (0xFE) query; none when
    // this kind does not answer that query.
    std::optional<VersionBytes> versionAnswer(bool alternate) const;

    // `length` bytes from the record that starts at `address`, else from the record that holds the
    // whole range; none when no record does.
    std::optional<std::vector<std::uint8_t>> read(std::uint16_t address, std::size_t length) const;

    // Stores a write request. False, with nothing stored, when the range lies in no writable record
    // or a write image is malformed (wrong length, lead byte or sum).
    bool write(std::uint16_t address, std::span<const std::uint8_t> bytes);

    // Puts the bytes of any record in place, writable or not (a test seam for odd contents).
    bool poke(std::uint16_t address, std::span<const std::uint8_t> bytes);

    // Restore defaults: the servo is as it left the factory again. The settings are the kind's
    // factory settings; its name, date and the bytes the program never interprets are its own,
    // as a real servo does not forget its name on Default.
    void restoreFactory();

    const std::vector<MemoryRecord>& records() const { return records_; }

private:
    bool store(std::uint16_t address, std::span<const std::uint8_t> bytes, bool writableOnly);
    bool writeImage(const WriteImageRule& rule, std::span<const std::uint8_t> bytes);

    const FactoryImage& factory_;
    std::uint64_t seed_;
    std::vector<MemoryRecord> asMade_;
    std::vector<MemoryRecord> records_;
};
