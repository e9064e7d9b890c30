#pragma once

#include "sim/SimulatedAdapter.h"
#include "virtual/ControlCommand.h"
#include "virtual/ReportDescriptor.h"
#include "virtual/UhidDevice.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The simulated adapter served as a kernel HID device: every output report the kernel hands
// over goes to the simulator, and its reply comes back as one input report. Unplugging, in
// person or as an injected fault, removes the kernel device; plugging creates it afresh.
class VirtualAdapter {
public:
    // The servo is of `kind` and `seed` (see SimulatedAdapterConfig); `log`, when given, gets
    // every request and reply in hex and what the adapter did about control lines and odd reports.
    VirtualAdapter(UhidDevice& uhid, ReportLayout layout, std::int32_t kind, std::uint64_t seed, std::ostream* log);

    // Creates the kernel device. False (errno set) when the kernel refused it.
    bool plug();
    void unplug();

    // Takes one event from the kernel and answers it.
    void serveKernelEvent();

    // Carries out one control command. Returns false when the adapter cannot go on.
    bool apply(const ControlCommand& command);

private:
    void answer(const std::vector<std::uint8_t>& request);
    void note(const std::string& text);
    void armCommandFault(std::uint8_t command);

    // A fault waiting for the nth request with one command byte.
    struct CommandFault {
        std::uint8_t command;
        std::size_t remaining;
        Fault fault;
    };

    UhidDevice& uhid_;
    ReportLayout layout_;
    std::int32_t kind_;
    std::uint64_t seed_;
    std::ostream* log_;
    SimulatedAdapter adapter_;
    std::vector<CommandFault> commandFaults_;
};
