#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

// What the backup macros need from the front end beyond the bench and the platform's dialogs.
class MacroWords;

class BackupView {
public:
    virtual ~BackupView() = default;
    // The words the macros say things in.
    virtual const MacroWords& macro_words() const = 0;
    // cmb_drive's items, in list order, as the device spells them ("S1:").
    virtual QStringList drive_items() const = 0;
    // A Yes/No question ("はい"/"いいえ") whose default answer is Yes.
    virtual bool ask_yes_by_default(const QString& text, const QString& title) = 0;
    // Lets the user choose a backup folder; start is <working folder>/backup, candidates are
    // the backups there, newest first. nullopt when the user cancelled.
    virtual std::optional<QString> choose_backup_folder(const QString& start,
                                                        const QStringList& candidates) = 0;
    // The details window frm_list with the lines given.
    virtual void show_details(const QStringList& lines) = 0;
};

} // namespace korinte
