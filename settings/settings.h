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

// The cable's speed for a SPEED index (0..6), in bit/s: 300 << index.
constexpr int speed_bits_per_second(int index) {
    return 300 << index;
}

// The values a missing settings file is created with: the cable on COM1 at 9600 bit/s.
inline void use_default_settings(Settings& settings) {
    settings.TYPE = 0;
    settings.PORT = 0;
    settings.SPEED = 5;
}

} // namespace korinte
