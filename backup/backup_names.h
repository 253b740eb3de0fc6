#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace korinte {

// How a backup's folders are named, and how device names become local names there (where
// they lie is backup/backup_layout.h).

// The dated name of a backup folder. A moment in UTC is named "2024-01-02_030405Z", which no
// change of the clocks can reorder; a local one "2024-01-02_030405", as older backups were named.
QString backup_stamp(const QDateTime& at);
// Whether a folder name is such a stamp (with an optional "_N" when two fell in one second).
bool is_backup_stamp(const QString& name);

// When a stamped folder was made, as a moment (the older local names read in this PC's zone),
// and its "_N" (1 without one); nullopt for a name that is no stamp.
struct BackupStamp {
    QDateTime at;
    int count = 1;
};
std::optional<BackupStamp> read_backup_stamp(const QString& name);
// Whether the folder named a was made after the one named b, by their stamps; names that are no
// stamps come last, in the order of their names.
bool made_later(const QString& a, const QString& b);

// The local folder of a drive: "S1:" gives "S1". Only letters and digits, at most 8 of them, so
// a drive name can never lead outside the backup folder; nullopt otherwise.
std::optional<QString> drive_folder_name(const QString& drive);

// The local name a device file is stored under: its decoded name when that is a usable local
// name (a name without an extension without its final full stop, "NOEXT." as "NOEXT", as the
// listing shows it), otherwise "escaped-" followed by the hex of its bytes. No device 8.3 name
// starts with "escaped-" (its base alone is longer than 8 bytes), so the two kinds never meet.
QString backup_local_name(const QByteArray& device_name);

// Whether bytes are a device file name that may be sent back to the device: code page 932 that
// decodes and re-encodes to the same bytes, upper case, a base of 1 to 8 bytes and an extension
// of at most 3, at most one full stop, no control character, separator, wildcard or "..".
bool is_restorable_device_name(const QByteArray& device_name);

// A folder below parent named base, or base_2, base_3 ... when that exists already; created.
std::optional<QString> create_fresh_folder(const QString& parent, const QString& base);

} // namespace korinte
