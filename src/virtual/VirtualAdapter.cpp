/*
 * Bridges the simulated adapter to a uhid device. Plug and unplug create and remove the kernel HID
 * device, and each output report from the kernel runs one simulated transaction whose reply goes
 * back as an input report. Control commands switch the servo, its kind and pending faults. Faults
 * tied to a command byte are counted here per request and handed to the adapter when their count
 * runs out. An optional stream logs requests, replies and notes.
 */
#include "virtual/VirtualAdapter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

SimulatedAdapterConfig adapterConfig(std::int32_t kind, std::uint64_t seed)
{
    SimulatedAdapterConfig config;
    config.servoKind = kind;
    config.servoSeed = seed;
    return config;
}

std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char byte[4];
    for (std::uint8_t b : bytes) {
        // Spaces go only between bytes, so {0x01, 0xAB} gives "01 AB"; the 4-char buffer fits a
        // space, two digits and the terminator.
        std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
        text += byte;
    }
    return text;
}

}  // namespace

VirtualAdapter::VirtualAdapter(UhidDevice& uhid, ReportLayout layout, std::int32_t kind, std::uint64_t seed,
                               std::ostream* log)
    : uhid_(uhid), layout_(layout), kind_(kind), seed_(seed), log_(log), adapter_(adapterConfig(kind, seed))
{
    // An injected unplug takes the adapter off the bus as the request arrives.
    adapter_.setUnplugListener([this] { uhid_.destroy(); });
}

bool VirtualAdapter::plug()
{
    adapter_.plugIn();
    // The simulation is plugged in before the kernel device is created, so the first request
    // already finds the adapter present.
    return uhid_.create({adapter_.productName(), kAdapterVendorId, kAdapterProductId, reportDescriptor(layout_)});
}

void VirtualAdapter::unplug()
{
    adapter_.unplug();
    uhid_.destroy();
}

void VirtualAdapter::serveKernelEvent()
{
    if (const auto request = uhid_.takeOutputReport()) answer(*request);
}

void VirtualAdapter::answer(const std::vector<std::uint8_t>& request)
{
    if (log_) *log_ << "> " << hex(request) << '\n';
    // The adapter's endpoint takes 64-byte reports only; anything else goes unanswered, as on
    // the real device.
    if (request.size() != kReportSize) {
        note("ignored: a " + std::to_string(request.size()) + "-byte report");
        return;
    }
    AdapterReport report{};
    std::ranges::copy(request, report.begin());
    // Armed before transact, so a command fault whose count reaches zero applies to this very
    // request.
    armCommandFault(report[1]);
    const auto reply = adapter_.transact(report);
    if (!reply) {
        note("no reply");
        return;
    }
    const std::vector<std::uint8_t> bytes(reply->begin(), reply->end());
    if (log_) *log_ << "< " << hex(bytes) << '\n';
    if (!uhid_.sendInput(bytes)) note(std::string("the reply was not taken: ") + std::strerror(errno));
}

bool VirtualAdapter::apply(const ControlCommand& command)
{
    using Action = ControlCommand::Action;
    switch (command.action) {
    case Action::Plug:
        if (!plug()) {
            note(std::string("cannot create the HID device: ") + std::strerror(errno));
            return false;
        }
        break;
    case Action::Unplug:
        unplug();
        break;
    case Action::ServoOn:
        // Uses the current kind_ and seed_, so a kind line given while the servo was off takes
        // effect here.
        adapter_.setServo(kind_, seed_);
        break;
    case Action::ServoOff:
        adapter_.setServo(0);
        break;
    case Action::Kind:
        kind_ = command.kind;
        // With no servo on, only kind_ changes until the next servo on.
        if (adapter_.servoKind() != 0) adapter_.setServo(kind_, seed_);
        break;
    case Action::InjectFault:
        // With a command byte the count is kept here, otherwise the adapter counts every request
        // itself.
        if (command.command)
            commandFaults_.push_back({*command.command, command.nth, command.fault});
        else
            adapter_.injectFault(command.fault, command.nth);
        break;
    case Action::Quit:
        // false tells the caller to stop, as a failed plug does.
        return false;
    }
    return true;
}

void VirtualAdapter::armCommandFault(std::uint8_t command)
{
    for (CommandFault& pending : commandFaults_)
        if (pending.command == command && --pending.remaining == 0) adapter_.injectFault(pending.fault);
    // Spent entries are removed after the loop, so the counting above walks an unchanged list.
    std::erase_if(commandFaults_, [](const CommandFault& pending) { return pending.remaining == 0; });
}

void VirtualAdapter::note(const std::string& text)
{
    if (log_) *log_ << "# " << text << '\n';
}
