/*
 * Keeps the image as one vector of address and byte pairs sorted by address, built in one pass
 * from raw writes or grown one byte at a time.
 */
#include "firmware/fwpack/MemoryImage.h"

#include <algorithm>

namespace {

bool byAddress(const MemoryImage::Entry& a, const MemoryImage::Entry& b)
{
    return a.first < b.first;
}

}  // namespace

MemoryImage MemoryImage::fromWrites(std::vector<Entry> writes)
{
    // Records mostly follow each other up the memory; the sort keeps writes to one address in order.
    if (!std::is_sorted(writes.begin(), writes.end(), byAddress)) std::stable_sort(writes.begin(), writes.end(), byAddress);
    std::size_t kept = 0;
    for (const Entry& write : writes) {
        // Compacts the vector in place: a repeated address overwrites the kept entry, so the
        // writes (5,1) and (5,2) leave (5,2).
        if (kept > 0 && writes[kept - 1].first == write.first)
            writes[kept - 1].second = write.second;
        else
            writes[kept++] = write;
    }
    writes.resize(kept);
    MemoryImage image;
    image.entries_ = std::move(writes);
    return image;
}

std::uint8_t& MemoryImage::operator[](std::uint32_t address)
{
    // Appending past the last address is the cheap case; otherwise a binary search finds the entry
    // or the place to insert a zero.
    if (entries_.empty() || entries_.back().first < address) return entries_.emplace_back(address, 0).second;
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), Entry{address, 0}, byAddress);
    if (at != entries_.end() && at->first == address) return at->second;
    return entries_.insert(at, Entry{address, 0})->second;
}
