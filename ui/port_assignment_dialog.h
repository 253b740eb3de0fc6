#pragma once

#include "services/port_setup.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTreeWidget>

namespace korinte {

// The environment panel's dialog that assigns a COM port to one of the machine's serial ports:
// it lists them (by-id name, device file, description, maker, serial number) and points the
// chosen COMn's dosdevices link at the by-id name where there is one (it survives replugging),
// else at the device file; or removes the link. Nothing is opened.
class PortAssignmentDialog : public QDialog {
    Q_OBJECT
public:
    PortAssignmentDialog(int port_number, PortSetup& setup, QList<SerialPortEntry> ports,
                         QWidget* parent);

    QComboBox* cmb_com() const { return cmb_com_; }
    QTreeWidget* lst_ports() const { return lst_ports_; }
    QPushButton* cmd_assign() const { return cmd_assign_; }
    QPushButton* cmd_remove() const { return cmd_remove_; }
    QLabel* lbl_current() const { return lbl_current_; }
    QPushButton* cmd_close() const { return cmd_close_; }

signals:
    // A link was written or removed.
    void assignment_changed(int port_number);

private:
    void assign();
    void remove();
    void show_current(const QString& problem = {});
    int port_number() const { return cmb_com_->currentIndex() + 1; }

    PortSetup& setup_;
    QList<SerialPortEntry> ports_;
    QComboBox* cmb_com_;
    QTreeWidget* lst_ports_;
    QPushButton* cmd_assign_;
    QPushButton* cmd_remove_;
    QPushButton* cmd_close_;
    QLabel* lbl_current_;
};

// What COMn opens, in one line: "COM2 → /dev/serial/by-id/…", or the default device without a
// link.
QString com_port_destination_text(int port_number, const PortSetup& setup);

} // namespace korinte
