#include "pclink/file_requests.h"

#include "files/incoming_file.h"
#include "link/cp932.h"
#include "link/frame_reception.h"
#include "link/frames.h"
#include "link/serial_channel.h"
#include "link/wire_log.h"
#include "pclink/answer_frames.h"
#include "pclink/command_exchange.h"
#include "pclink/download.h"
#include "pclink/pclink_view.h"
#include "pclink/response_lines.h"
#include "pclink/upload.h"

#include <QFile>

namespace korinte {

namespace {

QByteArray zero_terminated(QByteArray bytes) {
    bytes.append('\0');
    return bytes;
}

// RFV and RFC: one answer frame, then the line comes back unless the answer was CAN-marked.
bool single_answer_request(SerialChannel& channel, const QByteArray& payload, QByteArray& answer,
                           bool* can_marked = nullptr) {
    if (!send_request(channel, request_frame(payload)))
        return false;
    qint16 block = 0;
    bool can_flag = false;
    if (!receive_frame(channel, block, answer, can_flag))
        return false;
    // Set before the line is taken back, so the caller has the mark even if that step fails. A
    // CAN-marked answer skips the step and still counts as a completed exchange.
    if (can_marked != nullptr)
        *can_marked = can_flag;
    if (!can_flag && !take_back_line(channel))
        return false;
    return true;
}

bool request_check(SerialChannel& channel, PcLinkView& view, const QByteArray& drive,
                   const QByteArray& name, QByteArray& answer) {
    bool can_marked = false;
    if (!single_answer_request(channel, rfv_payload(drive, name), answer, &can_marked))
        return false;
    const QByteArray code = answer_code(answer);
    if (code == "ANG") {
        view.show_response(BenchResponse::of(BenchResponseKind::kNotFound));
        channel.record_failure(ang_failure_cause(can_marked));
    } else if (code == "AFV")
        view.show_response(BenchResponse::answer(answer));
    return true;
}

bool request_clear(SerialChannel& channel, PcLinkView& view, const QByteArray& drive,
                   const QByteArray& name, QByteArray& answer) {
    if (!single_answer_request(channel, rfc_payload(drive, name), answer))
        return false;
    const QByteArray code = answer_code(answer);
    if (code == "ANG" || code == "DER")
        view.show_response(BenchResponse::of(BenchResponseKind::kBadRequest));
    else if (code == "AEX")
        view.show_response(BenchResponse::answer(answer));
    return true;
}

bool fill_file_list(SerialChannel& channel, PcLinkView& view, const QString& response_path) {
    QFile response(response_path);
    if (!response.open(QIODevice::ReadOnly)) {
        channel.report_file_failure({FileAction::kRead, response_path, response.errorString()});
        return false;
    }
    const QByteArray text = response.readAll();
    response.close();
    for (const QByteArray& line : listing_lines(text)) {
        view.add_file_list_line({from_cp932(line), line});
        channel.let_events_run();
    }
    return true;
}

bool request_file_list(SerialChannel& channel, PcLinkView& view, const QString& response_path,
                       const QByteArray& drive, const QByteArray& pattern, bool& nothing_listed) {
    view.clear_file_list();
    if (!send_request(channel, request_frame(rff_payload(drive, pattern))))
        return false;
    IncomingFile response(response_path);
    if (!response.open()) {
        channel.report_file_failure({FileAction::kSave, response_path, response.error_string()});
        return false;
    }
    bool write_failed = false;
    const AnswerFrames frames = receive_answer_frames(channel, [&](qint16 block,
                                                                   const QByteArray& payload) {
        log_wire_step(
            block == kEndOfFrames
                ? QStringLiteral("end of the listing")
                : QStringLiteral("listing frame %1, %2 bytes").arg(block).arg(payload.size() - 3));
        if (block != kEndOfFrames) {
            if (!response.write(payload.mid(3))) {
                write_failed = true;
                channel.report_file_failure(
                    {FileAction::kSave, response_path, response.error_string()});
                return false;
            }
        }
        view.show_response(block == kEndOfFrames ? BenchResponse::of(BenchResponseKind::kListingEnd)
                                                 : BenchResponse::listing_block(block));
        return true;
    });
    // What arrived replaces the last listing even when the device broke off; a file that could
    // not be written never does.
    if (write_failed) {
        response.abandon();
        return false;
    }
    if (!response.commit()) {
        channel.report_file_failure({FileAction::kSave, response_path, response.error_string()});
        return false;
    }
    if (!frames.ok)
        return false;
    if (!frames.any_frame || answer_code(frames.last_payload) == "ANG") {
        nothing_listed = true;
        view.add_not_found_line();
        channel.record_failure(ang_failure_cause(frames.can_marked));
        return false;
    }
    if (!fill_file_list(channel, view, response_path))
        return false;
    view.show_response(BenchResponse::of(BenchResponseKind::kListed));
    return true;
}

} // namespace

QByteArray rfv_payload(const QByteArray& drive, const QByteArray& name) {
    // The length 6 is needed because the literal holds zero bytes: without it the array would end
    // after the fourth byte. A drive of 2 bytes and a name of 8 give 6 + 2 + 8 + 1 = 17 bytes.
    return zero_terminated(QByteArray("RFV\xA0\0\0", 6) + drive + name);
}

QByteArray rff_payload(const QByteArray& drive, const QByteArray& pattern) {
    return zero_terminated("RFF" + drive + pattern);
}

QByteArray rfc_payload(const QByteArray& drive, const QByteArray& name) {
    return zero_terminated("RFC" + drive + name);
}

QByteArray rfu_payload(const QByteArray& drive, const QByteArray& name) {
    return zero_terminated("RFU" + drive + name);
}

bool file_request(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                  const QString& response_path, FileRequest request, const QByteArray& drive,
                  const QString& local_path, const QByteArray& name, QByteArray* answer,
                  bool* nothing_listed) {
    QByteArray unused;
    QByteArray& answer_out = answer != nullptr ? *answer : unused;
    bool unused_listed = false;
    bool& nothing_listed_out = nothing_listed != nullptr ? *nothing_listed : unused_listed;
    switch (request) {
    case FileRequest::kRfd:
        return download_file(channel, view, monitor, local_path, drive);
    case FileRequest::kRfu:
        return receive_device_file(channel, view, monitor, drive, name, local_path);
    case FileRequest::kRfv:
    case FileRequest::kRff:
    case FileRequest::kRfc:
        break;
    }
    const SilenceLimit limit(channel, kPcLinkSilenceLimitMs);
    if (request == FileRequest::kRfv)
        return request_check(channel, view, drive, name, answer_out);
    if (request == FileRequest::kRff)
        return request_file_list(channel, view, response_path, drive, name, nothing_listed_out);
    return request_clear(channel, view, drive, name, answer_out);
}

} // namespace korinte
