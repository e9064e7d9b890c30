#pragma once

#include "link/HidController.h"
#include "link/HidDevice.h"
#include "link/Sleeper.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The wire of a scripted adapter: what was written, and what it answers. Owned by the test so it
// outlives the device object the code under test releases.
struct FakeWire {
    using Reply = std::optional<AdapterReport>; // nullopt: the read fails
    std::vector<AdapterReport> written;
    std::deque<Reply> replies;                                       // answered first, in order
    std::function<Reply(const AdapterReport& request)> responder;    // then this, when set
    std::optional<std::size_t> failWriteAt;                          // index of the write that fails
    std::string productName = "Servo Adapter 1.2";
    std::vector<std::chrono::milliseconds> readTimeouts;

    // Appends a reply with byte 1 `accepted`, byte 2 `error` and `data` from byte 5.
    void reply(std::uint8_t accepted, std::uint8_t error, std::vector<std::uint8_t> data = {});
    void failNextRead() { replies.push_back(std::nullopt); }
};

AdapterReport MakeReply(std::uint8_t accepted, std::uint8_t error, const std::vector<std::uint8_t>& data);

class FakeDevice final : public HidDevice {
public:
    explicit FakeDevice(FakeWire& wire) : wire_(wire) {}
    bool WriteFile(const AdapterReport& report) override;
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override;
    std::string GetProductName() const override { return wire_.productName; }
    std::uint16_t vendorId() const override { return kAdapterVendorId; }
    std::uint16_t productId() const override { return kAdapterProductId; }

private:
    FakeWire& wire_;
    std::optional<FakeWire::Reply> pending_;
};

// Hands out a FakeDevice on the wire, or fails with the set reason; counts check-outs.
class FakeController final : public HidController {
public:
    explicit FakeController(FakeWire& wire) : wire_(wire) {}
    void start() override {}
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override;
    CheckOutFailure lastCheckOutFailure() const override { return failure_; }
    std::string lastCheckOutReason() const override { return failure_ == CheckOutFailure::None ? "" : refuseReason; }

    CheckOutFailure refuseWith = CheckOutFailure::None; // None: the check-out succeeds
    std::string refuseReason;                           // the system's words that go with it
    int checkOuts = 0;

    void plugIn(std::uint16_t vendorId = kAdapterVendorId, std::uint16_t productId = kAdapterProductId)
    {
        emit arrival(HidDeviceInfo{vendorId, productId, QStringLiteral("/dev/fake")});
    }
    void unplug() { emit deviceUnplug(); }

private:
    FakeWire& wire_;
    CheckOutFailure failure_ = CheckOutFailure::None;
};

class RecordingSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
    std::vector<std::chrono::milliseconds> pauses;
};

// QTimer needs an application object on the thread.
void EnsureCoreApplication();
