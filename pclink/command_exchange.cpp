#include "pclink/command_exchange.h"

#include "link/frame_reception.h"
#include "link/frames.h"
#include "link/serial_channel.h"
#include "link/wire_log.h"
#include "pclink/pclink_view.h"

namespace korinte {

namespace {

constexpr int kAttempts = 2;
constexpr double kResendPauseSeconds = 3.0;
// How long the line must stay quiet before a command goes again after the device read it as
// part of an exchange that was given up.
constexpr double kQuietLineSeconds = 0.2;
constexpr int kQuietLineWaits = 10;

// Waits until the device has been quiet for a while, dropping what it sends meanwhile.
void wait_for_quiet_line(SerialChannel& channel) {
    channel.discard_input();
    for (int wait = 0; wait < kQuietLineWaits; ++wait) {
        channel.wait_seconds(kQuietLineSeconds);
        if (channel.discard_input() == 0 || channel.flags().cancel_requested)
            return;
    }
}

} // namespace

bool hand_over_line(SerialChannel& channel) {
    channel.send_char(ctl::EOT);
    if (!channel.expect_char(ctl::ACK))
        return false;
    channel.send_char(ctl::ENQ);
    return true;
}

bool take_back_line(SerialChannel& channel) {
    if (!channel.expect_char(ctl::EOT))
        return false;
    channel.send_char(ctl::ACK);
    return channel.expect_char(ctl::ENQ);
}

bool send_request(SerialChannel& channel, const QByteArray& frame) {
    log_wire_step(QStringLiteral("request %1 sent").arg(QString::fromLatin1(frame.mid(5, 3))));
    channel.send_text(frame);
    if (!channel.expect_char(ctl::ACK))
        return false;
    return hand_over_line(channel);
}

bool send_command(SerialChannel& channel, PcLinkView& view, const QByteArray& packet,
                  QByteArray& answer) {
    const SilenceLimit limit(channel, kPcLinkSilenceLimitMs);
    bool repeated = false;
    // A wrong control byte before the answer is the rest of an exchange given up earlier: a NAK
    // or stray ACK in place of the packet's ACK, when a cancelled download's device read the
    // packet as the block it awaited; an ACK in place of the answer frame, when a command was
    // stopped while the device held back its ACK, which came late and was taken for this
    // packet's. The device gives the old exchange up at the new packet, so once the line is
    // quiet the packet goes once more, and only a second refusal stands.
    const auto settle_for_repeat = [&] {
        const LinkFlags& flags = channel.flags();
        if (repeated || flags.cancel_requested || flags.timed_out ||
            channel.failure().cause != FailureCause::kRefused)
            return false;
        log_wire_step(QStringLiteral("refused before the command's answer: the line is "
                                     "left to settle and the command goes again"));
        repeated = true;
        wait_for_quiet_line(channel);
        if (flags.cancel_requested || flags.timed_out)
            return false;
        channel.start_failure_record(); // send_command begins every operation
        return true;
    };
    for (int attempt = 1;; ++attempt) {
        bool can_flag = false;
        log_wire_step(QStringLiteral("command %1 sent, attempt %2")
                          .arg(QString::fromLatin1(packet.mid(5, 3)))
                          .arg(attempt));
        channel.send_text(packet);
        if (!channel.expect_char(ctl::ACK) || !hand_over_line(channel)) {
            if (!settle_for_repeat())
                return false;
            --attempt;
            continue;
        }
        qint16 block = 0;
        char wrong_start = 0;
        if (!receive_frame(channel, block, answer, can_flag, &wrong_start)) {
            if (wrong_start != ctl::ACK || !settle_for_repeat())
                return false;
            --attempt;
            continue;
        }
        log_wire_step(QStringLiteral("answer %1%2")
                          .arg(QString::fromLatin1(answer.left(3)))
                          .arg(can_flag ? QStringLiteral(" (CAN)") : QString()));
        if (can_flag && answer.startsWith("ANG")) {
            // receive_frame has already closed a CAN-marked answer; the packet simply goes again.
            view.show_response(BenchResponse::of(BenchResponseKind::kRefusedAgain));
            if (attempt >= kAttempts) {
                log_wire_step(QStringLiteral("refused %1 times, given up").arg(attempt));
                channel.record_failure(FailureCause::kRefused);
                return false;
            }
            log_wire_step(QStringLiteral("refused: the command goes again"));
            channel.wait_seconds(kResendPauseSeconds);
            // A cancel pressed during the pause ends the command: the packet does not go again.
            if (channel.flags().cancel_requested || channel.flags().timed_out)
                return false;
            continue;
        }
        if (!answer.startsWith("DOK")) {
            channel.record_failure(FailureCause::kRefused);
            return false;
        }
        return take_back_line(channel);
    }
}

QByteArray data_block_frame(quint16 n, const QByteArray& data) {
    return numbered_frame(n, QByteArray("RFD") + data);
}

void send_data_frame(SerialChannel& channel, quint16 n, const QByteArray& frame,
                     qsizetype data_bytes) {
    if (lcWire().isInfoEnabled())
        log_wire_step(QStringLiteral("block %1 sent, %2 bytes").arg(n).arg(data_bytes));
    channel.send_text(frame);
}

bool send_data_block(SerialChannel& channel, quint16 n, const QByteArray& data) {
    send_data_frame(channel, n, data_block_frame(n, data), data.size());
    return channel.expect_char(ctl::ACK);
}

} // namespace korinte
