/*
 * Cuts a stream of received bytes into the pieces a PC's receiver would hand on. Callers pass in
 * the time: push() returns what is ready now, due_us() tells when the remainder is due, and
 * take_due() releases it at that time. Between calls fewer bytes than one full piece are held.
 */
#include "sim/program/line_delivery.h"

#include <cmath>

namespace korinte::sim {

QString delivery_name(Delivery delivery) {
    switch (delivery) {
    case Delivery::AsDue:
        return QStringLiteral("due");
    case Delivery::Byte:
        return QStringLiteral("byte");
    case Delivery::Fifo8:
        return QStringLiteral("fifo8");
    case Delivery::Fifo14:
        return QStringLiteral("fifo14");
    case Delivery::Usb:
        return QStringLiteral("usb");
    }
    return {};
}

QList<Delivery> all_deliveries() {
    return {Delivery::AsDue, Delivery::Byte, Delivery::Fifo8, Delivery::Fifo14, Delivery::Usb};
}

std::optional<Delivery> delivery_from_name(const QString& name) {
    for (const Delivery d : all_deliveries())
        if (delivery_name(d) == name)
            return d;
    return std::nullopt;
}

qsizetype LineDelivery::piece_bytes() const {
    switch (delivery_) {
    case Delivery::Fifo8:
        return 8;
    case Delivery::Fifo14:
        return 14;
    case Delivery::Usb:
        return kUsbPacketBytes;
    default:
        return 1;
    }
}

QList<QByteArray> LineDelivery::push(const QByteArray& bytes, qint64 now_us) {
    if (bytes.isEmpty())
        return {};
    if (delivery_ == Delivery::AsDue)
        return {bytes};
    QList<QByteArray> pieces;
    if (delivery_ == Delivery::Byte) {
        for (const char c : bytes)
            pieces << QByteArray(1, c);
        return pieces;
    }
    // What was held and has run out goes before the new bytes.
    pieces = take_due(now_us);
    // Only the first byte into an empty buffer starts the latency time; later ones must not extend
    // it.
    if (held_.isEmpty())
        held_since_us_ = now_us;
    held_ += bytes;
    last_byte_us_ = now_us;
    // With Fifo8, 3 bytes held and 14 new ones make 17: two pieces of 8 go out and 1 byte stays.
    const qsizetype size = piece_bytes();
    while (held_.size() >= size) {
        pieces << held_.left(size);
        held_.remove(0, size);
        // What stays held came after the packet: its timer starts now.
        held_since_us_ = now_us;
    }
    return pieces;
}

std::optional<qint64> LineDelivery::due_us() const {
    if (held_.isEmpty())
        return std::nullopt;
    if (delivery_ == Delivery::Usb)
        return held_since_us_ + kUsbLatencyUs;
    // A byte time of 1041.67 us gives 4166.68 us of quiet, rounded up to 4167. Each push moves
    // this time on, unlike the USB timer.
    return last_byte_us_ + static_cast<qint64>(std::ceil(kFifoQuietByteTimes * byte_us_));
}

QList<QByteArray> LineDelivery::take_due(qint64 now_us) {
    const auto due = due_us();
    if (!due || now_us < *due)
        return {};
    QList<QByteArray> pieces{held_};
    held_.clear();
    return pieces;
}

} // namespace korinte::sim
