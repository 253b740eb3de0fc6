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
QString stable_device_name(const SerialPortEntry& entry);

// The machine's serial ports (QSerialPortInfo), each with its by-id name when one leads to it.
QList<SerialPortEntry> system_serial_ports();

} // namespace korinte
