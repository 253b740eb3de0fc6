#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace korinte {

class SerialChannel;

// Block number reported when EOT stood where a frame's SOH was expected: no further frame.
inline constexpr qint16 kEndOfFrames = -1;

// Reads one PC-link frame from the device, checks its sum and acknowledges it.
// block: the frame's number 0..255, or kEndOfFrames when EOT came (payload then unchanged).
// can_flag: set when CAN came before the frame (a closing frame, answered ENQ ACK ACK after the
// device's EOT ENQ); never cleared here.
// False on a wrong first byte, a failed wait, a wrong sum or a missing EOT/ENQ after a closing
// frame; nothing is sent back then. After a wrong first byte, *wrong_start (when given) is it.
bool receive_frame(SerialChannel& channel, qint16& block, QByteArray& payload, bool& can_flag,
                   char* wrong_start = nullptr);

} // namespace korinte
