#pragma once

#include "memory/KindImage.h"
#include "memory/ServoKinds.h"

#include <cstddef>
#include <vector>

// What a write may change on the servo, decided by the role of each byte of its kind.

enum class WriteScope {
    Settings,  // a write of edited or named values: only setting bytes move
    Restore,   // a restore of the servo's own file: setting and carried bytes move
};

// The image to send: `present` (the servo's bytes now) with the bytes `scope` lets move taken
// from `proposed`. Identity and unsent bytes always stay the servo's.
KindImage ImageToSend(const KindImage& present, const KindImage& proposed, WriteScope scope);

// Offsets of the image whose bytes differ, in order.
std::vector<std::size_t> DifferingBytes(const KindImage& a, const KindImage& b);

// Offsets of identity bytes whose values differ.
std::vector<std::size_t> DifferingIdentity(const KindImage& a, const KindImage& b);

// True when the servo holds every byte a write of `sent` carried.
bool HoldsWhatWasSent(const KindImage& sent, const KindImage& held);
