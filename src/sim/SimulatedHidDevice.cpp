/*
 * Wraps the shared adapter as a HID handle: each write runs one transaction and stores its reply,
 * and the next read hands that reply over once. The generation captured at construction ties the
 * handle to a single plug-in.
 */
#include "sim/SimulatedHidDevice.h"

SimulatedHidDevice::SimulatedHidDevice(std::shared_ptr<SimulatedAdapter> adapter, std::shared_ptr<const void> checkout)
    : adapter_(std::move(adapter)), checkout_(std::move(checkout)), generation_(adapter_->generation())
{
}

bool SimulatedHidDevice::alive() const
{
    return adapter_->plugged() && adapter_->generation() == generation_;
}

bool SimulatedHidDevice::WriteFile(const AdapterReport& report)
{
    if (!alive()) return false;
    pending_ = adapter_->transact(report);
    return alive();
}

bool SimulatedHidDevice::ReadFile(AdapterReport& report, std::chrono::milliseconds /*timeout*/)
{
    if (!alive() || !pending_) return false;
    report = *pending_;
    pending_.reset();
    return true;
}

std::string SimulatedHidDevice::GetProductName() const
{
    return adapter_->productName();
}
