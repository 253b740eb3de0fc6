#pragma once

#include <QString>

namespace korinte {

// Puts the file at from in place of the one at to in one step: an earlier file or symbolic link
// at to is replaced, never followed, and no moment sees to missing. Both must lie on the same
// file system. False with the system's reason in error when it fails; nothing has moved then.
bool replace_file(const QString& from, const QString& to, QString* error = nullptr);

// Gives the file at to the mode bits of the file at from as they are (not what this user may
// do with it, which for root would make every file writable). False with the system's reason.
bool copy_mode_bits(const QString& from, const QString& to, QString* error = nullptr);

// The system's reason for the last failed call of this thread (errno, or on Windows
// GetLastError), as a sentence.
QString last_system_error();

} // namespace korinte
