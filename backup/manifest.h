#pragma once

#include "files/disk_sync.h"
#include "files/file_digest.h"
#include "files/staged_file.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <optional>

namespace korinte {

// manifest.tsv, the record of one backup folder: UTF-8, one tab-separated line a file (or an
// absent drive), a header line and an end line, both starting with "#":
//   drive  name_hex  name  listed_size  listed_date  received_size  sha256  state  note
//   #end   complete | unfinished
// note is empty, "from=<stamp>" for a file taken from the earlier backup of that folder name, or
// "part=<local name>" for a failed file whose received part lies beside it under that name.
// Manifests written before the note column (eight fields, the header without it) read the same.

struct ManifestEntry {
    enum class State { Ok, Failed, Absent };
    QString drive;          // "S1", without the colon
    QByteArray device_name; // the device's own bytes; empty for an absent drive
    QString name;           // the name decoded, for people reading the file
    qint64 listed_size = -1;
    QString listed_date;
    qint64 received_size = 0;
    QByteArray sha256; // lower-case hex; empty when nothing was received
    State state = State::Failed;
    QString from_backup; // the earlier backup's folder name (a stamp) the file was taken from
    QString part_name;   // the local name what arrived of a failed file is kept under
};

struct Manifest {
    QList<ManifestEntry> entries;
    bool complete = false; // the backup ended with every listed file received whole
};

QString state_name(ManifestEntry::State state);
QString manifest_line(const ManifestEntry& entry);

// Why a manifest does not read: the line (counted from 1) and what is wrong with it.
struct ManifestProblem {
    enum class Kind {
        kNone,
        kCannotOpen,      // the file does not open: system_error says why
        kAfterEndLine,    // a line after the end line
        kStrayHashLine,   // a line starting with "#" that is neither the header nor an end line
        kFieldCount,      // fields instead of wanted
        kDrive,           // field: the drive field
        kNameBytes,       // field: the name's hex field
        kSizeNotNumber,   // a size field that is not a number
        kSha256,          // field: the SHA-256 field
        kState,           // field: the state field
        kAbsentMismatch,  // an absent drive with a name, or a file without one
        kOkWithoutSha256, // a received file without its SHA-256
        kNote,            // field: the note field
    };
    Kind kind = Kind::kNone;
    int line = 0;
    QString field; // the text in question, as the file holds it
    qsizetype fields = 0;
    int wanted = 0;
    QString system_error;
};

// Reads a manifest as outside input: every line must have the expected fields and forms.
// nullopt with the reason when a line does not.
std::optional<Manifest> parse_manifest(const QByteArray& text, ManifestProblem* why = nullptr);
std::optional<Manifest> read_manifest(const QString& path, ManifestProblem* why = nullptr);
// The record a run that never ended left (manifest.tsv.part) as far as its last whole line: the
// writer ends every line it writes with its line end, so a last line without one was cut short
// as the run was stopped, and is left out.
QByteArray whole_lines_of_unended(const QByteArray& text);

// The manifest of a backup in progress: written line by line into manifest.tsv.part beside the
// final name, so a backup that stops without ending still leaves its record, and renamed to
// manifest.tsv by finish(), whatever the end (it arrives as a StagedFile in its part file). The
// record is on the disk (sync, which tests replace) before the rename makes it the manifest.
class ManifestWriter {
public:
    explicit ManifestWriter(QString folder, DiskSync sync = sync_to_disk);
    bool open();
    bool add(const ManifestEntry& entry);
    bool finish(bool complete);
    QString error_string() const { return error_; }

private:
    bool write(const QString& line);
    QString folder_;
    StagedFile staged_;
    QFile part_;
    DiskSync sync_;
    QString error_;
};

} // namespace korinte
