#pragma once

#include "link/HidController.h"
#include "link/hidapi/DeviceChanges.h"
#include "link/hidapi/UdevEventFilter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One opened hidraw node, answering as hidapi's calls do. Destroying it closes the node.
class HidConnection {
public:
    virtual ~HidConnection() = default;

    // hid_write: the number of bytes written, -1 on error.
    virtual int write(const std::uint8_t* data, std::size_t length) = 0;
    // hid_read_timeout: the number of bytes read (a report may be shorter than `length`), 0 when
    // none came within `milliseconds`, -1 on error.
    virtual int read(std::uint8_t* data, std::size_t length, int milliseconds) = 0;
    // The USB product string, UTF-8; empty when it cannot be read.
    virtual std::string productName() = 0;
};

// Ten tries 50 ms apart: the UI waits at most 0.45 s for a late access rule.
constexpr int kOpenTries = 10;

struct OpenedNode {
    std::unique_ptr<HidConnection> connection;  // null on failure
    CheckOutFailure failure = CheckOutFailure::None;
    std::string reason;                         // the system's words for the failure
};

// What the controller asks of the machine: which nodes there are, opening one, and news of
// nodes coming and going.
class HidBackend {
public:
    using EventHandler = std::function<void(const UdevEvent&)>;

    virtual ~HidBackend() = default;

    // The devices with these ids, one entry per hidraw node.
    virtual std::vector<EnumeratedDevice> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Opens a node, making up to `tries` attempts while access is denied.
    virtual OpenedNode open(const std::string& path, int tries) = 0;
    // Hands every hidraw event to `handler` from the event loop from now on. False where the
    // machine tells nothing: the caller then has to enumerate now and then.
    virtual bool watch(EventHandler handler) = 0;
};
