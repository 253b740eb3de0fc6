/*
 * Declares the wording the bench's macros ask for through the MacroWords interface, so their logic
 * holds no display text. The methods only build and return strings; showing them, and acting on
 * the answers to questions, is up to the caller.
 */
#pragma once

#include "backup/macro_words.h"

namespace korinte {

// "1分05秒", "12.3秒": a duration as the macros' closing lines show it.
QString duration_text(qint64 ms);

// The bench's macros in the window's words.
class WindowMacroWords : public MacroWords {
public:
    QString bad_drive(const QString& drive) const override;
    QString folder_not_made(const QString& root) const override;
    QString response_not_saved(const QString& system_error) const override;
    QString no_files_on_drive(const QString& drive) const override;
    QString continue_question(const QString& folder) const override;
    QString changed_only_question(const QString& folder) const override;
    QString backup_title() const override;
    // Fits on one line for the monitor; backup_message starts with this same line and adds the
    // details.
    QString backup_status_line(const BackupOutcome& outcome, BackupMacro macro) const override;
    QString backup_message(const BackupOutcome& outcome, BackupMacro macro) const override;
    QString restore_refused(const QString& folder, const RestoreCheck& check) const override;
    QString nothing_to_restore(const QString& folder) const override;
    QString restore_question(const RestorePlan& plan) const override;
    QString restore_question_title() const override;
    // Pairs with restore_message in the same way.
    QString restore_status_line(const RestoreOutcome& outcome) const override;
    QString restore_message(const RestoreOutcome& outcome, const QString& folder) const override;
};

} // namespace korinte
