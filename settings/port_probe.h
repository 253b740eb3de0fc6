#pragma once

#include "services/serial_port.h"

#include <QString>
#include <functional>

namespace korinte {

// What the environment panel's port test found on one port.
enum class PortProbeOutcome { Unusable, Modem, Free };

// The result line the panel lists for port n.
QString port_probe_line(int port_number, PortProbeOutcome outcome);

struct PortProbeHooks {
    // Waits the given seconds while the window keeps processing events.
    std::function<void(double)> wait_seconds;
    std::function<void(const QString&)> add_line;
    // A failure other than a missing or busy port; the test goes on.
    std::function<void(const QString&)> show_error;
};

inline constexpr int kFirstTestedPort = 1;
inline constexpr int kLastTestedPort = 6;

// Probes COM1 to COM6 for a modem ("ATV1" answered with "OK" within a second) or a free port.
// Leaves the port closed.
void run_port_probe(SerialPort& port, const PortProbeHooks& hooks);

} // namespace korinte
