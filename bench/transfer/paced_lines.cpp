/*
 * Names the deliveries the bench knows and builds the name ending that tells one set of paced rows
 * from another.
 */
#include "bench/transfer/paced_lines.h"

namespace korinte::bench {

QStringList delivery_names() {
    return {QStringLiteral("due"), QStringLiteral("byte"), QStringLiteral("fifo8"),
            QStringLiteral("fifo14"), QStringLiteral("usb")};
}

QString PacedLine::tag() const {
    return QStringLiteral(", ") + delivery + (listener ? QStringLiteral(", listener") : QString());
}

} // namespace korinte::bench
