/*
 * Puts the backend on hidapi: listing and opening go to the platform's enumerateHidraw and
 * openHidraw. A successful open is wrapped in a connection that owns the handle, the adapter lock
 * taken out of the result, and a share of the library.
 */
#include "link/hidapi/HidapiBackend.h"

#include "link/hidapi/HidrawAccess.h"

#include <QString>

#include <array>

namespace {

class HidapiConnection final : public HidConnection {
public:
    HidapiConnection(hid_device* handle, AdapterLock lock, std::shared_ptr<HidapiLibrary> library)
        : library_(std::move(library)), lock_(std::move(lock)), handle_(handle, &hid_close)
    {
    }

    int write(const std::uint8_t* data, std::size_t length) override
    {
        return hid_write(handle_.get(), data, length);
    }

    int read(std::uint8_t* data, std::size_t length, int milliseconds) override
    {
        return hid_read_timeout(handle_.get(), data, length, milliseconds);
    }

    std::string productName() override
    {
        std::array<wchar_t, 256> text{};
        if (hid_get_product_string(handle_.get(), text.data(), text.size()) != 0)
            return {};
        // Forces a terminator in case the product string filled the whole buffer.
        text.back() = L'\0';
        return QString::fromWCharArray(text.data()).toStdString();
    }

private:
    std::shared_ptr<HidapiLibrary> library_;  // declared first: outlives the handle
    AdapterLock lock_;                        // let go only once the handle is closed
    // Members are destroyed in reverse order: hid_close runs first, then the lock is let go, and
    // the library share goes last, so hid_exit cannot come before the close.
    std::unique_ptr<hid_device, decltype(&hid_close)> handle_;
};

}  // namespace

HidapiBackend::HidapiBackend(LockOwner owner) : library_(HidapiLibrary::acquire()), owner_(std::move(owner)) {}

HidapiBackend::~HidapiBackend() = default;

std::vector<EnumeratedDevice> HidapiBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    return enumerateHidraw(vendorId, productId);
}

OpenedNode HidapiBackend::open(const std::string& path, int tries)
{
    OpenedHidraw opened = openHidraw(path, tries, owner_);
    if (opened.handle == nullptr)
        return {nullptr, opened.failure, std::move(opened.reason)};
    return {std::make_unique<HidapiConnection>(opened.handle, std::move(*opened.lock), library_),
            CheckOutFailure::None, {}};
}

bool HidapiBackend::watch(EventHandler handler)
{
    // Assigning destroys any monitor from an earlier call, so only the latest handler gets events.
    monitor_ = WatchNodes(std::move(handler));
    return monitor_ != nullptr;
}
