#pragma once

#include "firmware/BootProtocol.h"
#include "firmware/FirmwareLine.h"

#include <random>

// Filler and challenge bytes: a pseudo-random non-negative integer taken modulo 255.
class BootRandom {
public:
    BootRandom() : engine_(std::random_device{}()) {}
    explicit BootRandom(std::uint32_t seed) : engine_(seed) {}
    std::uint8_t next() { return static_cast<std::uint8_t>(engine_() % 255); }

private:
    std::mt19937 engine_;
};

BootPayload MakeChallenge(BootRandom& random);
// BootMask: the challenge XOR the boot loader's key-exchange reply, byte by byte.
BootPayload MakeBootMask(const BootPayload& challenge, const BootPayload& reply);

// Unmasked payloads: tag, then the erase arguments or the record's body, then filler.
BootPayload ErasePayload(const std::array<std::uint8_t, 2>& arguments, BootRandom& random);
BootPayload WritePayload(const DataRecord& record, BootRandom& random);

// XORs all 22 bytes, tag included, with the mask (also undoes a mask).
void ApplyBootMask(BootPayload& payload, const BootPayload& mask);
