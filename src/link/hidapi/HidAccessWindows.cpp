#include "link/hidapi/HidapiBackend.h"
#include "link/hidapi/HidrawAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstring>

LockOwner ThisProgramAsOwner()
{
    return {QDir::tempPath().toStdString(), QCoreApplication::applicationName().toStdString()};
}

std::vector<EnumeratedDevice> enumerateHidraw(std::uint16_t vendorId, std::uint16_t productId)
{
    // The device path names the device instance of this plug; it stands for the sysfs path.
    return listHidDevices(vendorId, productId, [](const std::string& path) { return path; });
}

// Windows binds HID devices without a rule or a driver, so access is never denied for a while
// and one attempt decides.
OpenedHidraw openHidraw(const std::string& path, int /*tries*/, const LockOwner& owner)
{
    OpenedHidraw opened;
    AdapterLock lock(path, owner);
    switch (lock.state()) {
    case AdapterLock::State::Busy:
        opened.failure = CheckOutFailure::Busy;
        opened.reason = lock.holder();
        return opened;
    case AdapterLock::State::Failed:
        opened.failure = CheckOutFailure::OtherError;
        opened.reason = std::strerror(lock.error());
        return opened;
    case AdapterLock::State::Held:
        break;
    }
    opened.handle = hid_open_path(path.c_str());
    if (opened.handle == nullptr) {
        const wchar_t* text = hid_error(nullptr);
        opened.failure = CheckOutFailure::OtherError;
        opened.reason = text != nullptr ? QString::fromWCharArray(text).toStdString() : "";
        return opened;
    }
    opened.lock.emplace(std::move(lock));
    return opened;
}
