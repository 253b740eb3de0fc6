#pragma once

#include "platform/serial_port_list.h"
#include "ui/env_panel.h"
#include "ui/port_assignment_dialog.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace korinte {

// Drives the controls added to the environment panel's free space: the line that says what the
// selected COM port opens, the ports dialog behind the button beside the port list, and the
// support log's switch (kept apart from KORINTE2.INI).
class EnvPortControls : public QObject {
    Q_OBJECT
public:
    EnvPortControls(EnvPanel& panel, QString settings_folder, QWidget* dialog_parent);

    // Where the dialog's list of the machine's ports comes from (tests give a fixed list).
    void set_port_lister(std::function<QList<SerialPortEntry>()> lister);
    // The open ports dialog, or null.
    PortAssignmentDialog* dialog() const { return dialog_; }
    // The folder whose dosdevices links name the COM ports' devices.
    const QString& settings_folder() const { return settings_folder_; }

    void show_destination();
    void open_dialog();

private:
    EnvPanel& panel_;
    QString settings_folder_;
    QWidget* dialog_parent_;
    std::function<QList<SerialPortEntry>()> lister_ = system_serial_ports;
    QPointer<PortAssignmentDialog> dialog_;
};

} // namespace korinte
