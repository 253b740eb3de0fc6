#pragma once

#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "pclink/command_buttons.h"
#include "settings/paths.h"

#include <QDateTime>
#include <functional>

namespace korinte {

class BackupView;
class BenchView;
class DeviceOperations;
class Dialogs;
class MacroWords;
class MonitorView;
class SerialChannel;

// The bench's macros over whole drives: "ﾌｧｲﾙ情報取得" (every drive listed into the details
// window), "ZAU->PC" (the drive of cmb_drive copied into <working folder>/copy/),
// "完全ﾊﾞｯｸｱｯﾌﾟ" and "完全ﾚｽﾄｱ". Each says how it ended in the monitor's status line and a
// message box, in the view's words (BackupView::macro_words). The port is open when a macro
// starts (the command runner's common start).
class BackupMacros {
public:
    BackupMacros(SerialChannel& channel, DeviceOperations& device, BenchView& bench,
                 MonitorView& monitor, Dialogs& dialogs, BackupView& view, Paths paths);

    // The macro behind one of the buttons of ButtonAction::kMacro.
    void run_macro(CommandButton button);

    void list_every_drive();
    void copy_drive();
    void full_backup();
    void full_restore();

    QString backup_root() const;
    QString copy_root() const;
    // The time a backup or copy folder is named after; tests set a fixed one.
    void set_clock(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    void close_monitor(const QString& status, const QString& message);

    SerialChannel& channel_;
    DeviceOperations& device_;
    BenchView& bench_;
    MonitorView& monitor_;
    Dialogs& dialogs_;
    BackupView& view_;
    const MacroWords& words_;
    Paths paths_;
    TransferContext ctx_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTimeUtc(); };
};

} // namespace korinte
