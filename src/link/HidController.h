#pragma once

#include "link/HidDevice.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>

struct HidDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString path;
};

// Busy: another program holds the adapter; the reason then names it.
enum class CheckOutFailure { None, NotFound, PermissionDenied, Busy, OtherError };

// Watches the machine's HID devices. Devices already present when start() is called are
// reported through arrival() once the event loop runs, exactly as if they had just arrived.
class HidController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidController() override = default;

    virtual void start() = 0;

    // Opens the first device with these ids for exclusive use by the caller; null when none
    // could be opened (lastCheckOutFailure() says why). The controller reports the removal of
    // the checked-out device through deviceUnplug() until the object is destroyed.
    virtual std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual CheckOutFailure lastCheckOutFailure() const = 0;
    // The system's words for the last failure (an strerror text), empty when it gave none; for
    // Busy, who holds the adapter ("servo-cli (pid 4711)").
    virtual std::string lastCheckOutReason() const = 0;

signals:
    void arrival(const HidDeviceInfo& device);
    void deviceUnplug();
};
