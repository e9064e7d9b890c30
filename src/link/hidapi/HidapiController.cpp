#include "link/hidapi/HidapiController.h"

#include "link/hidapi/HidapiDevice.h"
#include "link/hidapi/HidrawAccess.h"
#include "link/hidapi/UdevEventFilter.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

// Half the one second within which a plug or unplug must be noticed.
constexpr std::chrono::milliseconds kPollInterval{500};
constexpr HidIds kWatched{kAdapterVendorId, kAdapterProductId};

}  // namespace

HidapiController::HidapiController(QObject* parent)
    : HidController(parent), library_(HidapiLibrary::acquire())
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
    monitor_ = UdevMonitor::create(
        [this](const UdevEvent& event) { apply(classifyUdevEvent(event, known_, kWatched)); });
    if (!monitor_)
        pollTimer_.start(kPollInterval);
    // Devices already present count as arrivals once the event loop runs.
    QTimer::singleShot(0, this, &HidapiController::rescan);
}

std::unique_ptr<HidDevice> HidapiController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    lastFailure_ = CheckOutFailure::NotFound;
    if (vendorId != kWatched.vendorId || productId != kWatched.productId)
        return nullptr;
    bool denied = false;
    for (const EnumeratedDevice& candidate : known_) {
        if (isCheckedOut(candidate.path))
            continue;
        // One wait for a late access rule per check-out; a second denied adapter is not waited for.
        const OpenedHidraw opened = openHidraw(candidate.path, denied ? 1 : kOpenTries);
        if (opened.handle != nullptr) {
            QPointer<HidapiController> self(this);
            auto device = std::make_unique<HidapiDevice>(opened.handle, candidate, library_,
                                                         [self](const HidapiDevice& released) {
                                                             if (self)
                                                                 self->forget(released);
                                                         });
            checkedOut_.push_back(device.get());
            lastFailure_ = CheckOutFailure::None;
            return device;
        }
        // A denied adapter is what the user can fix, so it wins over any other failure.
        denied = denied || opened.failure == CheckOutFailure::PermissionDenied;
        lastFailure_ = denied ? CheckOutFailure::PermissionDenied : opened.failure;
    }
    return nullptr;
}

CheckOutFailure HidapiController::lastCheckOutFailure() const
{
    return lastFailure_;
}

void HidapiController::rescan()
{
    apply(diffEnumerations(known_, enumerateHidraw(kWatched.vendorId, kWatched.productId)));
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
