#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korinte::sim {

// How the PC's receiver hands on the bytes that have crossed the line:
//  - AsDue: whatever has crossed when the device looks, in one piece;
//  - Byte: every byte on its own, as a UART without a FIFO (or an adapter in low-latency mode);
//  - Fifo8, Fifo14: a 16550 interrupting at 8 or 14 bytes, or after 4 byte times of quiet;
//  - Usb: an adapter's packets of up to 62 bytes, or what has come when its 16 ms latency timer
//    (started by a packet's first byte) runs out.
enum class Delivery { AsDue, Byte, Fifo8, Fifo14, Usb };

// "due", "byte", "fifo8", "fifo14", "usb".
QString delivery_name(Delivery delivery);
std::optional<Delivery> delivery_from_name(const QString& name);
QList<Delivery> all_deliveries();

inline constexpr qsizetype kUsbPacketBytes = 62;
inline constexpr qint64 kUsbLatencyUs = 16'000;
inline constexpr double kFifoQuietByteTimes = 4;

// The receiver between the line and the PC: given each byte as it has crossed, it says which
// pieces are handed on and when. Times are microseconds of the host's clock.
class LineDelivery {
public:
    explicit LineDelivery(Delivery delivery = Delivery::AsDue) : delivery_(delivery) {}

    Delivery delivery() const { return delivery_; }
    // The line's byte time (0: unpaced), for the FIFO's quiet time.
    void set_byte_us(double byte_us) { byte_us_ = byte_us; }

    // Bytes that have crossed by now_us; returns the pieces handed on now, each one write.
    QList<QByteArray> push(const QByteArray& bytes, qint64 now_us);
    // The pieces whose quiet time or latency timer has run out by now_us.
    QList<QByteArray> take_due(qint64 now_us);
    // When the bytes held now are handed on if nothing more comes; nullopt when none are held.
    std::optional<qint64> due_us() const;
    bool holding() const { return !held_.isEmpty(); }
    void clear() { held_.clear(); }

private:
    qsizetype piece_bytes() const;

    Delivery delivery_;
    double byte_us_ = 0;
    QByteArray held_;
    qint64 held_since_us_ = 0; // when the first held byte came: the latency timer's start
    qint64 last_byte_us_ = 0;  // when the last held byte came
};

} // namespace korinte::sim
