#pragma once

#include "link/HidDevice.h"
#include "link/Sleeper.h"

#include <chrono>
#include <cstdint>
#include <memory>

// Command bytes of the adapter's report format.
constexpr std::uint8_t cmdVersion = 0x8A;
constexpr std::uint8_t cmdReadMemory = 0xCD;
constexpr std::uint8_t cmdWriteMemory = 0xCB;
constexpr std::uint8_t cmdRestoreDefaults = 0x5A;
constexpr std::uint8_t cmdAdapterRead = 0x91;
constexpr std::uint8_t cmdAdapterWrite = 0x90;

// The adapter's 32-byte state block: its first byte tells whether it relays parameter
// transactions; the handshake writes the block back at this address to initialise it.
constexpr std::uint16_t kStateBlockLength = 32;
constexpr std::uint16_t kStateWriteAddress = 0x0100;
constexpr std::uint8_t kStateUninitialised = 0x00;
constexpr std::uint8_t kStateReady = 0x01;

constexpr std::uint8_t kReportId = 0x04;
constexpr std::size_t kChunkMax = 59;
constexpr std::chrono::milliseconds kReplyTimeout{1000};

// The checked-out adapter with the shared output and input report buffers. Every transaction
// builds its request in TxReport (bytes it does not set keep what the previous one left) and
// receives the reply into RxReport.
class AdapterChannel {
public:
    explicit AdapterChannel(Sleeper& sleeper) : sleeper_(sleeper) {}

    std::unique_ptr<HidDevice> AdapterDevice;
    AdapterReport TxReport{};
    AdapterReport RxReport{};

    // Chunked memory transactions. True when every chunk was exchanged and accepted.
    bool ReadServoData(std::uint8_t command, std::uint16_t address, std::uint8_t* buffer, std::uint16_t length);
    bool WriteServoData(std::uint8_t command, std::uint16_t address, const std::uint8_t* data, std::uint16_t length);

    // Bytes of the last memory transaction whose chunks the adapter accepted. After a failed write
    // the servo may already hold these: chunks the adapter accepted stay written.
    std::uint16_t acceptedLength() const { return accepted_; }

    // One write of `request` to the adapter. False when no adapter is held or the write fails.
    bool writeReport(const AdapterReport& request);
    // One read into `reply`, waiting at most `timeout`. False when no adapter is held or nothing came.
    bool readReport(AdapterReport& reply, std::chrono::milliseconds timeout = kReplyTimeout);

    Sleeper& sleeper() { return sleeper_; }

private:
    Sleeper& sleeper_;
    std::uint16_t accepted_ = 0;
};
