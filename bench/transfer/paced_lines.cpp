/*
 * Turns a paced line into the ending of its row names and the simulator's arguments, leaving out a
 * size of 0 so that the device keeps its own.
 */
#include "bench/transfer/paced_lines.h"

namespace korinte::bench {

QStringList delivery_names() {
    return {QStringLiteral("due"), QStringLiteral("byte"), QStringLiteral("fifo8"),
            QStringLiteral("fifo14"), QStringLiteral("usb")};
}

QString PacedLine::tag() const {
    QString tag = QStringLiteral(", ") + delivery;
    if (frame_bytes > 0)
        tag += QStringLiteral(", %1-byte frames").arg(frame_bytes);
    if (block_bytes > 0)
        tag += QStringLiteral(", %1-byte blocks").arg(block_bytes);
    if (listener)
        tag += QStringLiteral(", listener");
    return tag;
}

QStringList PacedLine::sim_options() const {
    QStringList options{QStringLiteral("--delivery"), delivery};
    if (frame_bytes > 0)
        options << QStringLiteral("--frame-size") << QString::number(frame_bytes);
    if (block_bytes > 0)
        options << QStringLiteral("--block-size") << QString::number(block_bytes);
    return options;
}

// Rounds up, since a last short piece still takes a frame: 1000 bytes in pieces of 253 make 1252 /
// 253 = 4. A piece of 0 gives 0, which a Row reads as not counted.
qint64 frames_for(qint64 bytes, int piece) {
    return piece > 0 ? (bytes + piece - 1) / piece : 0;
}

} // namespace korinte::bench
