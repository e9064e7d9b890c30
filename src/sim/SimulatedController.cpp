/*
 * Serves check-outs of the simulated adapter and turns its plug events into the controller's
 * arrival and deviceUnplug signals. Each successful check-out makes a fresh shared token that the
 * device handle holds and that is watched here through a weak pointer, so an unplug is reported
 * only while a handle is open. Unplugs raised by the adapter itself are queued onto the event
 * loop, while unplug() reports at once.
 */
#include "sim/SimulatedController.h"

#include "sim/SimulatedHidDevice.h"

#include <QMetaObject>
#include <QTimer>

namespace {

HidDeviceInfo adapterInfo()
{
    return {kAdapterVendorId, kAdapterProductId, QStringLiteral("sim:adapter")};
}

}  // namespace

SimulatedController::SimulatedController(std::shared_ptr<SimulatedAdapter> adapter, QObject* parent)
    : HidController(parent), adapter_(std::move(adapter))
{
    // Queued, so an unplug raised inside a transaction is reported only after the running handler
    // returns.
    adapter_->setUnplugListener(
        [this] { QMetaObject::invokeMethod(this, &SimulatedController::reportUnplug, Qt::QueuedConnection); });
}

SimulatedController::~SimulatedController()
{
    // Clears the listener so the adapter keeps no lambda that captures this controller after it is
    // gone.
    adapter_->setUnplugListener({});
}

void SimulatedController::start()
{
    QTimer::singleShot(0, this, [this] {
        if (adapter_->plugged()) emit arrival(adapterInfo());
    });
}

std::unique_ptr<HidDevice> SimulatedController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    // A forced failure takes precedence and its reason is kept; NotFound is chosen only when
    // nothing is forced.
    lastFailure_ = forcedFailure_;
    lastReason_ = forcedFailure_ == CheckOutFailure::None ? std::string{} : forcedReason_;
    if (lastFailure_ == CheckOutFailure::None &&
        (!adapter_->plugged() || vendorId != kAdapterVendorId || productId != kAdapterProductId))
        lastFailure_ = CheckOutFailure::NotFound;
    if (lastFailure_ != CheckOutFailure::None) return nullptr;

    // The int is only a liveness token: checkout_ expires once the returned device, its only
    // owner, is destroyed.
    auto checkout = std::make_shared<const int>(0);
    checkout_ = checkout;
    return std::make_unique<SimulatedHidDevice>(adapter_, std::move(checkout));
}

void SimulatedController::plugIn()
{
    adapter_->plugIn();
    emit arrival(adapterInfo());
}

void SimulatedController::unplug()
{
    if (!adapter_->plugged()) return;
    adapter_->unplug();
    reportUnplug();
}

void SimulatedController::plugInOther(std::uint16_t vendorId, std::uint16_t productId)
{
    emit arrival({vendorId, productId, QStringLiteral("sim:other")});
}

void SimulatedController::reportUnplug()
{
    if (!checkout_.expired()) emit deviceUnplug();
}
