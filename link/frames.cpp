/*
 * Builds and decodes the byte strings of the PC link and the infrared link. Both share one tail:
 * build_frame wraps a payload in its length and checksum, and numbered_frame and ir_data_block
 * each put their own header in front. Command packets pass through request_frame, so they carry
 * block number 1. The fixed packets are built at the first wire_packets call and kept.
 */
#include "link/frames.h"

namespace korinte {

namespace {

QByteArray command_packet(const char* letters) {
    return request_frame(QByteArray(letters));
}

} // namespace

QByteArray encode_le16(quint16 value) {
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(value & 0xFF);
    bytes[1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
}

// Each byte goes through quint8 because char may be signed: a low byte of 0x80 would otherwise
// sign-extend and turn the high byte into FF.
quint16 decode_le16(const QByteArray& bytes, qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) |
                                (static_cast<quint8>(bytes[at + 1]) << 8));
}

// IrControlSearch asks for only four zeros before the mark, so it still finds this frame when one
// of the five is lost.
QByteArray ir_control_frame(char kind, char code) {
    QByteArray frame(5, '\0');
    frame.append(kIrMark);
    frame.append(kind);
    frame.append(code);
    return frame;
}

QByteArray ir_block_fixed_bytes() {
    return QByteArray("\x01\x40\xFE", 3);
}

const WirePackets& wire_packets() {
    static const WirePackets strings = [] {
        WirePackets s;
        s.ir_enq = ir_control_frame(kIrKindControl, ctl::ENQ);
        s.ir_syn = ir_control_frame(kIrKindControl, ctl::SYN);
        s.ir_ack = ir_control_frame(kIrKindControl, ctl::ACK);
        s.ir_nak = ir_control_frame(kIrKindControl, ctl::NAK);
        s.ir_data_header = ir_control_frame(kIrKindData, ctl::DLE);
        s.ir_can = ir_control_frame(kIrKindControl, ctl::CAN);
        s.cfv = command_packet("CFV");
        s.cff = command_packet("CFF");
        s.cfd = command_packet("CFD");
        s.cfc = command_packet("CFC");
        s.cfu = command_packet("CFU");
        s.cle = command_packet("CLE");
        return s;
    }();
    return strings;
}

FrameSums frame_checksum(const QByteArray& payload, const QByteArray& counted) {
    quint32 sum = 0;
    qint32 count = 0;
    const bool counting = counted.size() == 1;
    for (char byte : payload) {
        if (counting && byte == counted[0])
            ++count;
        sum += static_cast<quint8>(byte);
    }
    FrameSums sums;
    sums.checksum = encode_le16(static_cast<quint16>(sum & 0xFFFF));
    sums.length_bytes = encode_le16(static_cast<quint16>(payload.size() & 0xFFFF));
    sums.count = count;
    return sums;
}

QByteArray build_frame(const QByteArray& payload) {
    const FrameSums sums = frame_checksum(payload);
    return sums.length_bytes + payload + sums.checksum;
}

QByteArray numbered_frame(int block, const QByteArray& payload) {
    const auto b = static_cast<quint8>(block & 0xFF);
    QByteArray header;
    header.append(ctl::SOH);
    header.append(static_cast<char>(b));
    // Number and complement add up to 255: block 258 goes out as 02 FD.
    header.append(static_cast<char>(255 - b));
    return header + build_frame(payload);
}

// "CFV" becomes 01 01 FE, 03 00, 43 46 56, DF 00, the checksum being 43 + 46 + 56 = DF in hex.
QByteArray request_frame(const QByteArray& payload) {
    return numbered_frame(1, payload);
}

QByteArray ir_data_block(quint16 block, const QByteArray& payload) {
    return wire_packets().ir_data_header + encode_le16(block) + ir_block_fixed_bytes() +
           build_frame(payload);
}

} // namespace korinte
