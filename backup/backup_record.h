#pragma once

#include "backup/manifest.h"

#include <QString>
#include <optional>

namespace korinte {

// The record of one backup folder, as every reader takes it: manifest.tsv, or, when there is
// none, the manifest.tsv.part of a run that never ended. A run that continues a backup removes
// the manifest.tsv it continues once its own part file is open, so a part file beside
// manifest.tsv is only what an earlier run left, and is not read. Neither may be a symbolic link.
// Why a folder has no record that reads.
struct RecordProblem {
    enum class Kind {
        kNone,
        kNoFolder,     // the backup folder itself is not there
        kSymLink,      // the record file is a symbolic link
        kMissing,      // neither manifest.tsv nor the part file is there
        kNotPlainFile, // the record file is a folder or a device
        kUnreadable,   // it does not open: system_error says why
        kMalformed,    // a line the writer never writes: line says which and how
    };
    Kind kind = Kind::kNone;
    QString file_name; // the record file's name, manifest.tsv or its part file
    QString system_error;
    ManifestProblem line;
};

struct BackupRecord {
    std::optional<Manifest> manifest; // nullopt when there is none or it does not read
    QString path;                     // the file read, or the one looked for
    bool unended = false;             // read from the part file: the run never ended
    bool present = false;             // a record file is there, readable or not
    RecordProblem problem;            // why there is no manifest
};

BackupRecord read_backup_record(const QString& folder);

} // namespace korinte
