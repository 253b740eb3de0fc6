#pragma once

#include <QByteArray>

namespace korinte {

// Control characters, each a one-byte string.
namespace ctl {
inline constexpr char SOH = 0x01;
inline constexpr char EOT = 0x04;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char DLE = 0x10;
inline constexpr char NAK = 0x15;
inline constexpr char SYN = 0x16;
inline constexpr char CAN = 0x18;
} // namespace ctl

// Numbers on the wire are unsigned 16-bit little-endian.
QByteArray encode_le16(quint16 value);
// The number in the two bytes of bytes from offset at; bytes holds them.
quint16 decode_le16(const QByteArray& bytes, qsizetype at = 0);

// The eight-byte infrared control frames: five zero bytes, 96, the kind byte and the code.
inline constexpr char kIrMark = static_cast<char>(0x96);
inline constexpr char kIrKindControl = static_cast<char>(0x82);
inline constexpr char kIrKindData = static_cast<char>(0x81);
QByteArray ir_control_frame(char kind, char code);

// The fixed bytes 01 40 FE at offsets 10..12 of an infrared data block.
QByteArray ir_block_fixed_bytes();

// The fixed packets: the infrared control frames and the six command packets, built once.
struct WirePackets {
    QByteArray ir_enq, ir_syn, ir_ack, ir_nak, ir_data_header, ir_can;
    QByteArray cfv, cff, cfd, cfc, cfu, cle;
};
const WirePackets& wire_packets();

struct FrameSums {
    QByteArray checksum;     // 16-bit sum of the payload, little-endian
    QByteArray length_bytes; // payload length, little-endian
    qint32 count = 0;        // payload bytes equal to counted
};

// The checksum and length of a payload, and how many of its bytes equal counted (a string that
// is not one byte long matches nothing).
FrameSums frame_checksum(const QByteArray& payload, const QByteArray& counted = {});

// Length bytes + payload + checksum: the tail of a PC-link frame from offset 3.
QByteArray build_frame(const QByteArray& payload);

// A PC-link frame with block number 1, used for commands and requests.
QByteArray request_frame(const QByteArray& payload);

// A PC-link frame with block number b (mod 256) and its complement.
QByteArray numbered_frame(int block, const QByteArray& payload);

// An infrared data block: header, block number, 01 40 FE, then build_frame(payload).
QByteArray ir_data_block(quint16 block, const QByteArray& payload);

} // namespace korinte
