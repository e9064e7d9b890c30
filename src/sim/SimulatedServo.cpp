/*
 * Models a servo's memory as address records, copied from a seeded factory image so that
 * restoreFactory can reinstate it. Reads and stores locate a record through findRecord. Ordinary
 * writes need a writable record, while poke ignores that flag. A write at the kind's write-image
 * address is checked for length, lead byte and checksum before its payload goes to the rule's
 * target.
 */
#include "sim/SimulatedServo.h"

#include "sim/ServoSeed.h"

#include <algorithm>
#include <numeric>

namespace {

// The record that starts at the address wins: the kind-438 records overlap in address space but
// are separate records, each reached at its own address. Otherwise the record holding the range.
template <typename Records>
auto findRecord(Records& records, std::uint16_t address, std::size_t length) -> decltype(&records.front())
{
    // An exact start match is tried first, so a record beginning at the address is chosen even
    // when an earlier overlapping record also holds the range.
    for (auto& r : records)
        if (r.address == address && length <= r.bytes.size()) return &r;
    for (auto& r : records)
        if (address >= r.address && address - r.address + length <= r.bytes.size()) return &r;
    return nullptr;
}

}  // namespace

SimulatedServo::SimulatedServo(const FactoryImage& factory, std::uint64_t seed)
    : factory_(factory), seed_(seed), asMade_(seededRecords(factory, seed)), records_(asMade_)
{
}

std::optional<VersionBytes> SimulatedServo::versionAnswer(bool alternate) const
{
    if (alternate) return factory_.alternateAnswer;
    return factory_.ordinaryAnswer;
}

std::optional<std::vector<std::uint8_t>> SimulatedServo::read(std::uint16_t address, std::size_t length) const
{
    const MemoryRecord* record = findRecord(records_, address, length);
    if (!record) return std::nullopt;
    const auto first = record->bytes.begin() + (address - record->address);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(length));
}

bool SimulatedServo::write(std::uint16_t address, std::span<const std::uint8_t> bytes)
{
    if (factory_.writeImage && factory_.writeImage->address == address) return writeImage(*factory_.writeImage, bytes);
    return store(address, bytes, true);
}

bool SimulatedServo::poke(std::uint16_t address, std::span<const std::uint8_t> bytes)
{
    return store(address, bytes, false);
}

bool SimulatedServo::store(std::uint16_t address, std::span<const std::uint8_t> bytes, bool writableOnly)
{
    MemoryRecord* record = findRecord(records_, address, bytes.size());
    if (!record || (writableOnly && !record->writable)) return false;
    std::copy(bytes.begin(), bytes.end(), record->bytes.begin() + (address - record->address));
    return true;
}

bool SimulatedServo::writeImage(const WriteImageRule& rule, std::span<const std::uint8_t> bytes)
{
    // Layout is the lead byte, count payload bytes, then a sum byte: with count 3, {lead, 1, 2, 3,
    // 6} passes.
    if (bytes.size() != rule.count + 2 || bytes.front() != rule.lead) return false;
    const auto payload = bytes.subspan(1, rule.count);
    // The cast keeps the sum modulo 256.
    const auto sum = static_cast<std::uint8_t>(std::accumulate(payload.begin(), payload.end(), 0u));
    if (sum != bytes.back()) return false;
    // Stored whatever the target record's writable flag is.
    return store(rule.target, payload, false);
}

void SimulatedServo::restoreFactory()
{
    records_ = asMade_;
}
