#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a HID device looks like on the bus.
struct UhidIdentity {
    std::string name;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<std::uint8_t> descriptor;
};

// One HID device served from user space through /dev/uhid. The kernel makes it a HID device
// (with its hidraw node) on create() and removes it on destroy() or when this object goes.
// Failures are returned, never thrown; errno tells why.
class UhidDevice {
public:
    // Opens /dev/uhid; opened() is false when it could not be opened.
    UhidDevice();
    ~UhidDevice();
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    bool opened() const { return fd_ >= 0; }
    // The descriptor to wait on: readable when the kernel has an event.
    int fd() const { return fd_; }

    bool create(const UhidIdentity& identity);
    bool destroy();
    bool created() const { return created_; }

    // One input report, as the device would send it on its interrupt endpoint.
    bool sendInput(const std::vector<std::uint8_t>& report);

    // Takes one event from the kernel. Returns the bytes of an output report written to the
    // device, or none for any other event (feature requests are refused on the spot).
    std::optional<std::vector<std::uint8_t>> takeOutputReport();

private:
    bool send(const void* event, std::size_t size);

    int fd_ = -1;
    bool created_ = false;
};
