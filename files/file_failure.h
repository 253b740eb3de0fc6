#pragma once

#include <QString>

class QFileDevice;

namespace korinte {

// A file on the PC that could not be written, with the platform's reason.
QString save_error_message(const QString& cause);

// A file on the PC that could not be read, with the platform's reason.
QString read_error_message(const QString& path, const QString& cause);

// What failed with which file, and why: "what：path" and the cause on a second line.
QString file_failure_text(const QString& what, const QString& path, const QString& cause);

// The platform's reason for a failed file operation, with its error number.
QString file_error_cause(const QFileDevice& file);

// The transfer monitor's status line for a failure message: its first line, marked with one "■".
QString status_line_of(const QString& message);

} // namespace korinte
