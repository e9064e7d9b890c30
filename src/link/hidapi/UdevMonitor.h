#pragma once

#include "link/hidapi/NodeWatch.h"
#include "link/hidapi/UdevEventFilter.h"

#include <QSocketNotifier>

#include <functional>
#include <memory>

struct udev;
struct udev_monitor;

// hidraw events from udev, read when the Qt event loop sees the monitor's socket readable.
// Events come after udev has run its rules, so a new node already carries its access rights.
class UdevMonitor final : public NodeWatch {
public:
    using Handler = std::function<void(const UdevEvent&)>;

    // Null where udev cannot tell us anything (no udev daemon, as in many containers):
    // the caller then has to poll.
    static std::unique_ptr<UdevMonitor> create(Handler handler);
    ~UdevMonitor() override;

    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

private:
    UdevMonitor(udev* context, udev_monitor* monitor, Handler handler);
    void drain();

    udev* context_;
    udev_monitor* monitor_;
    Handler handler_;
    QSocketNotifier notifier_;
};
