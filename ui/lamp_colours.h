#pragma once

#include <QtGlobal>

namespace korinte {

// Lamp colours as stored values in blue-green-red order.
inline constexpr quint32 kActiveColour = 0x00FFFF00; // cyan
inline constexpr quint32 kIdleColour = 0x000000FF;   // red

} // namespace korinte
