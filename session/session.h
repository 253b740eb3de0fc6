#pragma once

#include "link/link_flags.h"
#include "link/link_view.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "services/clock.h"
#include "services/dialogs.h"
#include "services/event_pump.h"
#include "services/one_shot_timer.h"
#include "services/serial_port.h"
#include "session/response_file.h"
#include "session/session_services.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korinte {

class BackupMacros;
class BackupView;
class PanelView;
class BenchView;
class CommandRunner;
class DataWizard;
class DeviceOperations;
class PcLinkView;
class WizardView;

// How a front end treats the settings file: the window creates it when it is missing and
// writes it back on save; a script's run only reads it.
enum class SettingsAccess { ReadWrite, ReadOnly };

// Everything one connection to the device needs apart from the widgets: the settings and the
// two folders, the link flags, the serial channel, and, once views are attached, the command
// runner and the data-communication wizard. The window holds one, the command line holds one.
class Session {
public:
    // What the channel reports (a port that did not open, a PC file that failed) goes to
    // reports, where the front end puts it in its own words.
    Session(const SessionServices& services, LinkView& link_view, FailureReports& reports,
            SettingsAccess access = SettingsAccess::ReadWrite);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads the settings file. With ReadWrite a missing file is created with the defaults;
    // with ReadOnly the defaults are used and nothing is written.
    std::optional<SettingsFileError> load_settings();
    // Writes the current settings; with ReadOnly nothing is written and nothing is reported.
    std::optional<SettingsFileError> save_settings();

    // The last file listing, for the details window or a listing on the terminal.
    ResponseFileRead read_response_file() const;

    // The environment panel's port test of COM1 to COM6; each result line goes to add_line.
    void run_port_test(const std::function<void(const QString&)>& add_line);

    // The command runner and the wizard, working through the given views until detach_views.
    // With backup_view, the macros over whole drives (backup, restore, copy, listing of every
    // drive) run behind the runner's buttons 12, 14, 15 and 16.
    void attach_views(BenchView& bench, WizardView& wizard_view, MonitorView& monitor,
                      BackupView* backup_view = nullptr);
    // The wizard alone, for a front end without a bench; the runner and the macros go.
    // panels: the front end's panels, when it has any.
    void attach_wizard(WizardView& wizard_view, MonitorView& monitor, PanelView* panels = nullptr);
    void detach_views();

    // The device's operations on this session's channel, which every front end goes through.
    // Their progress goes to the monitor and their answers show on the bench attach_views
    // was given, or to what attach_device was given last; before either, nowhere. A reference
    // held across attach_views or attach_device is no longer the session's device.
    DeviceOperations& device();
    void attach_device(MonitorView& progress, PcLinkView* shown = nullptr);
    // Null while no views are attached.
    CommandRunner* runner() { return runner_.get(); }
    DataWizard* wizard() { return wizard_.get(); }
    BackupMacros* backup_macros() { return backup_macros_.get(); }

    // The wizard's answer: 0 while waiting, 1 start, 2 cancel. answer_wizard also wakes the
    // wait for it.
    int wizard_answer() const { return wizard_answer_; }
    void set_wizard_answer(int answer) { wizard_answer_ = answer; }
    void answer_wizard(int answer);

    // The monitor's cancel: the running exchange ends at its next check.
    void request_cancel();
    // The front end goes away (the window closes, a signal arrives): a running exchange and a
    // waiting wizard both end.
    void abandon();

    SerialChannel& channel() { return channel_; }
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    const Paths& paths() const { return paths_; }
    LinkFlags& flags() { return flags_; }
    Dialogs& dialogs() { return services_.dialogs; }
    EventPump& pump() { return services_.pump; }
    SerialPort& port() { return services_.port; }
    Clock& clock() { return services_.clock; }
    SettingsAccess settings_access() const { return access_; }

private:
    SessionServices services_;
    SettingsAccess access_;
    LinkFlags flags_;
    Settings settings_;
    Paths paths_;
    SerialChannel channel_;
    class Unwatched : public MonitorView {
    public:
        void update_monitor(MonitorMode, qint32&, qint32, qint32, qint16) override {}
        void compute_rate(qint32, qint32, qint32) override {}
    };
    Unwatched unwatched_;
    // The one place the kind of device is chosen: its operations over this session's channel,
    // reporting progress to progress and, when there is one, answers to the bench's display.
    std::unique_ptr<DeviceOperations> make_device(MonitorView& progress, PcLinkView* shown);
    std::unique_ptr<DeviceOperations> device_;
    std::unique_ptr<DataWizard> wizard_;
    std::unique_ptr<CommandRunner> runner_;
    std::unique_ptr<BackupMacros> backup_macros_;
    int wizard_answer_ = 0;
};

} // namespace korinte
