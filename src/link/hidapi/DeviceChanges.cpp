/*
 * Diffs two enumerations by comparing whole entries, so an entry whose syspath changed counts as
 * both a removal and an arrival.
 */
#include "link/hidapi/DeviceChanges.h"

#include <algorithm>

namespace {

// The entries of `from` that `other` lacks.
std::vector<EnumeratedDevice> missingFrom(const std::vector<EnumeratedDevice>& from,
                                          const std::vector<EnumeratedDevice>& other)
{
    std::vector<EnumeratedDevice> missing;
    std::ranges::copy_if(from, std::back_inserter(missing), [&](const EnumeratedDevice& device) {
        // Each entry is found by a linear search, so the diff is quadratic in the list sizes;
        // duplicate entries are each kept.
        return std::ranges::find(other, device) == other.end();
    });
    return missing;
}

}  // namespace

DeviceChanges diffEnumerations(const std::vector<EnumeratedDevice>& before,
                               const std::vector<EnumeratedDevice>& after)
{
    return {missingFrom(before, after), missingFrom(after, before)};
}
