#pragma once

#include "link/hidapi/HidBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one opened node does and saw. Shared with the test, so it outlives the connection.
struct FakeNode {
    struct Input {
        int result;                       // what the read returns: a byte count, 0 (nothing came) or -1
        std::vector<std::uint8_t> bytes;  // copied into the caller's buffer
    };
    struct Read {
        int milliseconds;
        std::size_t writesBefore;  // writes that had gone out when the read was made
    };

    std::deque<Input> input;                        // queued reports, taken one per read
    std::optional<Input> replyToWrite;              // queued after each write
    int writeResult = 64;
    std::vector<std::vector<std::uint8_t>> written;
    std::vector<Read> reads;
    std::string productName = "Servo Adapter 1.2";
    bool closed = false;
};

class FakeConnection final : public HidConnection {
public:
    explicit FakeConnection(std::shared_ptr<FakeNode> node) : node_(std::move(node)) {}
    ~FakeConnection() override { node_->closed = true; }

    int write(const std::uint8_t* data, std::size_t length) override;
    int read(std::uint8_t* data, std::size_t length, int milliseconds) override;
    std::string productName() override { return node_->productName; }

private:
    std::shared_ptr<FakeNode> node_;
};

// The machine's hidraw nodes as the test sets them.
struct FakeMachine {
    struct Open {
        std::string path;
        int tries;
        bool operator==(const Open&) const = default;
    };
    struct Refusal {
        CheckOutFailure failure;
        std::string reason;
    };

    std::vector<EnumeratedDevice> present;           // what an enumeration finds
    std::map<std::string, Refusal> refusals;         // nodes that cannot be opened
    bool udev = true;                                // whether events are delivered
    HidBackend::EventHandler handler;                // set once the controller watches
    std::vector<Open> opens;
    std::vector<std::shared_ptr<FakeNode>> nodes;    // one per successful open, in order

    // Delivers one udev event on the node of `device`.
    void event(const char* action, const EnumeratedDevice& device) const;
};

class FakeBackend final : public HidBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeMachine> machine) : machine_(std::move(machine)) {}

    std::vector<EnumeratedDevice> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    OpenedNode open(const std::string& path, int tries) override;
    bool watch(EventHandler handler) override;

private:
    std::shared_ptr<FakeMachine> machine_;
};
