#pragma once

#include "settings/settings.h"

#include <QString>

namespace korinte {

// The window's line after "the device did not answer": the device's mode, the cable, and the
// connection, port and speed the environment panel has set, each named, and the doctor.
QString no_answer_hint(const Settings& settings);

} // namespace korinte
