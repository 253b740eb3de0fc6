#pragma once

#include "datacomm/wizard_steps.h"
#include "services/panel.h"
#include "settings/paths.h"

#include <QString>

namespace korinte {

class MonitorView;
class PanelView;
class SerialChannel;
class WizardView;

// Guides the user through the device's menus for one data-communication transfer: the steps on
// DISPATCH, the wait for start or cancel, the transfer on MON and its verdict.
class DataWizard {
public:
    // panels: the front end's panels, when it has any (the window's DISPATCH and monitor).
    DataWizard(SerialChannel& channel, MonitorView& monitor, WizardView& view, Paths paths,
               PanelView* panels = nullptr);

    // The bench's two data buttons: the transfer mode for the direction and the connection, and
    // for a receive the kind "receive". Over the cable the transfer is text, over infrared in
    // numbered blocks; false when the user cancelled or the transfer failed.
    bool send_data(const QString& path, bool infrared);
    bool receive_data(const QString& path, bool infrared);

    // The transfer the next run carries out (TransferMode); the caller sets it first.
    void set_transfer_mode(int mode) { transfer_mode_ = mode; }
    int transfer_mode() const { return transfer_mode_; }

    // path: the file to send, or the file to receive into. kind names the device function of
    // step 1. The result of the transfer; false when the user cancelled.
    bool run_data_wizard(const QString& path, const QString& kind);

private:
    bool wait_for_answer();
    void show_panel(Panel panel);
    bool run_transfer(const QString& path);

    SerialChannel& channel_;
    MonitorView& monitor_;
    WizardView& view_;
    PanelView* panels_;
    Paths paths_;
    int transfer_mode_ = kTextSend;
};

} // namespace korinte
