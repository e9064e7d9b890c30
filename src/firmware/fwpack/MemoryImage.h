#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Bytes by address, in address order, each address once. One sorted array: a 64 KiB image in a
// tree would be 64 Ki separate allocations, made and freed for every HEX file read.
class MemoryImage {
public:
    using Entry = std::pair<std::uint32_t, std::uint8_t>;  // address, byte
    using const_iterator = std::vector<Entry>::const_iterator;

    MemoryImage() = default;
    // The writes in the order given: a later write to an address replaces an earlier one.
    MemoryImage(std::initializer_list<Entry> writes) : MemoryImage(fromWrites(writes)) {}
    static MemoryImage fromWrites(std::vector<Entry> writes);

    // The byte at `address`, 0 when the image had none there.
    std::uint8_t& operator[](std::uint32_t address);

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    auto rbegin() const { return entries_.rbegin(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    bool operator==(const MemoryImage&) const = default;

private:
    std::vector<Entry> entries_;
};
