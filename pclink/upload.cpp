#include "pclink/upload.h"

#include "files/incoming_file.h"
#include "link/frame_reception.h"
#include "link/frames.h"
#include "link/held_views.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "link/wire_log.h"
#include "pclink/answer_frames.h"
#include "pclink/command_exchange.h"
#include "pclink/file_requests.h"
#include "pclink/pclink_view.h"

namespace korinte {

bool upload_file(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                 const QByteArray& drive, const QByteArray& device_name,
                 const QString& local_path) {
    channel.start_failure_record();
    const SilenceLimit limit(channel, kPcLinkSilenceLimitMs);
    QByteArray answer;
    if (!send_command(channel, view, wire_packets().cfu, answer))
        return false;
    return receive_device_file(channel, view, monitor, drive, device_name, local_path);
}

bool receive_device_file(SerialChannel& channel, PcLinkView& view, MonitorView& shown_monitor,
                         const QByteArray& drive, const QByteArray& device_name,
                         const QString& local_path) {
    HeldMonitor monitor(channel, shown_monitor);
    const auto file_failed = [&](const QString& cause) {
        channel.report_file_failure({FileAction::kSave, local_path, cause});
    };
    const SilenceLimit limit(channel, kPcLinkSilenceLimitMs);
    if (!send_request(channel, request_frame(rfu_payload(drive, device_name))))
        return false;

    IncomingFile file(local_path);
    if (!file.open()) {
        file_failed(file.error_string());
        return false;
    }
    const AnswerFrames frames = receive_answer_frames(channel, [&](qint16 block,
                                                                   const QByteArray& payload) {
        if (block == kEndOfFrames) {
            log_wire_step(QStringLiteral("end of the file"));
            return true;
        }
        const QByteArray data = payload.mid(3);
        log_wire_step(QStringLiteral("block %1 received, %2 bytes").arg(block).arg(data.size()));
        if (!file.write(data)) {
            file_failed(file.error_string());
            return false;
        }
        qint32 bytes = static_cast<qint32>(data.size());
        monitor.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
        return true;
    });
    if (!frames.ok)
        return false;
    if (answer_code(frames.last_payload) == "ANG") {
        view.add_not_found_line();
        channel.record_failure(ang_failure_cause(frames.can_marked));
        return false;
    }
    if (!file.commit()) {
        file_failed(file.error_string());
        return false;
    }
    view.show_response(BenchResponse::of(BenchResponseKind::kFetched));
    return true;
}

} // namespace korinte
