#pragma once

#include "link/HidDevice.h"

#include <memory>

// A device that hands every call to the device it wraps; a subclass overrides only the calls it
// watches or changes (a trace, a test's recorder, a bench's pacing).
class ForwardingHidDevice : public HidDevice {
public:
    explicit ForwardingHidDevice(std::unique_ptr<HidDevice> inner) : inner_(std::move(inner)) {}

    bool WriteFile(const AdapterReport& report) override { return inner_->WriteFile(report); }
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override
    {
        return inner_->ReadFile(report, timeout);
    }
    std::string GetProductName() const override { return inner_->GetProductName(); }
    std::uint16_t vendorId() const override { return inner_->vendorId(); }
    std::uint16_t productId() const override { return inner_->productId(); }

private:
    std::unique_ptr<HidDevice> inner_;
};
