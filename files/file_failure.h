#pragma once

#include <QString>

class QFileDevice;

namespace korinte {

// The platform's reason for a failed file operation, with its error number: "No space left on
// device (4)". The system's own words, which a failure carries as its cause.
QString file_error_cause(const QFileDevice& file);

} // namespace korinte
