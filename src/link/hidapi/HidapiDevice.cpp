#include "link/hidapi/HidapiDevice.h"

#include <algorithm>
#include <array>
#include <climits>

// Report ID position: byte 0 of every report is where the adapter's report ID 0x04 goes.
// Output: the kernel sends a hidraw buffer whose first byte is not zero as it is, so the
// 64 bytes go out with 0x04 first whether or not the adapter declares numbered reports.
// Input: hidraw does not strip a report ID; with numbered reports the ID is the first byte
// it returns, and without them the adapter's raw 64 bytes start with 0x04 anyway. Either
// way the reply lands with its report ID in byte 0 and "accepted" in byte 1, so nothing is
// shifted here.

namespace {

// hidraw queues input reports per open file; a reply that came after its read gave up
// must not be taken for the answer to the next request. Bounded by hidraw's queue length.
constexpr int kMaxStaleReports = 64;

}  // namespace

HidapiDevice::HidapiDevice(std::unique_ptr<HidConnection> connection, EnumeratedDevice identity,
                           ReleaseHook onRelease)
    : connection_(std::move(connection)),
      identity_(std::move(identity)),
      productName_(connection_->productName()),
      onRelease_(std::move(onRelease))
{
}

HidapiDevice::~HidapiDevice()
{
    connection_.reset();
    if (onRelease_)
        onRelease_(*this);
}

bool HidapiDevice::WriteFile(const AdapterReport& report)
{
    discardPendingInput();
    return connection_->write(report.data(), report.size()) >= 0;
}

bool HidapiDevice::ReadFile(AdapterReport& report, std::chrono::milliseconds timeout)
{
    // hidapi takes an int and reads a negative time-out as "wait forever".
    const auto milliseconds =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    AdapterReport received{};
    if (connection_->read(received.data(), received.size(), milliseconds) <= 0)
        return false;
    // A short report leaves zeros behind it, never bytes of an earlier reply.
    report = received;
    return true;
}

std::string HidapiDevice::GetProductName() const
{
    return productName_;
}

std::uint16_t HidapiDevice::vendorId() const
{
    return identity_.vendorId;
}

std::uint16_t HidapiDevice::productId() const
{
    return identity_.productId;
}

const EnumeratedDevice& HidapiDevice::identity() const
{
    return identity_;
}

void HidapiDevice::discardPendingInput()
{
    AdapterReport stale{};
    for (int i = 0; i < kMaxStaleReports; ++i) {
        if (connection_->read(stale.data(), stale.size(), 0) <= 0)
            return;
    }
}
