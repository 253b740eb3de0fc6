#pragma once

#include <QList>
#include <QString>

namespace korinte::cli {

// What COMn opens: the dosdevices link (when there is one) and the device behind it.
struct ComPortEntry {
    int number = 0;
    QString link;        // the link's path when it exists, else empty
    QString link_target; // what the link names, as written
    QString device;      // the device file the program opens
    bool exists = false; // whether that device file exists
};

// A serial port of the machine.
struct MachinePort {
    QString path;
    QString by_id; // its /dev/serial/by-id name, if one points at it
    QString description;
    QString manufacturer;
    QString serial_number;
};

QList<ComPortEntry> com_port_entries(const QString& settings_folder);
QList<MachinePort> machine_ports(const QString& by_id_folder = QStringLiteral("/dev/serial/by-id"));

// The text and JSON forms of the ports command's result.
QString ports_text(const QList<ComPortEntry>& coms, const QList<MachinePort>& machine);
QByteArray ports_json(const QList<ComPortEntry>& coms, const QList<MachinePort>& machine);

// Points COMn's dosdevices link at target, replacing an earlier link. The target must be a
// character device; a relative one is taken from the current folder. It is stored absolute but
// not resolved, so a /dev/serial/by-id name still finds the adapter after it moves to another
// ttyUSB number. Empty on success, else the reason; on failure nothing has changed.
QString assign_com_port(const QString& settings_folder, int number, const QString& target);

} // namespace korinte::cli
