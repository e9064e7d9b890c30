#include "link/hidapi/UdevMonitor.h"

#include <libudev.h>
#include <unistd.h>

namespace {

// Present only while the udev daemon runs; without it a monitor is silent, not failing.
constexpr const char* kUdevControlSocket = "/run/udev/control";

std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

UdevEvent toEvent(udev_device* device)
{
    // The parent is gone from sysfs by the time a removal is read; removals go by node alone.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char* hidId = hid != nullptr ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    return {text(udev_device_get_action(device)), text(udev_device_get_devnode(device)),
            text(udev_device_get_syspath(device)), text(hidId)};
}

}  // namespace

std::unique_ptr<NodeWatch> WatchNodes(std::function<void(const UdevEvent&)> handler)
{
    return UdevMonitor::create(std::move(handler));
}

std::unique_ptr<UdevMonitor> UdevMonitor::create(Handler handler)
{
    if (access(kUdevControlSocket, F_OK) != 0)
        return nullptr;
    udev* context = udev_new();
    if (context == nullptr)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevMonitor>(new UdevMonitor(context, monitor, std::move(handler)));
}

UdevMonitor::UdevMonitor(udev* context, udev_monitor* monitor, Handler handler)
    : context_(context),
      monitor_(monitor),
      handler_(std::move(handler)),
      notifier_(udev_monitor_get_fd(monitor), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { drain(); });
}

UdevMonitor::~UdevMonitor()
{
    notifier_.setEnabled(false);
    udev_monitor_unref(monitor_);
    udev_unref(context_);
}

void UdevMonitor::drain()
{
    // The monitor's socket does not block: read until it is empty.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const UdevEvent event = toEvent(device);
        udev_device_unref(device);
        handler_(event);
    }
}
