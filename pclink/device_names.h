#pragma once

#include "pclink/pclink_view.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korinte {

// The device file name of a listing line: trimmed columns 1..8, a full stop, trimmed columns
// 10..12, all in the device's own bytes (code page 932), ready to go back on the wire.
QByteArray dos_name(const QByteArray& listing_line);
// The same for a file-list entry: its raw device bytes, or its text when it has none.
QByteArray dos_name(const FileListEntry& entry);
// The device name decoded for display.
QString dos_name_text(const FileListEntry& entry);

// A device name for a terminal or a message: decoded from code page 932, with every byte that
// does not decode (and re-encode) to itself, every control character and TAB written as \xNN,
// so nothing in a name can drive the terminal or split a tab-separated line; a backslash is
// written \x5c, so two different names never print alike.
QString printable_device_name(const QByteArray& device_name);

// The manifest's own printable form of a device name, for its name column (backup/manifest.h),
// which people read and search. Which form goes where: a terminal, a message, a log or a JSON
// document takes printable_device_name; a text column of a file the program keeps takes
// manifest_name. The manifest is read back by its hex column, never by this one. Both are one
// form, so a name a message shows is found in the manifest as it is shown.
QString manifest_name(const QByteArray& device_name);

// Text from outside (a path, a name typed or read) for a message: control characters and TAB
// written as \xNN, and a backslash that an x follows as \x5c (so no text prints like another),
// everything else as it is.
QString printable_text(const QString& text);

// The file name part of a PC path: everything after the last backslash or slash.
QString base_name(const QString& path);

// Adds 1 to count and the size in columns 14..20 to the total for every entry, in order.
// A size that is not a number counts as 0.
qint64 selected_total_size(const QList<FileListEntry>& selected, int& count);

// Whether a local file name names a file directly inside a folder: not empty, not "." or "..",
// no "..", no path separator, no NUL or other control character, nothing undecodable, no
// leading colon (Qt reads that as a resource path).
bool is_usable_local_name(const QString& name);

// The local file name for a device file name, or nullopt when the decoded name is not usable.
std::optional<QString> local_name_for_device_name(const QByteArray& device_name);

// folder + name, checked to lie directly inside folder; nullopt when the name is not usable.
std::optional<QString> local_path_in(const QString& folder, const QString& name);

} // namespace korinte
