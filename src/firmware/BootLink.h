#pragma once

#include <cstddef>
#include <cstdint>

struct Session;

// Boot-loader frames on the adapter's shared report buffers. A boot frame is TxReport with byte 0
// 0x04, byte 1 the command, byte 2 the payload length n and the payload from byte 3; bytes after
// the payload keep what the previous report left there.
class BootLink {
public:
    explicit BootLink(Session& session) : s_(session) {}

    // Nothing is sent while the adapter is not ready. True when the report was written.
    bool WriteBootFrame(std::uint8_t command, const std::uint8_t* payload, std::size_t n);
    // Reads one reply into RxReport, waiting at most kBootReplyTimeout. Fails without reading when
    // the adapter is not ready, and when the read fails, byte 1 is 0 or byte 2 is not 0; on
    // success copies n bytes from byte 5 into buffer. On failure the buffer is left as it was.
    bool ReadBootReply(std::uint8_t* buffer, std::size_t n);
    // The leave frame (the exit value, then zeros) and its 1-byte reply, whose outcome is ignored.
    void LeaveBootLoader();

private:
    Session& s_;
};
