#pragma once

#include "link/HidController.h"
#include "link/hidapi/DeviceChanges.h"
#include "link/hidapi/HidBackend.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class HidapiDevice;

// The adapter on hidapi's hidraw backend. Arrivals and removals come from udev, or from an
// enumeration every 500 ms where udev is not running. Only adapters (vendor 0x0471,
// product 0x13AA) are watched, reported and checked out.
class HidapiController final : public HidController {
    Q_OBJECT
public:
    // On the machine's hidapi and udev.
    explicit HidapiController(QObject* parent = nullptr);
    explicit HidapiController(std::unique_ptr<HidBackend> backend, QObject* parent = nullptr);
    ~HidapiController() override;

    void start() override;
    // Takes the first reported adapter that is not checked out yet. Blocks for up to about
    // half a second while the node's access rights are not there yet.
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override;
    CheckOutFailure lastCheckOutFailure() const override;
    std::string lastCheckOutReason() const override;

private:
    void rescan();
    void apply(const DeviceChanges& changes);
    bool isCheckedOut(const std::string& path) const;
    void forget(const HidapiDevice& device);

    std::unique_ptr<HidBackend> backend_;
    QTimer pollTimer_;
    std::vector<EnumeratedDevice> known_;
    std::vector<const HidapiDevice*> checkedOut_;
    CheckOutFailure lastFailure_ = CheckOutFailure::None;
    std::string lastReason_;
    bool started_ = false;
};
