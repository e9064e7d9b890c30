#pragma once

#include "sim/FactoryImages.h"

#include <cstdint>
#include <vector>

// The memory one servo leaves the factory with. Seed 0 is the kind's factory image itself. Any
// other seed makes a servo of its own, the same every time for the same seed:
// - its identity: a name of 8 printable characters (the model's first five, such as "SV850",
//   then a serial of three digits or capitals; seeds that differ modulo 36^3 never share a
//   serial) and a production date that is a calendar date; seeds 8k+7 are made before
//   2020-05-01, where the Default and UPF gates close, all others on or after it. Kinds 850,
//   855 and 760 keep them in bytes 48-50 and 64-71, kind 438 in its identity record, whose
//   byte 12 is its own too;
// - every byte the program never interprets, each one unlike the factory's.
// The settings, the firmware version and the version answer are the kind's. As the name is the
// servo's own, a firmware file passes the model test only when packed for that name.
std::vector<MemoryRecord> seededRecords(const FactoryImage& factory, std::uint64_t seed);
