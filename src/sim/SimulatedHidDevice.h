#pragma once

#include "link/HidDevice.h"
#include "sim/SimulatedAdapter.h"

#include <memory>
#include <optional>

// A checked-out handle on the simulated adapter. Each write hands the request to the model and
// keeps its reply for the next read. The handle dies with the adapter's unplug and stays dead
// after a later plug-in, like a real device handle.
class SimulatedHidDevice final : public HidDevice {
public:
    // `checkout` lives as long as the handle, so the controller can tell whether one is open.
    SimulatedHidDevice(std::shared_ptr<SimulatedAdapter> adapter, std::shared_ptr<const void> checkout);

    bool WriteFile(const AdapterReport& report) override;
    // Returns at once: false when the adapter is gone or no reply is pending (a lost reply counts
    // as a read that timed out, without waiting out the time-out).
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override;

    std::string GetProductName() const override;
    std::uint16_t vendorId() const override { return kAdapterVendorId; }
    std::uint16_t productId() const override { return kAdapterProductId; }

private:
    bool alive() const;

    std::shared_ptr<SimulatedAdapter> adapter_;
    std::shared_ptr<const void> checkout_;
    unsigned generation_;
    std::optional<AdapterReport> pending_;
};
