/*
 * Sends boot-loader frames and reads their replies through the session's shared TX and RX reports.
 * LeaveBootLoader sends the exit frame and then reads one reply. Each call does nothing, or
 * returns false, while AdapterReady is false.
 */
#include "firmware/BootLink.h"

#include "firmware/BootProtocol.h"
#include "link/Session.h"

#include <algorithm>

bool BootLink::WriteBootFrame(std::uint8_t command, const std::uint8_t* payload, std::size_t n)
{
    if (!s_.state.AdapterReady) return false;
    AdapterReport& tx = s_.channel.TxReport;
    tx[0] = kReportId;
    tx[1] = command;
    tx[2] = static_cast<std::uint8_t>(n);
    // The payload is copied from byte 3 into the report, with no check of `n` against the report's
    // size.
    std::copy_n(payload, n, tx.begin() + 3);
    return s_.channel.writeReport(tx);
}

bool BootLink::ReadBootReply(std::uint8_t* buffer, std::size_t n)
{
    if (!s_.state.AdapterReady) return false;
    AdapterReport& rx = s_.channel.RxReport;
    if (!s_.channel.readReport(rx, kBootReplyTimeout)) return false;
    // A reply counts as valid only when byte 1 is nonzero and byte 2 is zero; its data starts at
    // byte 5.
    if (rx[1] == 0 || rx[2] != 0) return false;
    std::copy_n(rx.begin() + 5, n, buffer);
    return true;
}

void BootLink::LeaveBootLoader()
{
    if (!s_.state.AdapterReady) return;
    BootPayload exit{};
    // `exit` is value-initialized, so the bytes after kBootExitValue are zero.
    std::copy(kBootExitValue.begin(), kBootExitValue.end(), exit.begin());
    WriteBootFrame(cmdBootLeave, exit.data(), exit.size());
    std::uint8_t ignored = 0;
    // The reply is read even when the write returned false; only AdapterReady decides.
    if (s_.state.AdapterReady) ReadBootReply(&ignored, 1);
}
