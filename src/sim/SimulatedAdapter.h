#pragma once

#include "link/HidDevice.h"
#include "sim/SimulatedBootLoader.h"
#include "sim/SimulatedServo.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Faults the simulated adapter can be told to produce for one request.
enum class Fault {
    Refused,    // byte 1 = 0; the request is not carried out
    ErrorByte,  // the request is carried out, but byte 2 of the reply is 0x05
    NoReply,    // the request is lost and no reply comes (the read times out)
    Unplug,     // the adapter is unplugged as the request arrives: the write fails
};

struct SimulatedAdapterConfig {
    std::string productName = "Servo Adapter 1.2";
    std::uint8_t startState = 0x00;  // state byte after power-up: 0x00 needs the handshake's write
    std::int32_t servoKind = 850;    // 0: no servo on the adapter
    bool servoIgnoresWrites = false; // the servo acknowledges memory writes but keeps its bytes
    // A person at the bench: once the servo has taken a write, the next version query finds it
    // removed, and a few queries later another servo of the same kind is attached, with the seed
    // after the last one's.
    bool replaceServoAfterWrite = false;
    std::uint64_t benchServos = 0;   // with replaceServoAfterWrite: the servos that come in all; 0: no end
    std::uint64_t servoSeed = 0;     // the servo's own identity and bytes (see seededRecords); 0: factory image
};

// One request the adapter received and what it answered (none: no reply came).
struct RecordedExchange {
    AdapterReport request{};
    std::optional<AdapterReport> reply;
};

// The USB programming adapter with a servo behind it, as a plain device model: it takes one
// 64-byte request and answers exactly one 64-byte reply. It knows the adapter's state block and
// handshake, the version query in both variants, servo memory reads and writes at each kind's
// addresses, the kind-438 write image, restore defaults, the adapter mode frame and the servo's
// boot loader (bootLoader()); further commands are added with setHandler(). Without a servo the version query gets
// an accepted answer of type 0 and memory requests are refused. Requests are answered whatever
// the state byte says: keeping to the handshake is the tool's business.
class SimulatedAdapter {
public:
    using Config = SimulatedAdapterConfig;

    // Answers one request; installed per command byte.
    using Handler = std::function<AdapterReport(const AdapterReport& request)>;

    explicit SimulatedAdapter(Config config = {});
    // The handlers refer to this object: it stays where it was made.
    SimulatedAdapter(const SimulatedAdapter&) = delete;
    SimulatedAdapter& operator=(const SimulatedAdapter&) = delete;

    // Takes one request. Returns the reply, or none when no reply comes (unplugged, or an injected
    // fault). The configured latency passes before it returns.
    std::optional<AdapterReport> transact(const AdapterReport& request);

    void setHandler(std::uint8_t command, Handler handler);

    // USB presence. Plugging in powers the adapter up afresh (state byte back to its start value);
    // the servo keeps its memory. generation() changes with every plug-in, so handles opened
    // before an unplug stay dead.
    void plugIn();
    void unplug();
    bool plugged() const { return plugged_; }
    unsigned generation() const { return generation_; }
    // Called when an injected Unplug fault takes the adapter away during a request.
    void setUnplugListener(std::function<void()> listener) { unplugListener_ = std::move(listener); }

    const std::string& productName() const { return config_.productName; }
    std::uint8_t state() const { return stateBlock_[0]; }

    // The servo on the adapter: a fresh one of `kind` as the servo of `seed` left the factory
    // (attached or swapped), or none for kind 0 or an unknown code.
    void setServo(std::int32_t kind, std::uint64_t seed = 0);
    std::int32_t servoKind() const { return servo_ ? servo_->kind() : 0; }
    SimulatedServo* servo() { return servo_.get(); }
    // The servo's boot loader, answering the boot frames 0x80 to 0x83.
    SimulatedBootLoader& bootLoader() { return bootLoader_; }

    // One-shot faults: the `nth` request from now (1 = the next one) gets the fault, or is
    // answered with exactly `reply`.
    void injectFault(Fault fault, std::size_t nth = 1);
    void injectReply(const AdapterReport& reply, std::size_t nth = 1);

    // Time each request takes before its reply is there.
    void setLatency(std::chrono::microseconds latency) { latency_ = latency; }

    const std::vector<RecordedExchange>& exchanges() const { return exchanges_; }
    void clearExchanges() { exchanges_.clear(); }
    // On by default; long benchmark runs turn it off so the record does not grow without end.
    void setRecording(bool on) { recording_ = on; }

private:
    struct Injection {
        std::size_t at;
        std::variant<Fault, AdapterReport> what;
    };

    void inject(std::size_t nth, std::variant<Fault, AdapterReport> what);
    std::optional<std::variant<Fault, AdapterReport>> takeInjection();
    std::optional<AdapterReport> applyFault(Fault fault, const AdapterReport& request);
    AdapterReport answer(const AdapterReport& request);
    void benchStep();
    bool moreServos() const;

    AdapterReport readState(const AdapterReport& request) const;
    AdapterReport writeState(const AdapterReport& request);
    AdapterReport version(const AdapterReport& request) const;
    AdapterReport readMemory(const AdapterReport& request) const;
    AdapterReport writeMemory(const AdapterReport& request);
    AdapterReport restoreDefaults(const AdapterReport& request);

    Config config_;
    std::array<std::uint8_t, 32> stateBlock_{};
    std::unique_ptr<SimulatedServo> servo_;
    SimulatedBootLoader bootLoader_{[this] { return servoKind(); }};
    std::map<std::uint8_t, Handler> handlers_;
    bool plugged_ = true;
    unsigned generation_ = 0;
    std::function<void()> unplugListener_;
    std::size_t received_ = 0;
    std::vector<Injection> injections_;
    std::chrono::microseconds latency_{0};
    bool recording_ = true;
    bool servoWritten_ = false;
    bool servoTouched_ = false;  // its memory read or written since it was attached
    unsigned idleQueries_ = 0;   // version queries since then
    std::uint64_t lastSeed_ = 0;  // of the servo attached last
    unsigned queriesWithoutServo_ = 0;
    std::vector<RecordedExchange> exchanges_;
};
