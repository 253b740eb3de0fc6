#pragma once

#include <QtGlobal>
#include <functional>

namespace korinte {

// Milliseconds of a monotonic clock that starts at zero when it is made: what the window's
// paces count in unless a test hands them its own clock.
std::function<qint64()> process_clock();

} // namespace korinte
