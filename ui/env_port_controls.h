#pragma once

#include "services/port_setup.h"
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
    EnvPortControls(EnvPanel& panel, PortSetup& setup, QWidget* dialog_parent);

    // Where the dialog's list of the machine's ports comes from (tests give a fixed list).
    void set_port_lister(std::function<QList<SerialPortEntry>()> lister);
    // The open ports dialog, or null.
    PortAssignmentDialog* dialog() const { return dialog_; }
    // Which device each COM port opens.
    const PortSetup& setup() const { return setup_; }

    void show_destination();
    void open_dialog();

private:
    EnvPanel& panel_;
    PortSetup& setup_;
    QWidget* dialog_parent_;
    std::function<QList<SerialPortEntry>()> lister_;
    QPointer<PortAssignmentDialog> dialog_;
};

} // namespace korinte
