/*
 * Models the adapter as one request in, at most one reply out: transact() first applies bench
 * behaviour, then either a one-shot injection queued by injectFault()/injectReply() or the handler
 * registered for the request's command byte, and records the exchange. Handlers live in a map
 * keyed by command byte, so setHandler() can replace a built-in one. The adapter's state byte and
 * the attached servo are shared by the handlers, and benchStep() swaps servos between version
 * queries. Boot frames are passed whole to the boot loader, whose programMissing() flag also
 * decides what the version query answers.
 */
#include "sim/SimulatedAdapter.h"

#include "link/AdapterChannel.h"
#include "sim/AdapterReplies.h"

#include <algorithm>
#include <span>
#include <thread>

using namespace sim;

namespace {

constexpr std::uint8_t kAlternateQuery = 0xFE;
constexpr std::uint8_t kRestoredReply = 0xAA;
constexpr std::uint8_t kInjectedError = 0x05;

// A memory request must move at least one byte and no more than one chunk; a length of 0 is
// refused just like an oversized one.
bool chunkLengthOk(std::size_t length)
{
    return length >= 1 && length <= kChunkMax;
}

}  // namespace

// The configured start state and servo are set before the handlers are installed, and plugIn()
// later restores the same start state.
SimulatedAdapter::SimulatedAdapter(Config config) : config_(std::move(config))
{
    // The state block's bytes after the state byte mean nothing to the tool; give them a pattern.
    for (std::size_t i = 1; i < stateBlock_.size(); ++i) stateBlock_[i] = static_cast<std::uint8_t>(0xC0 + i);
    stateBlock_[0] = config_.startState;
    setServo(config_.servoKind, config_.servoSeed);

    setHandler(cmdAdapterRead, [this](const AdapterReport& r) { return readState(r); });
    setHandler(cmdAdapterWrite, [this](const AdapterReport& r) { return writeState(r); });
    setHandler(cmdVersion, [this](const AdapterReport& r) { return version(r); });
    setHandler(cmdReadMemory, [this](const AdapterReport& r) { return readMemory(r); });
    setHandler(cmdWriteMemory, [this](const AdapterReport& r) { return writeMemory(r); });
    setHandler(cmdRestoreDefaults, [this](const AdapterReport& r) { return restoreDefaults(r); });
    // Every boot command from entry to leave goes to the one boot loader, which dispatches on the
    // command byte itself.
    for (std::uint8_t command = cmdBootEnter; command <= cmdBootLeave; ++command)
        setHandler(command, [this](const AdapterReport& r) { return bootLoader_.handle(r); });
}

std::optional<AdapterReport> SimulatedAdapter::transact(const AdapterReport& request)
{
    // An unplugged adapter does not count the request, so injection positions only advance with
    // requests it actually received.
    if (!plugged_) return std::nullopt;
    ++received_;
    if (latency_.count() > 0) std::this_thread::sleep_for(latency_);

    // Bench bookkeeping runs before the reply is chosen, so a request whose reply is a fault or an
    // injected reply still counts as a version query or a memory access.
    if (config_.replaceServoAfterWrite) {
        if (request[1] == cmdVersion) benchStep();
        if (request[1] == cmdReadMemory || request[1] == cmdWriteMemory) {
            servoTouched_ = true;
            idleQueries_ = 0;
        }
    }
    std::optional<AdapterReport> reply;
    // An injected reply bypasses the handlers, so the request is not carried out.
    if (auto injection = takeInjection()) {
        if (const Fault* fault = std::get_if<Fault>(&*injection))
            reply = applyFault(*fault, request);
        else
            reply = std::get<AdapterReport>(*injection);
    } else {
        reply = answer(request);
    }
    if (recording_) exchanges_.push_back({request, reply});
    return reply;
}

void SimulatedAdapter::setHandler(std::uint8_t command, Handler handler)
{
    handlers_[command] = std::move(handler);
}

void SimulatedAdapter::plugIn()
{
    if (plugged_) return;
    plugged_ = true;
    ++generation_;
    stateBlock_[0] = config_.startState;
}

void SimulatedAdapter::unplug()
{
    plugged_ = false;
}

void SimulatedAdapter::setServo(std::int32_t kind, std::uint64_t seed)
{
    const FactoryImage* factory = factoryImage(kind);
    servo_ = factory ? std::make_unique<SimulatedServo>(*factory, seed) : nullptr;
    lastSeed_ = seed;
}

void SimulatedAdapter::injectFault(Fault fault, std::size_t nth)
{
    inject(nth, fault);
}

void SimulatedAdapter::injectReply(const AdapterReport& reply, std::size_t nth)
{
    inject(nth, reply);
}

// nth is counted from the current received_ and transact() increments it before looking for an
// injection. Example: with received_ = 5 and nth = 2, at = 7, so request 7 gets it. An nth of 0 is
// treated as 1.
void SimulatedAdapter::inject(std::size_t nth, std::variant<Fault, AdapterReport> what)
{
    injections_.push_back({received_ + std::max<std::size_t>(nth, 1), std::move(what)});
}

