#pragma once

#include "link/HidController.h"
#include "sim/SimulatedAdapter.h"

#include <memory>
#include <string>

// The HID controller over the simulated adapter. start() reports an adapter that is plugged in
// through arrival() once the event loop runs. plugIn() and unplug() stand for the platform's
// notifications and emit arrival() and deviceUnplug() at once (plugIn() on an adapter already
// plugged in is a second adapter of the same kind arriving: only the arrival is reported). An
// unplug injected as a fault happens inside a transaction, so its deviceUnplug() comes later
// through the event loop: a notification never interrupts a running handler.
class SimulatedController final : public HidController {
    Q_OBJECT
public:
    explicit SimulatedController(std::shared_ptr<SimulatedAdapter> adapter, QObject* parent = nullptr);
    ~SimulatedController() override;

    void start() override;
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override;
    CheckOutFailure lastCheckOutFailure() const override { return lastFailure_; }
    std::string lastCheckOutReason() const override { return lastReason_; }

    void plugIn();
    void unplug();
    // Another HID device arrives; it cannot be checked out as the adapter.
    void plugInOther(std::uint16_t vendorId, std::uint16_t productId);
    // Makes every check-out fail with this failure and the system's `reason` until set back to None.
    void setCheckOutFailure(CheckOutFailure failure, std::string reason = {})
    {
        forcedFailure_ = failure;
        forcedReason_ = std::move(reason);
    }

    SimulatedAdapter& adapter() { return *adapter_; }

private:
    void reportUnplug();

    std::shared_ptr<SimulatedAdapter> adapter_;
    std::weak_ptr<const void> checkout_;
    CheckOutFailure forcedFailure_ = CheckOutFailure::None;
    CheckOutFailure lastFailure_ = CheckOutFailure::None;
    std::string forcedReason_;
    std::string lastReason_;
};
