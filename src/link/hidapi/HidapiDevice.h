#pragma once

#include "link/HidDevice.h"
#include "link/hidapi/DeviceChanges.h"
#include "link/hidapi/HidBackend.h"

#include <functional>
#include <memory>

// A hidraw node checked out through the backend. Closing happens on destruction, after which
// the release hook lets the controller forget the device.
class HidapiDevice final : public HidDevice {
public:
    using ReleaseHook = std::function<void(const HidapiDevice&)>;

    HidapiDevice(std::unique_ptr<HidConnection> connection, EnumeratedDevice identity, ReleaseHook onRelease);
    ~HidapiDevice() override;

    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    bool WriteFile(const AdapterReport& report) override;
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override;
    std::string GetProductName() const override;
    std::uint16_t vendorId() const override;
    std::uint16_t productId() const override;

    const EnumeratedDevice& identity() const;

private:
    void discardPendingInput();

    std::unique_ptr<HidConnection> connection_;
    EnumeratedDevice identity_;
    std::string productName_;
    ReleaseHook onRelease_;
};
