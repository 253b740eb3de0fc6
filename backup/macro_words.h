#pragma once

#include "backup/device_backup.h"
#include "backup/device_restore.h"

#include <QString>

namespace korinte {

// The macros over whole drives whose closing lines name them.
enum class BackupMacro { kCopyDrive, kFullBackup };

// What the bench's macros say, worded by the front end that runs them (the window's Japanese is
// in ui/macro_words.h). The macros decide what happened; these give it its words.
class MacroWords {
public:
    virtual ~MacroWords() = default;
    // A drive name that names no drive of the device.
    virtual QString bad_drive(const QString& drive) const = 0;
    // The dated folder of a backup or copy could not be made under root.
    virtual QString folder_not_made(const QString& root) const = 0;
    // The response file could not be written; the system's reason.
    virtual QString response_not_saved(const QString& system_error) const = 0;
    // The copy of a drive found it without files.
    virtual QString no_files_on_drive(const QString& drive) const = 0;
    // Whether to continue the unfinished backup in folder.
    virtual QString continue_question(const QString& folder) const = 0;
    // Whether to take only what changed since the complete backup in folder.
    virtual QString changed_only_question(const QString& folder) const = 0;
    virtual QString backup_title() const = 0;
    virtual QString backup_status_line(const BackupOutcome& outcome, BackupMacro macro) const = 0;
    virtual QString backup_message(const BackupOutcome& outcome, BackupMacro macro) const = 0;
    // The chosen folder cannot be restored as a whole.
    virtual QString restore_refused(const QString& folder, const RestoreCheck& check) const = 0;
    virtual QString nothing_to_restore(const QString& folder) const = 0;
    virtual QString restore_question(const RestorePlan& plan) const = 0;
    virtual QString restore_question_title() const = 0;
    virtual QString restore_status_line(const RestoreOutcome& outcome) const = 0;
    // The closing message of a restore from folder.
    virtual QString restore_message(const RestoreOutcome& outcome, const QString& folder) const = 0;
};

} // namespace korinte
