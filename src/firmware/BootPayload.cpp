/*
 * Builds the 22-byte payloads of the boot loader's key exchange, erase and write frames.
 * MakeChallenge fills a payload with random bytes, and MakeBootMask XORs it with the boot loader's
 * reply. ErasePayload and WritePayload put a tag and their content before random filler, and
 * ApplyBootMask then XORs the whole frame with that mask. Every call draws from the one BootRandom
 * passed in and advances its engine.
 */
#include "firmware/BootPayload.h"

#include <algorithm>

namespace {

// Fills from `from` to the end. A write whose body has 21 bytes starts at index 22, so it fills
// nothing.
void fill(BootPayload& payload, std::size_t from, BootRandom& random)
{
    for (std::size_t i = from; i < payload.size(); ++i) payload[i] = random.next();
}

}  // namespace

BootPayload MakeChallenge(BootRandom& random)
{
    BootPayload challenge;
    fill(challenge, 0, random);
    return challenge;
}

BootPayload MakeBootMask(const BootPayload& challenge, const BootPayload& reply)
{
    BootPayload mask;
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = challenge[i] ^ reply[i];
    return mask;
}

BootPayload ErasePayload(const std::array<std::uint8_t, 2>& arguments, BootRandom& random)
{
    BootPayload payload;
    payload[0] = kBootEraseTag;
    payload[1] = arguments[0];
    payload[2] = arguments[1];
    fill(payload, 3, random);
    return payload;
}

BootPayload WritePayload(const DataRecord& record, BootRandom& random)
{
    BootPayload payload;
    payload[0] = kBootWriteTag;
    std::copy_n(record.body.begin(), record.bodyLength, payload.begin() + 1);
    fill(payload, 1 + record.bodyLength, random);
    return payload;
}

void ApplyBootMask(BootPayload& payload, const BootPayload& mask)
{
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i];
}