std::optional<std::variant<Fault, AdapterReport>> SimulatedAdapter::takeInjection()
{
    const auto it = std::find_if(injections_.begin(), injections_.end(),
                                 [this](const Injection& i) { return i.at == received_; });
    if (it == injections_.end()) return std::nullopt;
    auto what = std::move(it->what);
    injections_.erase(it);
    return what;
}

std::optional<AdapterReport> SimulatedAdapter::applyFault(Fault fault, const AdapterReport& request)
{
    switch (fault) {
    case Fault::Refused:
        return refusedReply(request);
    case Fault::ErrorByte: {
        // ErrorByte carries out the request through its normal handler and only then overwrites
        // the status byte.
        AdapterReport reply = answer(request);
        reply[2] = kInjectedError;
        return reply;
    }
    case Fault::NoReply:
        return std::nullopt;
    case Fault::Unplug:
        unplug();
        if (unplugListener_) unplugListener_();
        return std::nullopt;
    }
    return std::nullopt;
}

void SimulatedAdapter::benchStep()
{
    constexpr unsigned kQueriesBeforeNextServo = 3;
    // A servo the tool left as it was (nothing to write) is taken off once the tool lets it be.
    constexpr unsigned kIdleQueriesBeforeLeaving = 3;
    // A written servo leaves on the next version query. A servo that was only read leaves on the
    // fourth query after its last memory access, because each access resets idleQueries_. A servo
    // that was never touched stays. The query that removes it is then answered as having no servo.
    if (servo_ && (servoWritten_ || (servoTouched_ && ++idleQueries_ > kIdleQueriesBeforeLeaving))) {
        servo_.reset();
        queriesWithoutServo_ = 0;
    } else if (!servo_ && moreServos() && ++queriesWithoutServo_ >= kQueriesBeforeNextServo) {
        setServo(config_.servoKind, lastSeed_ + 1);
        servoWritten_ = servoTouched_ = false;
        idleQueries_ = 0;
    }
}

bool SimulatedAdapter::moreServos() const
{
    // Counts the servos attached so far from servoSeed to lastSeed_. Example: servoSeed 10 with
    // benchServos 3 allows seeds 10, 11 and 12, and after 12 the count is 3, which is not below 3.
    return config_.benchServos == 0 || lastSeed_ - config_.servoSeed + 1 < config_.benchServos;
}

AdapterReport SimulatedAdapter::answer(const AdapterReport& request)
{
    const auto it = handlers_.find(request[1]);
    return it == handlers_.end() ? refusedReply(request) : it->second(request);
}

AdapterReport SimulatedAdapter::readState(const AdapterReport& request) const
{
    const std::size_t address = requestAddress(request);
    const std::size_t length = requestLength(request);
    // The address and length must lie inside the 32-byte block. Example: address 30 with length 4
    // ends at 34 and is refused.
    if (length == 0 || address + length > stateBlock_.size()) return refusedReply(request);
    return acceptedReply(request, std::span(stateBlock_).subspan(address, length));
}

AdapterReport SimulatedAdapter::writeState(const AdapterReport& request)
{
    // The handshake's write at 0x0100 makes the adapter ready. Any other 0x90 frame is the mode
    // frame of the firmware update, which the adapter takes without a visible change.
    if (requestAddress(request) == kStateWriteAddress) stateBlock_[0] = kStateReady;
    return acceptedReply(request);
}

AdapterReport SimulatedAdapter::version(const AdapterReport& request) const
{
    // Without a servo the adapter answers with an empty version answer (type 0), which the tool
    // takes as "no servo".
    // A servo whose update was cut short sits in its boot loader and answers the same.
    if (!servo_ || bootLoader_.programMissing()) return acceptedReply(request);
    // Byte 4 picks the variant; a kind without an ordinary answer has its ordinary query refused.
    const auto answer = servo_->versionAnswer(request[4] == kAlternateQuery);
    return answer ? acceptedReply(request, *answer) : refusedReply(request);
}

AdapterReport SimulatedAdapter::readMemory(const AdapterReport& request) const
{
    const std::size_t length = requestLength(request);
    if (!servo_ || !chunkLengthOk(length)) return refusedReply(request);
    const auto bytes = servo_->read(requestAddress(request), length);
    return bytes ? acceptedReply(request, *bytes) : refusedReply(request);
}

AdapterReport SimulatedAdapter::writeMemory(const AdapterReport& request)
{
    const std::size_t length = requestLength(request);
    if (!servo_ || !chunkLengthOk(length)) return refusedReply(request);
    // The write is acknowledged without setting servoWritten_, so on the bench such a servo only
    // leaves by the idle count.
    if (config_.servoIgnoresWrites) return acceptedReply(request);
    const auto payload = std::span(request).subspan(kDataOffset, length);
    if (!servo_->write(requestAddress(request), payload)) return refusedReply(request);
    servoWritten_ = true;
    return acceptedReply(request);
}

AdapterReport SimulatedAdapter::restoreDefaults(const AdapterReport& request)
{
    if (!servo_) return refusedReply(request);
    servo_->restoreFactory();
    const std::uint8_t done[] = {kRestoredReply};
    return acceptedReply(request, done);
}
