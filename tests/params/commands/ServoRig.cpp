/*
 * Builds a test rig around a simulated adapter. The constructor wires the recording sleeper and a
 * simulated HID device into the session, marks the adapter ready and runs the poll's timer until a
 * servo is found, then wipes what that start-up recorded. The query helpers read the adapter's
 * recorded exchanges, so they see only traffic since the last clearRecords().
 */
#include "ServoRig.h"

#include "sim/SimulatedHidDevice.h"

void RecordingSleeper::Sleep(std::chrono::milliseconds duration)
{
    // Stores how many exchanges the adapter had recorded when the pause began, or 0 while no
    // adapter is attached, so a test can place each pause between specific requests.
    pauses.push_back({duration, adapter ? adapter->exchanges().size() : 0});
}

ServoRig::ServoRig(std::int32_t kind) : ServoRig(SimulatedAdapterConfig{.servoKind = kind}) {}

ServoRig::ServoRig(const SimulatedAdapterConfig& config) : adapter(std::make_shared<SimulatedAdapter>(config))
{
    // Set right after the adapter exists so that every pause, including those during the detection
    // poll below, can count exchanges.
    sleeper.adapter = adapter.get();
    session.channel.AdapterDevice = std::make_unique<SimulatedHidDevice>(adapter, std::make_shared<int>(0));
    session.state.AdapterReady = true;
    // A kind-438 servo answers only the alternate query, which the poll sends every other time.
    for (int i = 0; i < 2 && !session.state.ServoPresent; ++i) poll.tmr1Timer();
    // Drops the detection traffic, pauses and log lines so each test starts from empty records.
    clearRecords();
}

void ServoRig::clearRecords()
{
    adapter->clearExchanges();
    sleeper.pauses.clear();
    session.cxm1.clear();
}

std::vector<Request> ServoRig::requests() const
{
    std::vector<Request> out;
    for (const RecordedExchange& e : adapter->exchanges())
        out.push_back({e.request[1], static_cast<std::uint16_t>(e.request[2] << 8 | e.request[3]), e.request[4]});
    return out;
}

std::vector<std::uint8_t> ServoRig::frame(std::size_t n) const
{
    const AdapterReport& r = adapter->exchanges().at(n).request;
    const bool write = r[1] == cmdWriteMemory;
    // A memory write carries r[4] payload bytes after the five header bytes; any other command
    // yields only the header. at() throws once n is past the recorded exchanges.
    return {r.begin(), r.begin() + 5 + (write ? r[4] : 0)};
}

std::vector<std::uint8_t> ServoRig::servoBytes(std::uint16_t address, std::size_t length) const
{
    // value() throws when the read fails, so a failed read fails the calling test.
    return adapter->servo()->read(address, length).value();
}
