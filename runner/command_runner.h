#pragma once

#include "link/failure.h"
#include "pclink/command_buttons.h"
#include "pclink/pclink_view.h"
#include "settings/paths.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace korinte {

class BenchView;
class BackupMacros;
class DataWizard;
class DeviceOperations;
class Dialogs;
class MonitorView;
class SerialChannel;

// The bench's command buttons cmd_cmd 0 to 20: single PC-link commands, the file check and
// listing, the multi-file download, delete and upload, the two data-communication transfers and
// the closing of the bench. It is the one place where the PC-link operations are strung
// together, and it decides what the user sees of them.
class CommandRunner {
public:
    CommandRunner(SerialChannel& channel, DeviceOperations& device, BenchView& bench,
                  MonitorView& monitor, Dialogs& dialogs, Paths paths, const Settings& settings,
                  DataWizard& data);

    // One command at a time: a click while a command runs is ignored (the buttons are off then).
    void cmd_cmd_Click(int index);
    bool running() const { return running_; }
    // The macros over whole drives (the buttons of ButtonAction::kMacro); without them those
    // buttons do nothing.
    void set_macro_commands(BackupMacros* macros) { macros_ = macros; }

private:
    void run(int index);
    bool common_start();
    void single_command(DeviceCommand command);
    void check();
    void list();
    void download_send_list();
    void select_and_download();
    void delete_selected();
    void upload_selected();
    void send_data();
    void receive_data();
    void close_bench();

    std::optional<QByteArray> device_text(const QString& text);
    std::optional<std::pair<QByteArray, QByteArray>> drive_and_pattern();
    std::optional<QByteArray> listing_drive(const QList<FileListEntry>& entries);
    std::optional<QString> writable_local_path(const QByteArray& device_name,
                                               const QString& shown_name);
    void close_monitor(const QString& status);
    void close_monitor_after_failure(const Failure& failure);

    SerialChannel& channel_;
    DeviceOperations& device_;
    BenchView& bench_;
    MonitorView& monitor_;
    Dialogs& dialogs_;
    Paths paths_;
    const Settings& settings_;
    DataWizard& data_;
    BackupMacros* macros_ = nullptr;
    bool running_ = false;
};

} // namespace korinte
