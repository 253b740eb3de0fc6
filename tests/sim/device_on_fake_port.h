#pragma once

#include "sim/core/virtual_device.h"
#include "tests/support/virtual_world.h"

#include <cmath>

namespace korinte::testing {

// Runs a virtual device at the far end of a virtual world's fake port: what the PC writes is
// fed to the device, what the device sends is delivered to the port, and the device's wake-ups
// are scheduled in virtual time.
class DeviceOnFakePort {
public:
    DeviceOnFakePort(VirtualWorld& world, sim::VirtualDevice& device)
        : world_(world), device_(device) {
        world_.port.on_write = [this](const QByteArray& bytes) {
            device_.feed(bytes, now_us());
            rearm();
        };
        device_.on_output = [this](const QByteArray& bytes) { world_.port.deliver(bytes); };
        rearm();
    }
    ~DeviceOnFakePort() {
        world_.port.on_write = nullptr;
        if (wake_id_)
            world_.scheduler.cancel(wake_id_);
    }
    DeviceOnFakePort(const DeviceOnFakePort&) = delete;
    DeviceOnFakePort& operator=(const DeviceOnFakePort&) = delete;

    qint64 now_us() const { return world_.scheduler.now_ms() * 1000; }

    // The device's user presses execute, now or at a virtual moment.
    void execute(sim::DeviceMode mode) {
        device_.execute(mode, now_us());
        rearm();
    }
    void execute_at(qint64 at_ms, sim::DeviceMode mode) {
        world_.scheduler.schedule_at(at_ms, [this, mode] { execute(mode); });
    }
    void set_line_rate(sim::LineRate rate) {
        device_.set_line_rate(rate, now_us());
        rearm();
    }

    // Re-plans the device's next wake-up; needed after anything done to the device directly.
    void rearm() {
        if (wake_id_)
            world_.scheduler.cancel(wake_id_);
        wake_id_ = 0;
        const auto at_us = device_.next_wake_us();
        if (!at_us)
            return;
        const auto at_ms = static_cast<qint64>(std::ceil(static_cast<double>(*at_us) / 1000.0));
        wake_id_ = world_.scheduler.schedule_at(at_ms, [this] {
            wake_id_ = 0;
            device_.tick(now_us());
            rearm();
        });
    }

private:
    VirtualWorld& world_;
    sim::VirtualDevice& device_;
    int wake_id_ = 0;
};

} // namespace korinte::testing
