#pragma once

#include "link/HidDevice.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace sim {

// Replies of the simulated adapter: byte 0 echoes the request's report ID, byte 1 says accepted,
// byte 2 is the error byte. Request payloads and reply data both start at byte 5.
constexpr std::size_t kDataOffset = 5;
constexpr std::size_t kDataMax = kReportSize - kDataOffset;

inline AdapterReport refusedReply(const AdapterReport& request)
{
    AdapterReport reply{};
    reply[0] = request[0];
    return reply;
}

inline AdapterReport acceptedReply(const AdapterReport& request, std::span<const std::uint8_t> data = {})
{
    AdapterReport reply = refusedReply(request);
    reply[1] = 0x01;
    std::copy_n(data.begin(), std::min(data.size(), kDataMax), reply.begin() + kDataOffset);
    return reply;
}

// The 16-bit address (bytes 2 and 3, high byte first) and the length (byte 4) of a request.
inline std::uint16_t requestAddress(const AdapterReport& request)
{
    return static_cast<std::uint16_t>(request[2] << 8 | request[3]);
}

inline std::size_t requestLength(const AdapterReport& request)
{
    return request[4];
}

}  // namespace sim
