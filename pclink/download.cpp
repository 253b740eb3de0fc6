#include "pclink/download.h"

#include "link/cp932.h"
#include "link/frame_reception.h"
#include "link/frames.h"
#include "link/held_views.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"

#include <QFile>
#include <QFileInfo>

namespace korinte {

namespace {

// A block read from the file and framed, ready to go the moment the device has acknowledged the
// one before it.
struct NextBlock {
    QByteArray data;
    QByteArray frame;
    bool last = false; // a short block, or the file ends with it
    std::optional<FileProblem> read_error;
};

NextBlock read_next_block(QFile& file, quint16 n) {
    NextBlock next;
    next.data = file.read(kDownloadBlockBytes);
    if (file.error() != QFileDevice::NoError) {
        next.read_error = FileProblem{FileAction::kRead, file.fileName(), file.errorString()};
        return next;
    }
    next.last = next.data.size() < kDownloadBlockBytes || file.atEnd();
    if (!next.data.isEmpty())
        next.frame = data_block_frame(n, next.data);
    return next;
}

// Everything between the opened port and its closing. Each block is read and framed while the
// device's ACK of the one before is awaited, so the answer to that ACK is only a write.
bool exchange_blocks(SerialChannel& channel, PcLinkView& view, MonitorView& monitor, QFile& file,
                     const QByteArray& device_name) {
    QByteArray answer;
    if (!send_command(channel, view, wire_packets().cfd, answer))
        return false;
    send_data_frame(channel, 1, data_block_frame(1, device_name), device_name.size());
    quint16 block_counter = 2;
    NextBlock next = read_next_block(file, block_counter);
    if (!channel.expect_char(ctl::ACK))
        return false;

    for (;;) {
        if (channel.flags().cancel_requested || channel.flags().timed_out)
            return false;
        if (next.read_error) {
            channel.report_file_failure(*next.read_error);
            return false;
        }
        const bool last = next.last;
        // The block goes out first and the monitor follows: the report is held until the
        // block is on its way, and events run while its ACK is awaited.
        if (!next.data.isEmpty()) {
            send_data_frame(channel, block_counter, next.frame, next.data.size());
            auto bytes = static_cast<qint32>(next.data.size());
            NextBlock after =
                last ? NextBlock{} : read_next_block(file, static_cast<quint16>(block_counter + 1));
            if (!channel.expect_char(ctl::ACK))
                return false;
            monitor.update_monitor(MonitorMode::kSendProgress, bytes, 0, 0, 0);
            next = std::move(after);
        }
        if (last)
            break;
        ++block_counter;
    }

    if (!hand_over_line(channel))
        return false;
    qint16 block = 0;
    bool can_flag = false;
    if (!receive_frame(channel, block, answer, can_flag))
        return false;
    if (!take_back_line(channel))
        return false;
    if (answer.startsWith("AEX"))
        return true;
    channel.record_failure(FailureCause::kRefused);
    return false;
}

} // namespace

std::optional<QByteArray> download_device_name(const QString& local_path, const QByteArray& drive) {
    const std::optional<QByteArray> name = to_cp932(base_name(local_path).toUpper());
    if (!name)
        return std::nullopt;
    return drive + *name + '\0';
}

bool download_file(SerialChannel& channel, PcLinkView& view, MonitorView& shown_monitor,
                   const QString& local_path, const QByteArray& drive,
                   const QByteArray& given_name) {
    HeldMonitor monitor(channel, shown_monitor);
    channel.start_failure_record();
    if (!QFileInfo(local_path).isFile()) {
        channel.report_file_failure({FileAction::kFind, local_path, {}});
        return false;
    }
    const std::optional<QByteArray> device_name =
        given_name.isEmpty() ? download_device_name(local_path, drive)
                             : std::optional<QByteArray>(drive + given_name + '\0');
    if (!device_name) {
        channel.report_file_failure({FileAction::kEncodeName, base_name(local_path), {}});
        return false;
    }
    QFile file(local_path);
    if (!file.open(QIODevice::ReadOnly)) {
        channel.report_file_failure({FileAction::kRead, local_path, file.errorString()});
        return false;
    }

    if (!channel.init_port(0))
        return false; // init_port has shown and recorded why
    channel.reset_link_flags();
    const qint32 start_seconds = whole_seconds_now(channel.clock());
    bool ok = false;
    {
        const SilenceLimit limit(channel, kPcLinkSilenceLimitMs);
        ok = exchange_blocks(channel, view, monitor, file, *device_name);
    }
    channel.close_port();
    const qint64 size = file.size();
    file.close();
    if (ok)
        monitor.compute_rate(start_seconds, whole_seconds_now(channel.clock()),
                             static_cast<qint32>(size));
    return ok;
}

} // namespace korinte
