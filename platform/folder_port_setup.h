#pragma once

#include "services/port_setup.h"

#include <QString>

namespace korinte {

// The environment panel's setup as this machine keeps it: COMn's links under
// `<settings folder>/dosdevices/`, the machine's ports from QSerialPortInfo, and the support
// log's switch in `<settings folder>/korinte-support.ini`.
class FolderPortSetup : public PortSetup {
public:
    explicit FolderPortSetup(QString settings_folder);

    QList<SerialPortEntry> machine_ports() const override;
    QString device_path(int port_number) const override;
    QString link_target(int port_number) const override;
    bool assign(int port_number, const QString& target, QString* error) override;
    bool unassign(int port_number, QString* error) override;
    bool wire_log_on() const override;
    void switch_wire_log(bool on) override;

private:
    QString settings_folder_;
};

} // namespace korinte
