/*
 * Moves servo data through the adapter in chunked reports. runChunks splits a transfer of `length`
 * bytes into pieces of at most kChunkMax. It writes each piece as a report holding the command,
 * the 16-bit address and the piece's size, and waits for the reply before sending the next.
 * Reading and writing differ only in where the payload goes and how a reply is judged. Any failure
 * stops the transfer and leaves accepted_ at the bytes of the chunks already confirmed.
 */
#include "link/AdapterChannel.h"

#include <algorithm>

namespace {

// `accepted` counts the bytes of the chunks the adapter accepted so far.
bool runChunks(AdapterChannel& channel, std::uint8_t command, std::uint16_t address, std::uint16_t length,
               std::uint16_t& accepted, auto&& fillPayload, auto&& takeReply)
{
    std::uint16_t remaining = length;
    std::size_t offset = 0;
    accepted = 0;
    while (remaining > 0) {
        const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(remaining, kChunkMax));
        // A 25 ms pause comes before every report, the first one included.
        channel.sleeper().Sleep(std::chrono::milliseconds(25));
        AdapterReport& tx = channel.TxReport;
        tx[0] = kReportId;
        tx[1] = command;
        tx[2] = static_cast<std::uint8_t>(address >> 8);
        tx[3] = static_cast<std::uint8_t>(address & 0xFF);
        tx[4] = n;
        fillPayload(tx, offset, n);
        if (!channel.writeReport(tx)) return false;
        if (!channel.readReport(channel.RxReport)) return false;
        if (!takeReply(channel.RxReport, offset, n)) return false;
        accepted = static_cast<std::uint16_t>(accepted + n);
        offset += n;
        address = static_cast<std::uint16_t>(address + n);
        remaining = static_cast<std::uint16_t>(remaining - n);
    }
    return true;
}

}  // namespace

bool AdapterChannel::writeReport(const AdapterReport& request)
{
    // Returns false without a device, so a channel with no adapter fails on the first chunk.
    return AdapterDevice && AdapterDevice->WriteFile(request);
}

bool AdapterChannel::readReport(AdapterReport& reply, std::chrono::milliseconds timeout)
{
    return AdapterDevice && AdapterDevice->ReadFile(reply, timeout);
}

bool AdapterChannel::ReadServoData(std::uint8_t command, std::uint16_t address, std::uint8_t* buffer,
                                   std::uint16_t length)
{
    return runChunks(
        *this, command, address, length, accepted_, [](AdapterReport&, std::size_t, std::uint8_t) {},
        [buffer](const AdapterReport& rx, std::size_t offset, std::uint8_t n) {
            // A reply counts only when byte 1 is nonzero and byte 2 is zero; its data starts at
            // byte 5, as in the request.
            if (rx[1] == 0 || rx[2] != 0) return false;
            std::copy_n(rx.begin() + 5, n, buffer + offset);
            return true;
        });
}

bool AdapterChannel::WriteServoData(std::uint8_t command, std::uint16_t address, const std::uint8_t* data,
                                    std::uint16_t length)
{
    return runChunks(
        *this, command, address, length, accepted_,
        [data](AdapterReport& tx, std::size_t offset, std::uint8_t n) { std::copy_n(data + offset, n, tx.begin() + 5); },
        [](const AdapterReport& rx, std::size_t, std::uint8_t) { return rx[1] != 0; });
}
