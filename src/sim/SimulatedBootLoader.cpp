/*
 * Acts as the servo's boot loader behind the adapter, answering the boot frames that handle()
 * dispatches. A session is entered with the fixed entry value, and entry resets the mask, the
 * erased-page marks, the data-frame count and the refusal flag, but not the flash image or
 * programMissing_. The key exchange sets the XOR mask that data() needs to decode erase and write
 * frames. Any refusal since entry keeps leave() from marking the program restored.
 */
#include "sim/SimulatedBootLoader.h"

#include "sim/AdapterReplies.h"

#include <algorithm>
#include <numeric>

using namespace sim;

namespace {

constexpr std::size_t kPayloadOffset = 3;  // boot frames: byte 2 is the payload length
constexpr std::uint8_t kFailed = 0xEE;

// Byte 2 of a boot frame carries the payload length, and it must match exactly.
bool payloadIs(const AdapterReport& request, std::size_t length)
{
    return request[2] == length;
}

BootPayload payloadOf(const AdapterReport& request)
{
    BootPayload payload;
    std::copy_n(request.begin() + kPayloadOffset, payload.size(), payload.begin());
    return payload;
}

AdapterReport answerByte(const AdapterReport& request, std::uint8_t byte)
{
    const std::uint8_t data[] = {byte};
    return acceptedReply(request, data);
}

}  // namespace

SimulatedBootLoader::SimulatedBootLoader(std::function<std::int32_t()> servoKind) : servoKind_(std::move(servoKind)) {}

std::optional<SimulatedBootLoader::ModelCode> SimulatedBootLoader::modelCodeFor(std::int32_t kind)
{
    switch (kind) {
    case 850: return ModelCode{0x08, 0x50};
    case 855: return ModelCode{0x08, 0x55};
    case 438: return ModelCode{0x04, 0x38};
    case 760: return ModelCode{0x07, 0x60};
    default: return std::nullopt;
    }
}

AdapterReport SimulatedBootLoader::handle(const AdapterReport& request)
{
    switch (request[1]) {
    case cmdBootEnter: return enter(request);
    case cmdBootKeyExchange: return exchangeKeys(request);
    case cmdBootData: return data(request);
    case cmdBootLeave: return leave(request);
    default: return refusedReply(request);
    }
}

AdapterReport SimulatedBootLoader::enter(const AdapterReport& request)
{
    const auto code = modelCodeFor(servoKind_());
    // An unknown kind, including 0 for no servo, has no model code, so entry is refused.
    if (!code || !payloadIs(request, kBootEntryValue.size())
        || !std::equal(kBootEntryValue.begin(), kBootEntryValue.end(), request.begin() + kPayloadOffset))
        return refusedReply(request);
    entered_ = true;
    ++entries_;
    mask_.reset();
    erased_.fill(false);
    dataFrames_ = 0;
    refusedSinceEntry_ = false;
    const std::uint8_t reply[kBootVersionReplySize] = {static_cast<std::uint8_t>(version_[0]),
                                                       static_cast<std::uint8_t>(version_[1]),
                                                       static_cast<std::uint8_t>(version_[2]),
                                                       static_cast<std::uint8_t>(version_[3]), (*code)[0], (*code)[1]};
    return acceptedReply(request, reply);
}

AdapterReport SimulatedBootLoader::exchangeKeys(const AdapterReport& request)
{
    if (!entered_ || !payloadIs(request, kBootPayloadSize)) return refusedReply(request);
    BootPayload reply;
    for (auto& byte : reply) byte = static_cast<std::uint8_t>(random_());
    const BootPayload challenge = payloadOf(request);
    BootPayload mask;
    // The mask is the challenge XOR our random reply, and every later exchange replaces it.
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = challenge[i] ^ reply[i];
    mask_ = mask;
    return acceptedReply(request, reply);
}

