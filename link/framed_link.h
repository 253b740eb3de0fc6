#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace korinte {

class SerialChannel;

// The framed link of the infrared data communication: eight-byte control frames (ENQ, SYN, ACK,
// NAK, CAN) around numbered data blocks of up to 512 bytes.

// Block number the last block of a transfer carries on the wire; receive_block reports it as -1.
inline constexpr qint32 kEndBlockNumber = 65535;

// Waits for the control frame with code ENQ, ACK or SYN (kind 82), or for the data header (code
// DLE, kind 81). False when a wait fails or an infrared CAN arrives in place of ENQ, ACK or SYN
// (then can_received is set). Any other code is true at once. The SYN wait arms a 500 ms limit.
bool answer_link(SerialChannel& channel, char code);

// Receives one block from the device and acknowledges it. block is the number as sent, or -1 for
// the end block; lf_count counts the line feeds in payload. After two blocks with a bad checksum,
// or when the fixed bytes are wrong, link_failed is set.
bool receive_block(SerialChannel& channel, qint32& block, QByteArray& payload, qint32& lf_count);

// Offers one block to the device until it is acknowledged: block 1 for up to 720 enquiries of
// half a second, later blocks for 20. The ACK wait ends on the ACK, on an infrared NAK or CAN,
// or after the device's silence limit from the block's last byte on the line. False on cancel,
// on an infrared CAN in place of the SYN (can_received set) or when the device stays silent or
// fails to acknowledge twice (link_failed).
bool send_block(SerialChannel& channel, qint32 block, const QByteArray& payload);

} // namespace korinte
