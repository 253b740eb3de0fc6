#pragma once

#include "link/serial_channel.h"
#include "pclink/device_result.h"

#include <QByteArray>

namespace korinte {

class SerialChannel;
class PcLinkView;

// How long a PC-link exchange waits for the next byte from the device before it gives up with
// timed_out set.
inline constexpr int kPcLinkSilenceLimitMs = kDeviceSilenceLimitMs;

// EOT, expect ACK, ENQ: the device may speak.
bool hand_over_line(SerialChannel& channel);
// Expect EOT, ACK, expect ENQ: the device has finished.
bool take_back_line(SerialChannel& channel);
// Sends a request frame, expects its ACK and hands the line over.
bool send_request(SerialChannel& channel, const QByteArray& frame);

// Sends one numbered download block ("RFD" + data) and waits for its ACK. Only n mod 256 goes on
// the wire; the counter is unsigned so a long file wraps it instead of overflowing.
bool send_data_block(SerialChannel& channel, quint16 n, const QByteArray& data);
// The same in two steps, so that the next block can be made ready while an ACK is awaited:
// the frame of block n, and its sending (the ACK is the caller's to expect).
QByteArray data_block_frame(quint16 n, const QByteArray& data);
void send_data_frame(SerialChannel& channel, quint16 n, const QByteArray& frame,
                     qsizetype data_bytes);

// Sends one of the six command packets and waits for "DOK" (exact case) and the line back.
// A CAN-marked "ANG" shows "ANG_ret" and, once, the packet goes again after three seconds.
// answer receives the payload of each answer frame.
bool send_command(SerialChannel& channel, PcLinkView& view, const QByteArray& packet,
                  QByteArray& answer);

} // namespace korinte
