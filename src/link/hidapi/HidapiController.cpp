#include "link/hidapi/HidapiController.h"

#include "link/hidapi/HidapiBackend.h"
#include "link/hidapi/HidapiDevice.h"
#include "link/hidapi/UdevEventFilter.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

// Half the one second within which a plug or unplug must be noticed.
constexpr std::chrono::milliseconds kPollInterval{500};
constexpr HidIds kWatched{kAdapterVendorId, kAdapterProductId};

// Which failure of several adapters is told: a denied adapter is what the user can fix, one in
// use names who to close, any other error still names an adapter that is there, and a node that
// vanished tells nothing.
int weight(CheckOutFailure failure)
{
    switch (failure) {
    case CheckOutFailure::PermissionDenied:
        return 3;
    case CheckOutFailure::Busy:
        return 2;
    case CheckOutFailure::OtherError:
        return 1;
    case CheckOutFailure::None:
    case CheckOutFailure::NotFound:
        break;
    }
    return 0;
}

}  // namespace

HidapiController::HidapiController(QObject* parent) : HidapiController(std::make_unique<HidapiBackend>(), parent) {}

HidapiController::HidapiController(std::unique_ptr<HidBackend> backend, QObject* parent)
    : HidController(parent), backend_(std::move(backend))
{
    connect(&pollTimer_, &QTimer::timeout, this, &HidapiController::rescan);
}

HidapiController::~HidapiController() = default;

void HidapiController::start()
{
    if (started_)
        return;
    started_ = true;
    // The monitor listens before the first enumeration, so nothing plugged in between is lost.
    const bool watching =
        backend_->watch([this](const UdevEvent& event) { apply(classifyUdevEvent(event, known_, kWatched)); });
    if (!watching)
        pollTimer_.start(kPollInterval);
    // Devices already present count as arrivals once the event loop runs.
    QTimer::singleShot(0, this, &HidapiController::rescan);
}

std::unique_ptr<HidDevice> HidapiController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    lastFailure_ = CheckOutFailure::NotFound;
    lastReason_.clear();
    if (vendorId != kWatched.vendorId || productId != kWatched.productId)
        return nullptr;
    bool denied = false;
    for (const EnumeratedDevice& candidate : known_) {
        if (isCheckedOut(candidate.path))
            continue;
        // One wait for a late access rule per check-out; a second denied adapter is not waited for.
        OpenedNode opened = backend_->open(candidate.path, denied ? 1 : kOpenTries);
        if (opened.connection) {
            QPointer<HidapiController> self(this);
            auto device = std::make_unique<HidapiDevice>(std::move(opened.connection), candidate,
                                                         [self](const HidapiDevice& released) {
                                                             if (self)
                                                                 self->forget(released);
                                                         });
            checkedOut_.push_back(device.get());
            lastFailure_ = CheckOutFailure::None;
            lastReason_.clear();
            return device;
        }
        if (weight(opened.failure) > weight(lastFailure_)) {
            lastFailure_ = opened.failure;
            lastReason_ = std::move(opened.reason);
        }
        denied = lastFailure_ == CheckOutFailure::PermissionDenied;
    }
    return nullptr;
}

CheckOutFailure HidapiController::lastCheckOutFailure() const
{
    return lastFailure_;
}

std::string HidapiController::lastCheckOutReason() const
{
    return lastReason_;
}

void HidapiController::rescan()
{
    apply(diffEnumerations(known_, backend_->enumerate(kWatched.vendorId, kWatched.productId)));
}

void HidapiController::apply(const DeviceChanges& changes)
{
    // The lists are updated before each signal: its slot may check a device out or release one.
    for (const EnumeratedDevice& gone : changes.removals) {
        std::erase(known_, gone);
        const auto unplugged =
            std::erase_if(checkedOut_, [&](const HidapiDevice* device) { return device->identity() == gone; });
        for (std::size_t i = 0; i < unplugged; ++i)
            emit deviceUnplug();
    }
    for (const EnumeratedDevice& added : changes.arrivals) {
        known_.push_back(added);
        emit arrival(HidDeviceInfo{added.vendorId, added.productId, QString::fromStdString(added.path)});
    }
}

bool HidapiController::isCheckedOut(const std::string& path) const
{
    return std::ranges::any_of(checkedOut_,
                               [&](const HidapiDevice* device) { return device->identity().path == path; });
}

void HidapiController::forget(const HidapiDevice& device)
{
    std::erase(checkedOut_, &device);
}
