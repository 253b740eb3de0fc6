/*
 * Moves a text file over the serial channel in either direction, with a Ctrl-Z marking the end of
 * the data. Sending reads the file line by line, ends each line with CR LF, keeps the output queue
 * short, lets it empty, pauses and then sends the mark. Receiving stores single bytes until the
 * mark arrives and only then commits the file. In both directions an early_end lambda gathers the
 * cleanup for exits after the port is open.
 */
#include "datacomm/text_transfer.h"

#include "datacomm/text_line_reader.h"
#include "datacomm/transfer_support.h"
#include "files/file_failure.h"
#include "files/incoming_file.h"
#include "link/held_views.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

namespace {

constexpr qint16 kXonXoff = 1;
constexpr qint64 kQueueHighWater = 512;
constexpr qint16 kPauseBeforeEndSeconds = 2;
constexpr char kCtrlZ = 0x1A;

} // namespace

bool send_data_text(SerialChannel& channel, MonitorView& shown_monitor, const QString& path,
                    Failure* error) {
    HeldMonitor monitor(channel, shown_monitor);
    if (!open_for_transfer(channel, kXonXoff, error))
        return false;
    const LinkFlags& flags = channel.flags();

    const qint32 size = monitor_bytes(QFileInfo(path).size());
    qint32 bytes = 0;
    monitor.update_monitor(MonitorMode::kSendStart, bytes, size, 0, 1);
    const qint32 start = whole_seconds_now(channel.clock());

    QFile file(path);
    const auto early_end = [&] {
        file.close();
        channel.close_port();
        return false;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        channel.report_file_failure({FileAction::kReadSendFile, path, file_error_cause(file)},
                                    error);
        return early_end();
    }

    TextLineReader reader(file);
    QByteArray line;
    for (;;) {
        const TextLineReader::Result got = reader.next(line);
        if (got == TextLineReader::Result::End)
            break;
        if (got == TextLineReader::Result::Error) {
            channel.report_file_failure({FileAction::kReadSendFile, path, file_error_cause(file)},
                                        error);
            return early_end();
        }
        // An empty line sends only its CR LF.
        if (!line.isEmpty())
            channel.send_text(line);
        // The one file stays at 0 of 1 until the end.
        qint32 step = monitor_bytes(line.size());
        monitor.update_monitor(MonitorMode::kSendProgress, step, size, 0, 1);
        // Holds back the line end, and with it the next line, until fewer than 512 bytes are
        // queued. This keeps the queue to little more than one line beyond the limit and lets a
        // cancel take effect between lines.
        while (channel.bytes_to_write() >= kQueueHighWater) {
            if (flags.cancel_requested)
                return early_end();
            channel.wait_for_activity();
        }
        channel.send_text(QByteArrayLiteral("\r\n"));
        // timed_out: the port went away under the send.
        if (flags.cancel_requested || flags.timed_out)
            return early_end();
    }
    file.close();

    // The queue must be empty before the pause starts; otherwise the two seconds would run while
    // text is still going out.
    while (channel.bytes_to_write() > 0) {
        if (flags.cancel_requested)
            return early_end();
        channel.wait_for_activity();
    }
    channel.pause_seconds(kPauseBeforeEndSeconds);
    // A cancel during the pause still keeps the Ctrl-Z back, as anywhere else in the send.
    if (flags.cancel_requested)
        return early_end();
    channel.send_text(QByteArray(1, kCtrlZ));
    // Only a lost port matters here: the end mark has been handed over, so a cancel arriving now
    // no longer fails the send.
    if (flags.timed_out)
        return early_end();

    monitor.compute_rate(start, whole_seconds_now(channel.clock()), size);
    monitor.update_monitor(MonitorMode::kSendEnd, bytes, size, 0, 1);
    channel.close_port();
    return true;
}

bool receive_data_text(SerialChannel& channel, MonitorView& shown_monitor, const QString& path,
                       Failure* error) {
    HeldMonitor monitor(channel, shown_monitor);
    // An earlier file of that name is replaced only when the whole transfer has arrived.
    ReceivedFile file(channel, path, error);
    if (!begin_receive(channel, monitor, kXonXoff, file, error))
        return false;
    const qint32 start = whole_seconds_now(channel.clock());
    LinkView& view = channel.view();
    // Leaves through here drop the partial file, so an earlier one at path survives, and put the
    // lamp out even if it was never lit.
    const auto early_end = [&] {
        file.abandon();
        view.set_receive_lamp(false);
        channel.close_port();
        return false;
    };

    qint32 received = 0;
    qint32 lines = 0;
    RecordCount records;
    QByteArray line;
    bool lamp_on = false;
    for (;;) {
        if (!channel.wait_input(1))
            return early_end();
        // The lamp marks the arrival of the first byte, not the opening of the port, and is
        // switched on once.
        if (!lamp_on) {
            view.set_receive_lamp(true);
            lamp_on = true;
        }
        // Reading one byte at a time leaves whatever follows the Ctrl-Z unread.
        const QByteArray byte = channel.read(1);
        if (byte.size() != 1)
            return early_end();
        if (byte[0] == kCtrlZ)
            break;
        if (!file.write(byte))
            return early_end();
        // Counts each stored byte, including those of a last line without LF. For "AB", CR, LF,
        // "C" and then Ctrl-Z, received ends at 5, while the monitor was told of one line of 4
        // bytes.
        ++received;
        line += byte;
        if (byte[0] == '\n') {
            ++lines;
            // Only completed lines reach the byte count.
            qint32 step = monitor_bytes(line.size());
            monitor.update_monitor(MonitorMode::kReceiveProgress, step, 0,
                                   records.increment_for(lines), 0);
            line.clear();
        }
    }
    // Reached only after the Ctrl-Z. A failed commit makes the whole receive fail, although all
    // the data came in.
    if (!file.commit())
        return early_end();
    view.set_receive_lamp(false);
    end_receive(channel, monitor, start, received);
    return true;
}

} // namespace korinte
