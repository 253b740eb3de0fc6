#pragma once

#include <QtGlobal>

namespace korinte {

// What the serial driver behind an open device handle still holds for sending: bytes written
// that are not on the line yet, or -1 where the platform cannot tell.
qint64 driver_output_queue(qintptr handle);

// Waits until the driver reports its last byte sent (tcdrain); false where the platform has no
// such call or it failed. It blocks: callers wait out the expected line time first.
bool drain_driver(qintptr handle);

} // namespace korinte