AdapterReport SimulatedBootLoader::data(const AdapterReport& request)
{
    if (!entered_ || !mask_ || !payloadIs(request, kBootPayloadSize)) return refusedReply(request);
    ++dataFrames_;
    // A forced answer is consumed by the frame whose count matches, and it is not carried out.
    // Because dataFrames_ restarts at each entry, an unreached forced frame waits for a later
    // session.
    if (forced_ && forced_->first == dataFrames_) {
        const std::uint8_t reply = forced_->second;
        forced_.reset();
        refusedSinceEntry_ = true;
        return answerByte(request, reply);
    }
    BootPayload payload = payloadOf(request);
    // Unmasking is the same XOR that the key exchange agreed.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= (*mask_)[i];
    switch (payload[0]) {
    case kBootEraseTag: return answerByte(request, erase(payload[1], payload[2]));
    case kBootWriteTag: return answerByte(request, write(payload));
    default:
        refusedSinceEntry_ = true;
        return answerByte(request, kFailed);
    }
}

AdapterReport SimulatedBootLoader::leave(const AdapterReport& request)
{
    if (!entered_ || !payloadIs(request, kBootPayloadSize)
        || !std::equal(kBootExitValue.begin(), kBootExitValue.end(), request.begin() + kPayloadOffset))
        return refusedReply(request);
    entered_ = false;
    ++leaves_;
    // The program counts as present again only after a session that erased at least one page and
    // had no refusal. A clean session with no erase leaves the flag as it was.
    if (std::find(erased_.begin(), erased_.end(), true) != erased_.end() && !refusedSinceEntry_)
        programMissing_ = false;
    return answerByte(request, 0x00);
}

std::uint8_t SimulatedBootLoader::erase(std::uint8_t firstPage, std::uint8_t lastPage)
{
    // Pages are single bytes and erased_ has 256 entries, so lastPage + 1 never runs past the
    // array.
    if (firstPage > lastPage) {
        refusedSinceEntry_ = true;
        return kFailed;
    }
    // The program is gone as soon as anything is erased, before any write. Example: pages 2 to 3
    // mark two pages and drop image addresses 0x200 to 0x3FF.
    programMissing_ = true;
    std::fill(erased_.begin() + firstPage, erased_.begin() + lastPage + 1, true);
    image_.erase(image_.lower_bound(firstPage * kBootPageSize), image_.lower_bound((lastPage + 1u) * kBootPageSize));
    return kBootEraseDone;
}

// payload: tag, length LL, address high and low, type, LL data bytes.
std::uint8_t SimulatedBootLoader::write(const BootPayload& payload)
{
    const std::size_t length = payload[1];
    // The five fixed bytes are the tag, length, two address bytes and type, so the data must fit
    // after them.
    if (length + 5 > payload.size()) return kFailed;
    const std::uint8_t* record = payload.data() + 1;
    const std::uint8_t sum = std::accumulate(record, record + 4 + length, std::uint8_t{0},
                                             [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a + b); });
    // This is the Intel HEX checksum, the two's complement of the byte sum. Example: length 1,
    // address 0x0100, type 0 and data 0x20 sum to 0x22, giving 0xDE.
    const std::uint8_t checksum = static_cast<std::uint8_t>(-sum);

    const std::uint32_t address = static_cast<std::uint32_t>(record[1] << 8 | record[2]);
    // Only the pages of the first and last byte are checked, with the end address wrapped to 16
    // bits. A zero-length record always passes.
    const bool intoErased = length == 0 || (erased_[address / kBootPageSize]
                                            && erased_[((address + length - 1) & 0xFFFF) / kBootPageSize]);
    if (record[3] != 0x00 || !intoErased) {
        refusedSinceEntry_ = true;
        // The bitwise complement never equals the checksum, so the sender sees a mismatch.
        return static_cast<std::uint8_t>(~checksum);
    }
    for (std::size_t k = 0; k < length; ++k) image_[(address + k) & 0xFFFF] = record[4 + k];
    return checksum;
}
