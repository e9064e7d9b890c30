#include "link/hidapi/HidrawAccess.h"

#include "link/hidapi/HidapiBackend.h"
#include "link/hidapi/OpenRetry.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kOpenPause{50};

struct Refusal {
    CheckOutFailure failure = CheckOutFailure::OtherError;
    std::string reason;
};

Refusal refusalOf(int error)
{
    switch (error) {
    case EACCES:
        return {CheckOutFailure::PermissionDenied, std::strerror(error)};
    case ENOENT:
        return {CheckOutFailure::NotFound, std::strerror(error)};
    default:
        return {CheckOutFailure::OtherError, std::strerror(error)};
    }
}

Refusal whyNotOpened(const std::string& path)
{
    // hid_open_path's own errno is lost under its error bookkeeping; open the node again as it does.
    const int node = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (node < 0) return refusalOf(errno);
    ::close(node);
    const wchar_t* text = hid_error(nullptr);
    return {CheckOutFailure::OtherError, text != nullptr ? QString::fromWCharArray(text).toStdString() : ""};
}

// The node's device in sysfs, as udev names it; empty when the node is already gone.
std::string sysfsPath(const std::string& node)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical(
        std::filesystem::path("/sys/class/hidraw") / std::filesystem::path(node).filename(), error);
    return error ? std::string{} : resolved.string();
}

}  // namespace

LockOwner ThisProgramAsOwner()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return {(runtime.isEmpty() ? QDir::tempPath() : runtime).toStdString(),
            QCoreApplication::applicationName().toStdString()};
}

std::vector<EnumeratedDevice> enumerateHidraw(std::uint16_t vendorId, std::uint16_t productId)
{
    // A device the kernel is removing can still be listed after its node has left sysfs; taken
    // for a new one, it would arrive once more and leave again.
    return listHidDevices(vendorId, productId, sysfsPath);
}

OpenedHidraw openHidraw(const std::string& path, int tries, const LockOwner& owner)
{
    OpenedHidraw opened;
    opened.failure = retryWhileDenied(
        tries,
        [&] {
            // Locked before hidapi opens it, so that a node in use is not touched at all.
            AdapterLock lock(path, owner);
            if (lock.state() == AdapterLock::State::Busy) {
                opened.reason = lock.holder();
                return CheckOutFailure::Busy;
            }
            Refusal refusal;
            if (lock.state() == AdapterLock::State::Failed) {
                refusal = refusalOf(lock.error());
            } else {
                opened.handle = hid_open_path(path.c_str());
                if (opened.handle != nullptr) {
                    opened.lock.emplace(std::move(lock));
                    return CheckOutFailure::None;
                }
                refusal = whyNotOpened(path);
            }
            opened.reason = std::move(refusal.reason);
            return refusal.failure;
        },
        [] { std::this_thread::sleep_for(kOpenPause); });
    return opened;
}
