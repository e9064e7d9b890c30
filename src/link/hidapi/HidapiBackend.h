#pragma once

#include "link/hidapi/HidBackend.h"
#include "link/hidapi/HidapiLibrary.h"
#include "link/hidapi/UdevMonitor.h"

#include <memory>

// The machine's hidraw nodes through hidapi, with udev for their comings and goings.
class HidapiBackend final : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

    std::vector<EnumeratedDevice> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    OpenedNode open(const std::string& path, int tries) override;
    bool watch(EventHandler handler) override;

private:
    std::shared_ptr<HidapiLibrary> library_;
    std::unique_ptr<UdevMonitor> monitor_;
};
