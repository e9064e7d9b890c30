#pragma once

#include "link/AdapterLock.h"
#include "link/hidapi/HidBackend.h"
#include "link/hidapi/HidapiLibrary.h"
#include "link/hidapi/NodeWatch.h"

#include <memory>

// This program as the holder of an adapter: its name, with its note under $XDG_RUNTIME_DIR
// (the temporary folder when that is unset; on Windows, the user's temporary folder).
LockOwner ThisProgramAsOwner();

// The machine's hidraw nodes through hidapi, with udev for their comings and goings (on Windows,
// its HID device paths, polled). Each node opened is locked for `owner` for as long as it stays open.
class HidapiBackend final : public HidBackend {
public:
    explicit HidapiBackend(LockOwner owner = ThisProgramAsOwner());
    ~HidapiBackend() override;

    std::vector<EnumeratedDevice> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    OpenedNode open(const std::string& path, int tries) override;
    bool watch(EventHandler handler) override;

private:
    std::shared_ptr<HidapiLibrary> library_;
    std::unique_ptr<NodeWatch> monitor_;
    LockOwner owner_;
};
