#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korinte {

// The name what arrived of a file is kept under while it is not whole: the file's name with
// ".part" added. Every part file of the program is named here.
QString part_name_of(const QString& file_name);
QString part_path_of(const QString& target);

// A file that appears under its name whole or not at all. The data is written under another
// name and put in place by one rename, only when the caller has seen it arrive whole (and its
// writer has put it on the disk, sync_to_disk); until then the target (an earlier file, or no
// file) stays as it was, whatever stops the program.
class StagedFile {
public:
    // Where the data is written until it is whole.
    enum class Staging {
        // A new file in a private hidden folder beside the target, for a folder that is the
        // user's: no name of theirs is taken while the data arrives. A program that is killed
        // leaves its private folder behind; the next StagedFile for the same target removes it
        // once its owner is gone.
        kPrivateFolder,
        // The target's part file itself, for a folder only this program writes in, whose
        // readers know part files: what a killed program wrote stays there under that name.
        kPartFile,
    };
    explicit StagedFile(QString target, Staging staging = Staging::kPrivateFolder);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Private folder: removes the private folders of earlier StagedFiles for the same target
    // whose programs have ended without removing them, then creates its own. False, with
    // error_string(), when the target's folder does not take it.
    // Part file: removes a part file (or link) an earlier run left; the writer finds out whether
    // the folder takes the new one.
    bool prepare();
    // Where the data is to be written: a file that does not exist yet.
    QString path() const { return path_; }
    QString target() const { return target_; }
    // Where what arrived is kept after a failure: the target's name with ".part" added.
    QString part_path() const { return part_path_of(target_); }
    QString error_string() const { return error_; }

    // Puts the data in place of the target in one step. An earlier regular file's permissions
    // carry over; modified, when valid, becomes the file's modification time. A part_path() an
    // earlier failure left (a file or a link, never a folder) is removed then.
    bool put_in_place(const QDateTime& modified = {});
    // Whether put_in_place removed such a part file.
    bool removed_part() const { return removed_part_; }

    // What became of the data after a failure.
    enum class Leftover {
        kNothing,    // nothing had arrived
        kKeptAsPart, // kept under part_path(), since no earlier file holds anything better
        kRemoved,    // removed: an earlier file of the name stays, or part_path() is taken
    };
    struct GiveUp {
        Leftover leftover = Leftover::kNothing;
        qint64 bytes = 0; // how much had arrived
    };
    // Private folder: keeps what arrived as NAME.part when some of it arrived, no file of the
    // target's name existed before and NAME.part does not exist; otherwise removes it.
    // Part file: keeps what arrived where it is when some of it arrived; removes an empty one.
    // Never touches the target.
    GiveUp give_up();

private:
    QString target_;
    Staging staging_;
    QString path_;
    QString error_;
    bool prepared_ = false;
    bool had_earlier_file_ = false;
    bool removed_part_ = false;
    std::unique_ptr<QTemporaryDir> folder_;
    // Held while the folder is in use, so that another program can tell a folder whose owner is
    // gone from one still being written; released before the folder goes.
    std::unique_ptr<QLockFile> owner_;
};

} // namespace korinte
