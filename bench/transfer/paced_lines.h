#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korinte::bench {

// The ways korinte-sim's receiver hands the device's bytes on to the PC (its --delivery).
QStringList delivery_names();

// The device's own sizes, when a paced line sets none.
constexpr int kDeviceFrameBytes = 253; // an upload's answer frames
constexpr int kDeviceBlockBytes = 512; // the infrared blocks it sends

// One set of paced rows: how the device's bytes are handed on, whether an accessibility listener
// runs beside them, and the size of the device's frames. A line with a frame size of its own
// runs only the rows it changes: the window's upload and korinte-cli's get for a frame size,
// the window's framed receive for a block size.
struct PacedLine {
    QString delivery = QStringLiteral("due");
    bool listener = false;
    int frame_bytes = 0; // the device's upload frames; 0: its own
    int block_bytes = 0; // the device's infrared blocks; 0: its own

    // What the rows' names end with: ", byte", ", usb, 64-byte frames, listener".
    QString tag() const;
    QStringList sim_options() const;
    bool all_rows() const { return frame_bytes == 0 && block_bytes == 0; }
    bool runs_uploads() const { return block_bytes == 0; }
    bool runs_framed_receive() const { return frame_bytes == 0; }
    int upload_frame_bytes() const { return frame_bytes > 0 ? frame_bytes : kDeviceFrameBytes; }
    int infrared_block_bytes() const { return block_bytes > 0 ? block_bytes : kDeviceBlockBytes; }
};

// The frames (or blocks) that carry bytes in pieces of at most piece bytes.
qint64 frames_for(qint64 bytes, int piece);

} // namespace korinte::bench
