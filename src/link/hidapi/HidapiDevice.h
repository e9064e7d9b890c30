#pragma once

#include "link/HidDevice.h"
#include "link/hidapi/DeviceChanges.h"
#include "link/hidapi/HidapiLibrary.h"

#include <functional>
#include <memory>

#include <hidapi.h>

// A hidraw node opened through hidapi. Closing happens on destruction, after which the
// release hook lets the controller forget the device.
class HidapiDevice final : public HidDevice {
public:
    using ReleaseHook = std::function<void(const HidapiDevice&)>;

    HidapiDevice(hid_device* handle, EnumeratedDevice identity, std::shared_ptr<HidapiLibrary> library,
                 ReleaseHook onRelease);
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

    std::shared_ptr<HidapiLibrary> library_;  // declared first: outlives the handle
    std::unique_ptr<hid_device, decltype(&hid_close)> handle_;
    EnumeratedDevice identity_;
    std::string productName_;
    ReleaseHook onRelease_;
};
