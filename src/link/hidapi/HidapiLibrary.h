#pragma once

#include <memory>

// hidapi's global state: hid_init before the first user, hid_exit after the last one is gone.
// The controller and every device it hands out hold a share.
class HidapiLibrary {
public:
    static std::shared_ptr<HidapiLibrary> acquire();
    ~HidapiLibrary();

    HidapiLibrary(const HidapiLibrary&) = delete;
    HidapiLibrary& operator=(const HidapiLibrary&) = delete;

private:
    HidapiLibrary();
};
