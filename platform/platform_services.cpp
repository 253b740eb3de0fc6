/*
 * Builds one program's services and bundles them into a set, with either the wire-logged port or a
 * caller's port for the link.
 */
#include "platform/platform_services.h"

namespace korinte {

// Members are built in the header's order, so pump must stay declared before serial_port, and
// serial_port before wire_port.
PlatformServices::PlatformServices(const QString& settings_folder_path,
                                   const QString& working_folder_path)
    : serial_port(pump, settings_folder_path), wire_port(serial_port),
      port_setup(settings_folder_path), settings_folder(settings_folder_path),
      working_folder(working_folder_path) {}

ServiceSet PlatformServices::services() {
    return services_over(wire_port);
}

ServiceSet PlatformServices::services_over(SerialPort& port) {
    return ServiceSet{port, pump, clock, tim_out, settings_folder, working_folder};
}

} // namespace korinte
