/*
 * Implements the test doubles: replies are built as reports, and each FakeDevice write takes the
 * next scripted reply or the responder's answer, which one read then returns. FakeController
 * counts check-outs and hands out devices bound to the wire the test owns.
 */
#include "link/core/FakeHid.h"

#include <QCoreApplication>
#include <algorithm>

// Bytes 3 and 4 stay zero; data past kReportSize - 5 bytes is dropped.
AdapterReport MakeReply(std::uint8_t accepted, std::uint8_t error, const std::vector<std::uint8_t>& data)
{
    AdapterReport report{};
    report[0] = 0x04;
    report[1] = accepted;
    report[2] = error;
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), kReportSize - 5), report.begin() + 5);
    return report;
}

void FakeWire::reply(std::uint8_t accepted, std::uint8_t error, std::vector<std::uint8_t> data)
{
    replies.push_back(MakeReply(accepted, error, data));
}

bool FakeDevice::WriteFile(const AdapterReport& report)
{
    // With failWriteAt 2, the third write fails and is not recorded; an unset failWriteAt never
    // matches.
    if (wire_.failWriteAt == wire_.written.size()) return false;
    wire_.written.push_back(report);
    // Queued replies are used before the responder; with neither, a Reply holding nothing is
    // stored, so the read fails.
    if (!wire_.replies.empty()) {
        pending_ = wire_.replies.front();
        wire_.replies.pop_front();
    } else if (wire_.responder) {
        pending_ = wire_.responder(report);
    } else {
        pending_ = FakeWire::Reply{}; // nothing answers: the read times out
    }
    return true;
}

bool FakeDevice::ReadFile(AdapterReport& report, std::chrono::milliseconds timeout)
{
    wire_.readTimeouts.push_back(timeout);
    // Fails when no write came first or the reply is empty; a reply is handed out once, and the
    // timeout is recorded either way.
    if (!pending_ || !*pending_) return false;
    report = **pending_;
    pending_.reset();
    return true;
}

std::unique_ptr<HidDevice> FakeController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    ++checkOuts;
    // The refusal is recorded before the id check, so a refused device reports its reason, while a
    // wrong id returns null with None.
    failure_ = refuseWith;
    if (refuseWith != CheckOutFailure::None || vendorId != kAdapterVendorId || productId != kAdapterProductId)
        return nullptr;
    return std::make_unique<FakeDevice>(wire_);
}

void EnsureCoreApplication()
{
    // Qt needs argc and argv to stay valid while the application lives; the function-local statics
    // make one application for the whole run.
    static int argc = 1;
    static char name[] = "link_core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
