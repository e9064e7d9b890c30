/*
 * Implements the fake HID backend over state the test owns. FakeMachine holds the devices,
 * refusals and logged opens, and each successful open creates a FakeNode that its connection reads
 * scripts from and records into. Writes and reads are logged with their order, so tests can check
 * both.
 */
#include "FakeBackend.h"

#include <algorithm>
#include <cstdio>

int FakeConnection::write(const std::uint8_t* data, std::size_t length)
{
    node_->written.emplace_back(data, data + length);
    // Queues the scripted reply after each write, so a following read finds it.
    if (node_->replyToWrite) node_->input.push_back(*node_->replyToWrite);
    return node_->writeResult;
}

int FakeConnection::read(std::uint8_t* data, std::size_t length, int milliseconds)
{
    // Logs the timeout and how many writes came before this read.
    node_->reads.push_back({milliseconds, node_->written.size()});
    // With nothing queued, returns 0 and leaves data untouched.
    if (node_->input.empty()) return 0;
    const FakeNode::Input next = node_->input.front();
    node_->input.pop_front();
    // Copies at most length bytes but returns the scripted result, which may differ from the count
    // copied.
    std::copy_n(next.bytes.begin(), std::min(next.bytes.size(), length), data);
    return next.result;
}

void FakeMachine::event(const char* action, const EnumeratedDevice& device) const
{
    char hidId[32];
    // Writes each id as eight upper-case hex digits after 0003, the form parseHidId accepts;
    // 0x0471 becomes 00000471.
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", unsigned{device.vendorId}, unsigned{device.productId});
    handler(UdevEvent{action, device.path, device.syspath, hidId});
}

std::vector<EnumeratedDevice> FakeBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<EnumeratedDevice> found;
    std::ranges::copy_if(machine_->present, std::back_inserter(found), [&](const EnumeratedDevice& device) {
        return device.vendorId == vendorId && device.productId == productId;
    });
    return found;
}

OpenedNode FakeBackend::open(const std::string& path, int tries)
{
    // Every attempt is logged, refused or not.
    machine_->opens.push_back({path, tries});
    if (const auto refusal = machine_->refusals.find(path); refusal != machine_->refusals.end())
        return {nullptr, refusal->second.failure, refusal->second.reason};
    auto node = std::make_shared<FakeNode>();
    machine_->nodes.push_back(node);
    return {std::make_unique<FakeConnection>(node), CheckOutFailure::None, {}};
}

bool FakeBackend::watch(EventHandler handler)
{
    // With udev off the handler is not stored and the call returns false.
    if (!machine_->udev) return false;
    machine_->handler = std::move(handler);
    return true;
}
