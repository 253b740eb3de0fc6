#pragma once

#include <QStringList>

namespace korinte {

// The fixed entries of the five selection lists. Stored settings and the bench commands index
// into them, so their order matters.
QStringList connection_type_entries(); // cmb_type
QStringList port_entries();            // cmb_port
QStringList speed_entries();           // cmb_speed
QStringList drive_entries();           // cmb_drive
QStringList file_pattern_entries();    // cmb_file

inline constexpr int kInfraredType = 1;
inline constexpr int kInfraredSpeedIndex = 5; // "9600"

} // namespace korinte
