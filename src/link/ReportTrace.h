#pragma once

#include "link/ForwardingHidDevice.h"
#include "link/HidController.h"

#include <QFile>
#include <memory>

// A trace of every report to and from the adapter, one line each: the monotonic clock in
// microseconds, the direction ("out" to the adapter, "in" from it) and the 64 bytes in hex.
class ReportTrace {
public:
    // Opens `path` for writing, replacing what was there; ok() tells whether that worked.
    explicit ReportTrace(const QString& path);

    bool ok() const { return file_.isOpen(); }
    QString errorString() const { return file_.errorString(); }

    void record(const char* direction, const AdapterReport& report);

private:
    QFile file_;
};

// A checked-out device whose reports go to the trace as well.
class TracedDevice final : public ForwardingHidDevice {
public:
    TracedDevice(std::unique_ptr<HidDevice> device, ReportTrace& trace);

    bool WriteFile(const AdapterReport& report) override;
    bool ReadFile(AdapterReport& report, std::chrono::milliseconds timeout) override;

private:
    ReportTrace& trace_;
};

// A controller whose checked-out devices are traced; everything else is the wrapped controller's.
class TracedController final : public HidController {
    Q_OBJECT
public:
    TracedController(std::unique_ptr<HidController> controller, ReportTrace& trace);

    void start() override { controller_->start(); }
    std::unique_ptr<HidDevice> CheckOutByID(std::uint16_t vendorId, std::uint16_t productId) override;
    CheckOutFailure lastCheckOutFailure() const override { return controller_->lastCheckOutFailure(); }
    std::string lastCheckOutReason() const override { return controller_->lastCheckOutReason(); }

private:
    std::unique_ptr<HidController> controller_;
    ReportTrace& trace_;
};
