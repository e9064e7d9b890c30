/*
 * Traces adapter traffic by wrapping the HID layer. TracedController wraps each device its inner
 * controller checks out in a TracedDevice, and each TracedDevice writes its reads and writes to
 * the shared ReportTrace. The trace is held by reference, so it must outlive every controller and
 * device built on it.
 */
#include "link/ReportTrace.h"

#include <chrono>

ReportTrace::ReportTrace(const QString& path) : file_(path)
{
    file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void ReportTrace::record(const char* direction, const AdapterReport& report)
{
    // If the file failed to open, lines are silently dropped; the device calls themselves still go
    // through.
    if (!file_.isOpen()) return;
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    const QByteArray bytes(reinterpret_cast<const char*>(report.data()), static_cast<qsizetype>(report.size()));
    file_.write(QByteArray::number(static_cast<qint64>(micros)) + ' ' + direction + ' ' + bytes.toHex() + '\n');
    // Flushed line by line: a trace is most wanted when the run ends badly.
    file_.flush();
}

TracedDevice::TracedDevice(std::unique_ptr<HidDevice> device, ReportTrace& trace)
    : ForwardingHidDevice(std::move(device)), trace_(trace)
{
}

bool TracedDevice::WriteFile(const AdapterReport& report)
{
    const bool written = ForwardingHidDevice::WriteFile(report);
    // Only successful transfers are recorded: a failed write or a timed-out read leaves no line.
    if (written) trace_.record("out", report);
    return written;
}

bool TracedDevice::ReadFile(AdapterReport& report, std::chrono::milliseconds timeout)
{
    const bool read = ForwardingHidDevice::ReadFile(report, timeout);
    if (read) trace_.record("in", report);
    return read;
}

TracedController::TracedController(std::unique_ptr<HidController> controller, ReportTrace& trace)
    : controller_(std::move(controller)), trace_(trace)
{
    // The inner controller's device events are re-emitted as this controller's own signals, so
    // listeners connect only to the wrapper.
    connect(controller_.get(), &HidController::arrival, this, &HidController::arrival);
    connect(controller_.get(), &HidController::deviceUnplug, this, &HidController::deviceUnplug);
}

std::unique_ptr<HidDevice> TracedController::CheckOutByID(std::uint16_t vendorId, std::uint16_t productId)
{
    auto device = controller_->CheckOutByID(vendorId, productId);
    // On failure nothing is wrapped, and the forwarding accessors still report why the checkout
    // failed.
    if (!device) return nullptr;
    return std::make_unique<TracedDevice>(std::move(device), trace_);
}
