/*
 * Ties the settings, the serial channel and the device operations into one connection and builds
 * the wizard, runner and macros over them when views are attached. The channel lives as long as
 * the session, while the objects above it are replaced on each attach. These hold references to
 * one another, so the order in which they are built and dropped matters.
 */
#include "session/session.h"

#include "backup/backup_macros.h"

#include "datacomm/data_wizard.h"
#include "pclink/bench_view.h"
#include "pclink/pclink_device.h"
#include "runner/command_runner.h"
#include "settings/port_probe.h"

#include <QFile>

namespace korinte {

// Members initialise in declaration order, so channel_ and unwatched_ have to stay declared ahead
// of device_, which make_device builds from both. Starting with unwatched_ gives device() a valid
// object before anything is attached.
Session::Session(const SessionServices& services, LinkView& link_view, FailureReports& reports,
                 SettingsAccess access)
    : services_(services), access_(access),
      paths_(make_paths(services.settings_folder, services.working_folder)),
      channel_(LinkContext{services.port, services.pump, services.clock, services.tim_out, flags_,
                           settings_, link_view, reports}),
      device_(make_device(unwatched_, nullptr)) {}

// The runner goes before the wizard it refers to, and the timer is stopped while the channel that
// was given it still exists.
Session::~Session() {
    runner_.reset();
    wizard_.reset();
    services_.tim_out.stop();
}

std::optional<SettingsFileError> Session::load_settings() {
    const bool exists = QFile::exists(paths_.settings_path);
    if (!exists && access_ == SettingsAccess::ReadOnly) {
        use_default_settings(settings_);
        return std::nullopt;
    }
    // The qualified name is needed, since the member function hides the free one of the same name.
    return korinte::load_settings(settings_, paths_.settings_path, exists);
}

std::optional<SettingsFileError> Session::save_settings() {
    if (access_ == SettingsAccess::ReadOnly)
        return std::nullopt;
    return korinte::save_settings(settings_, paths_.settings_path);
}

ResponseFileRead Session::read_response_file() const {
    return korinte::read_response_file(paths_.response_path);
}

void Session::run_port_test(const std::function<void(const QString&)>& add_line) {
    PortProbeHooks hooks;
    hooks.wait_seconds = [this](double seconds) { channel_.wait_seconds(seconds); };
    hooks.add_line = add_line;
    hooks.show_error = [this](const QString& text) { services_.dialogs.message(text); };
    korinte::run_port_probe(services_.port, hooks);
}

void Session::attach_views(BenchView& bench, WizardView& wizard_view, MonitorView& monitor,
                           BackupView* backup_view) {
    // attach_wizard comes first because it drops the old runner, which refers to the device that
    // attach_device then destroys. The new runner is made after both, from the fresh wizard and
    // device.
    attach_wizard(wizard_view, monitor, &bench);
    attach_device(monitor, &bench);
    runner_ = std::make_unique<CommandRunner>(channel_, *device_, bench, monitor, services_.dialogs,
                                              paths_, settings_, *wizard_);
    if (backup_view != nullptr) {
        backup_macros_ = std::make_unique<BackupMacros>(channel_, *device_, bench, monitor,
                                                        services_.dialogs, *backup_view, paths_);
        runner_->set_macro_commands(backup_macros_.get());
    }
}

void Session::attach_wizard(WizardView& wizard_view, MonitorView& monitor, PanelView* panels) {
    detach_views();
    wizard_ = std::make_unique<DataWizard>(channel_, monitor, wizard_view, paths_, panels);
}

// The runner goes first, as it points to the macros and the wizard. device_ stays and keeps
// reporting to the views it was last given.
void Session::detach_views() {
    runner_.reset();
    backup_macros_.reset();
    wizard_.reset();
}

DeviceOperations& Session::device() {
    return *device_;
}

void Session::attach_device(MonitorView& progress, PcLinkView* shown) {
    device_ = make_device(progress, shown);
}

std::unique_ptr<DeviceOperations> Session::make_device(MonitorView& progress, PcLinkView* shown) {
    return std::make_unique<PcLinkDevice>(channel_, progress, shown);
}

void Session::answer_wizard(int answer) {
    // The answer is stored before the wake, so a wait that re-checks it sees the new value.
    wizard_answer_ = answer;
    services_.pump.wake();
}

void Session::request_cancel() {
    channel_.request_cancel();
}

void Session::abandon() {
    channel_.request_cancel();
    // 2 is the wizard's cancel, and answering also wakes the pump, which request_cancel here does
    // not do itself.
    answer_wizard(2);
}

} // namespace korinte
