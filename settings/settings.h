#pragma once

#include <QtGlobal>

namespace korinte {

// The four connection settings, indices into the environment panel's lists.
struct Settings {
    qint16 TYPE = 0;  // 0 cable (option port 15), anything else infrared
    qint16 PORT = 0;  // 0..7 = COM1..COM8
    qint16 SPEED = 0; // 0..6, 300 * 2^SPEED bit/s
    qint16 IR = 0;    // stored and written back, no effect
    bool operator==(const Settings&) const = default;
};

} // namespace korinte
