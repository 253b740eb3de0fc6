/*
 * Connects the environment panel's port controls to PortSetup: changes of the selected port or its
 * assignment rewrite the destination line, and the log switch goes straight to the setup.
 */
#include "ui/env_port_controls.h"

#include <QSignalBlocker>

namespace korinte {

// The panel is the QObject parent and deletes this object; setup is held by reference and must
// outlive it.
EnvPortControls::EnvPortControls(EnvPanel& panel, PortSetup& setup, QWidget* dialog_parent)
    : QObject(&panel), panel_(panel), setup_(setup), dialog_parent_(dialog_parent),
      lister_([&setup] { return setup.machine_ports(); }) {
    {
        // Blocked so that showing the stored state does not look like a user's toggle to slots
        // already connected.
        const QSignalBlocker quiet(panel_.chk_wire_log());
        panel_.chk_wire_log()->setChecked(setup_.wire_log_on());
    }
    connect(panel_.chk_wire_log(), &QCheckBox::toggled, this,
            [this](bool on) { setup_.switch_wire_log(on); });
    connect(panel_.cmb_port(), &QComboBox::currentIndexChanged, this,
            &EnvPortControls::show_destination);
    connect(&panel_, &EnvPanel::cmd_ports_clicked, this, &EnvPortControls::open_dialog);
    show_destination();
}

void EnvPortControls::set_port_lister(std::function<QList<SerialPortEntry>()> lister) {
    lister_ = std::move(lister);
}

void EnvPortControls::show_destination() {
    // List index 0 is COM1; with nothing selected the index is -1 and the line is emptied.
    const int index = panel_.cmb_port()->currentIndex();
    panel_.lbl_port_device()->setText(index >= 0 ? com_port_destination_text(index + 1, setup_)
                                                 : QString());
}

void EnvPortControls::open_dialog() {
    // WA_DeleteOnClose deletes a closed dialog and QPointer then turns null, so the next call
    // builds a new one.
    if (dialog_ != nullptr) {
        dialog_->raise();
        return;
    }
    const int index = std::max(0, panel_.cmb_port()->currentIndex());
    dialog_ = new PortAssignmentDialog(index + 1, setup_, lister_(), dialog_parent_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &PortAssignmentDialog::assignment_changed, this,
            &EnvPortControls::show_destination);
    dialog_->open();
}

} // namespace korinte
