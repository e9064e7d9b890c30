/*
 * Talks to the Linux uhid interface by writing and reading whole uhid_event structures on
 * /dev/uhid. create sends one UHID_CREATE2 carrying the identity and report descriptor, and
 * destroy sends UHID_DESTROY. sendInput wraps a report in UHID_INPUT2, and takeOutputReport reads
 * one event and returns the bytes of output reports only. created_ keeps a create or destroy from
 * being sent twice in a row.
 */
#include "virtual/UhidDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <unistd.h>

// O_CLOEXEC keeps the descriptor from passing to programs started through exec.
UhidDevice::UhidDevice() : fd_(open("/dev/uhid", O_RDWR | O_CLOEXEC)) {}

UhidDevice::~UhidDevice()
{
    // When the open failed there is nothing to destroy or close.
    if (fd_ < 0) return;
    destroy();
    close(fd_);
}

bool UhidDevice::create(const UhidIdentity& identity)
{
    // A create while already created returns true without sending anything.
    if (created_) return true;
    uhid_event event{};
    event.type = UHID_CREATE2;
    auto& request = event.u.create2;
    // Copying at most size - 1 bytes into the zeroed event keeps the name terminated; longer names
    // are cut.
    std::strncpy(reinterpret_cast<char*>(request.name), identity.name.c_str(), sizeof(request.name) - 1);
    std::strncpy(reinterpret_cast<char*>(request.phys), "servo-virtual-adapter", sizeof(request.phys) - 1);
    // A descriptor larger than the kernel's rd_data buffer is refused with EINVAL rather than cut
    // short.
    if (identity.descriptor.size() > sizeof(request.rd_data)) {
        errno = EINVAL;
        return false;
    }
    request.rd_size = static_cast<__u16>(identity.descriptor.size());
    std::ranges::copy(identity.descriptor, request.rd_data);
    request.bus = BUS_USB;
    request.vendor = identity.vendorId;
    request.product = identity.productId;
    created_ = send(&event, sizeof(event));
    return created_;
}

bool UhidDevice::destroy()
{
    if (!created_) return true;
    uhid_event event{};
    event.type = UHID_DESTROY;
    // created_ stays true when the write fails, so a later destroy sends again.
    created_ = !send(&event, sizeof(event));
    return !created_;
}

bool UhidDevice::sendInput(const std::vector<std::uint8_t>& report)
{
    uhid_event event{};
    event.type = UHID_INPUT2;
    if (report.size() > sizeof(event.u.input2.data)) {
        errno = EINVAL;
        return false;
    }
    event.u.input2.size = static_cast<__u16>(report.size());
    std::ranges::copy(report, event.u.input2.data);
    return send(&event, sizeof(event));
}

std::optional<std::vector<std::uint8_t>> UhidDevice::takeOutputReport()
{
    uhid_event event{};
    // A read error or end of file gives none, with errno left from read.
    if (read(fd_, &event, sizeof(event)) <= 0) return std::nullopt;
    switch (event.type) {
    case UHID_OUTPUT: {
        const auto& output = event.u.output;
        // Clamped to the data buffer, so a size field past it cannot read beyond the event.
        const std::size_t size = std::min<std::size_t>(output.size, sizeof(output.data));
        return std::vector<std::uint8_t>(output.data, output.data + size);
    }
    case UHID_GET_REPORT: {
        // The adapter has no feature reports; a prompt refusal spares the caller the kernel's wait.
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = event.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        send(&reply, sizeof(reply));
        return std::nullopt;
    }
    // Set-report requests are refused with EIO the same way.
    case UHID_SET_REPORT: {
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = event.u.set_report.id;
        reply.u.set_report_reply.err = EIO;
        send(&reply, sizeof(reply));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool UhidDevice::send(const void* event, std::size_t size)
{
    // A short write counts as failure.
    return write(fd_, event, size) == static_cast<ssize_t>(size);
}
