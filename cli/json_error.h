#pragma once

#include <QString>

namespace korinte::cli {

// A command that ended with --json but without its results (the port did not open, a folder or
// the command line was wrong, the device fell silent before anything came) prints this one
// document instead: {"error": {"message": ..., "cause": ... or null}, "exit_code": N}.
QString error_json(const QString& message, const QString& cause, int exit_code);

} // namespace korinte::cli
