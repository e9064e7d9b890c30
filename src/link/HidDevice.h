#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

// One 64-byte HID report. Byte 0 stands in the report-ID position.
constexpr std::size_t kReportSize = 64;
using AdapterReport = std::array<std::uint8_t, kReportSize>;

constexpr std::uint16_t kAdapterVendorId = 0x0471;
constexpr std::uint16_t kAdapterProductId = 0x13AA;

// A checked-out HID device. Destroying the object releases the device.
class HidDevice {
public:
    virtual ~HidDevice() = default;

    // Hands the 64 bytes to the driver. False when the device is gone or the write failed.
    virtual bool WriteFile(const AdapterReport& report) = 0;

    // Waits at most `timeout` for the next input report. False on time-out, error or unplug;
    // the report is then unspecified.
    virtual bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) = 0;

    // The USB product string, UTF-8.
    virtual std::string GetProductName() const = 0;
    virtual std::uint16_t vendorId() const = 0;
    virtual std::uint16_t productId() const = 0;
};
