/*
 * Answers the environment panel by passing the stored settings folder on to the port and log
 * functions and caching no result, so a query after assign or unassign looks the link up again.
 */
#include "platform/folder_port_setup.h"

#include "platform/port_names.h"
#include "platform/serial_port_list.h"
#include "platform/support_log.h"

namespace korinte {

FolderPortSetup::FolderPortSetup(QString settings_folder)
    : settings_folder_(std::move(settings_folder)) {}

QList<SerialPortEntry> FolderPortSetup::machine_ports() const {
    return system_serial_ports();
}

QString FolderPortSetup::device_path(int port_number) const {
    return serial_device_path(port_number, settings_folder_);
}

QString FolderPortSetup::link_target(int port_number) const {
    return com_port_link_target(port_number, settings_folder_);
}

bool FolderPortSetup::assign(int port_number, const QString& target, QString* error) {
    return assign_com_port(port_number, settings_folder_, target, error);
}

bool FolderPortSetup::unassign(int port_number, QString* error) {
    return unassign_com_port(port_number, settings_folder_, error);
}

bool FolderPortSetup::wire_log_on() const {
    return SupportLog::stored_switch(settings_folder_);
}

// The stored switch is what wire_log_on reads back, while the second call acts on the running log;
// without both, the panel and the log could disagree.
void FolderPortSetup::switch_wire_log(bool on) {
    SupportLog::store_switch(settings_folder_, on);
    SupportLog::set_wire_logging(on);
}

} // namespace korinte
