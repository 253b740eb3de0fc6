#pragma once

#include "link/frames.h"
#include "tests/support/virtual_world.h"

#include <QByteArray>

namespace korinte::testing {

inline const QByteArray kAck("\x06", 1);
inline const QByteArray kEot("\x04", 1);
inline const QByteArray kEnq("\x05", 1);

// An answer frame from the device.
inline QByteArray device_frame(int block, const QByteArray& payload) {
    return numbered_frame(block, payload);
}

// The PC sends a frame, the device takes it and the line; then the device sends reply.
inline void script_frame_and_hand_over(ScriptedDevice& device, const QByteArray& frame,
                                       const QByteArray& reply) {
    device.expect(frame, kAck).expect(kEot, kAck).expect(kEnq, reply);
}

// The device's ACK to the PC's last ACK is its EOT, then ENQ: the line comes back.
inline void script_give_line_back(ScriptedDevice& device) {
    device.expect(kAck, kEot).expect(kAck, kEnq);
}

// A command packet accepted with "DOK".
inline void script_accepted_command(ScriptedDevice& device, const QByteArray& packet) {
    script_frame_and_hand_over(device, packet, device_frame(1, "DOK"));
    script_give_line_back(device);
}

} // namespace korinte::testing
