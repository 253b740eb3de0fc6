#pragma once

#include "sim/core/device_config.h"
#include "sim/core/virtual_device.h"
#include "sim/program/device_line.h"
#include "sim/program/line_delivery.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte::sim {

struct SimOptions {
    QString device_folder;
    bool in_place = false;
    // No --device was given: the sample device, whose files take the dates of its
    // file-dates.txt.
    bool sample_dates = false;
    int port = 1;
    QString settings_folder; // where dosdevices/comN is made
    bool pace_auto = true;   // follow the line settings the program gives the port
    LineRate fixed_rate;     // used when pace_auto is false (baud 0: unpaced)
    Delivery delivery = {};  // how the PC's receiver hands on the device's bytes
    QString data_file;       // what the device sends in a data communication
    QString save_received;   // where the device keeps what it receives
    std::optional<DeviceMode> execute;
    int execute_delay_ms = 0;
    bool quiet = false;
    // The speed and framing the device is set to: it understands the PC only on a line set the
    // same way (unset: on any line).
    std::optional<DeviceLine> device_line;
    bool modem_lines_down = false; // DTR and RTS dropped, as a device switched off would leave
    QString line_path;             // a real serial port to serve on instead of a pseudo-terminal
    DeviceConfig config;
};

// Reads the command line; on --help or an error fills message and returns nullopt (exit code in
// exit_code: 0 for help).
std::optional<SimOptions> parse_sim_options(const QStringList& arguments, QString& message,
                                            int& exit_code);

// "S1:..%2FX.TXT" (bytes as %XX) into a listed file of that unchecked name; an error text, empty
// when understood.
QString parse_hostile_file(const QString& spec, QList<HostileFile>& files);

// "19200", "9600:8o1", "off", "auto" into options; an error text, empty when understood.
QString parse_pace(const QString& text, SimOptions& options);

// The commands korinte-sim reads on its standard input, one per line.
QString stdin_help();

} // namespace korinte::sim
