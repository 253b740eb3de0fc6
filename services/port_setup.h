#pragma once

#include <QList>
#include <QString>

namespace korinte {

// One serial port of the machine, as the ports dialog lists it.
struct SerialPortEntry {
    QString by_id;         // its /dev/serial/by-id/ name, which survives replugging ("" if none)
    QString path;          // the device file, e.g. /dev/ttyUSB0
    QString description;   // what the driver or the adapter calls itself
    QString manufacturer;  // the adapter's maker, as it reports itself
    QString serial_number; // the adapter's serial number
};

// The name a COM link should point at: the by-id name where there is one, else the path.
inline QString stable_device_name(const SerialPortEntry& entry) {
    return entry.by_id.isEmpty() ? entry.path : entry.by_id;
}

// What the environment panel sets up beside KORINTE2.INI, in the settings folder the program
// runs with: which device each COMn opens (its link, or the default device without one) and the
// support log's switch.
class PortSetup {
public:
    virtual ~PortSetup() = default;

    // The machine's serial ports, each with its by-id name when one leads to it.
    virtual QList<SerialPortEntry> machine_ports() const = 0;

    // The device file COMn opens, and what COMn's own link names ("" without a link).
    virtual QString device_path(int port_number) const = 0;
    virtual QString link_target(int port_number) const = 0;

    // Points COMn's link at target (replacing an earlier link), or removes it. False with the
    // cause in *error when the link cannot be written or removed.
    virtual bool assign(int port_number, const QString& target, QString* error) = 0;
    virtual bool unassign(int port_number, QString* error) = 0;

    // The support log's switch as stored, and turning it on or off (stored, and in effect at
    // once).
    virtual bool wire_log_on() const = 0;
    virtual void switch_wire_log(bool on) = 0;
};

} // namespace korinte
