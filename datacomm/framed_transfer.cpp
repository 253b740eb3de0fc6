#include "datacomm/framed_transfer.h"

#include "datacomm/transfer_support.h"
#include "files/file_failure.h"
#include "files/incoming_file.h"
#include "link/framed_link.h"
#include "link/held_views.h"
#include "link/monitor_view.h"
#include "link/serial_channel.h"
#include "settings/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace korinte {

namespace {

constexpr qint16 kNoFlowControl = 0;
constexpr qint64 kBlockSize = 512;
// Numbered blocks run from 1 to 65534; 65535 is the end block.
constexpr qint64 kMaxNumberedBlocks = kEndBlockNumber - 1;

bool same_file(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Where the data of a work file starts: after a first line beginning with "ZRS" and its line end
// (CR LF, LF or CR), else at the first byte.
bool data_start_of(QFile& work, qint64& start) {
    start = 0;
    if (work.peek(3) != "ZRS")
        return true;
    for (;;) {
        char byte = 0;
        const qint64 got = work.read(&byte, 1);
        if (got < 0)
            return false;
        if (got == 0) {
            start = work.pos(); // the whole file is the header line
            return true;
        }
        if (byte == '\n') {
            start = work.pos();
            return true;
        }
        if (byte == '\r') {
            start = work.pos();
            if (work.peek(&byte, 1) == 1 && byte == '\n')
                ++start;
            return true;
        }
    }
}

// Reads the rest of a file; false on a read error.
bool read_all(QFile& file, QByteArray& content) {
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}

struct WorkFile {
    qint64 data_start = 0;
    std::optional<FileProblem> failure; // what went wrong, none on success
};

// Copies the chosen file to the response file and appends the end mark.
WorkFile prepare_work_file(const QString& path, const QString& response_path) {
    WorkFile result;
    if (!same_file(path, response_path)) {
        // Read whole before the response file is touched: a chosen file that has gone or
        // cannot be read leaves the last listing in place and sends nothing.
        QFile source(path);
        QByteArray content;
        if (!source.open(QIODevice::ReadOnly) || !read_all(source, content)) {
            result.failure = FileProblem{FileAction::kReadSendFile, path, source.errorString()};
            return result;
        }
        // QSaveFile's commit does not see a write that fails in its closing flush (a full disk
        // then leaves a cut-off copy in place): the flush is checked first.
        QSaveFile copy(response_path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size() ||
            !copy.flush() || !copy.commit()) {
            result.failure = FileProblem{FileAction::kCopyToWorkFile, path, copy.errorString()};
            return result;
        }
    }
    QFile work(response_path);
    if (!work.open(QIODevice::ReadWrite) || !data_start_of(work, result.data_start) ||
        !work.seek(work.size()) || work.write("\x1A\r\n", 3) != 3 || !work.flush()) {
        result.failure = FileProblem{FileAction::kPrepareWorkFile, path, work.errorString()};
    }
    return result;
}

// Reads up to n bytes; false on a read error.
bool read_piece(QFile& file, qint64 n, QByteArray& piece) {
    piece.resize(n);
    qint64 filled = 0;
    while (filled < n) {
        const qint64 got = file.read(piece.data() + filled, n - filled);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
    }
    piece.resize(filled);
    return true;
}

} // namespace

bool send_data_framed(SerialChannel& channel, MonitorView& shown_monitor, const Paths& paths,
                      const QString& path, Failure* error) {
    HeldMonitor monitor(channel, shown_monitor);
    if (!open_for_transfer(channel, kNoFlowControl, error))
        return false;
    const LinkFlags& flags = channel.flags();

    const qint32 size = monitor_bytes(QFileInfo(path).size());
    qint32 bytes = 0;
    monitor.update_monitor(MonitorMode::kSendStart, bytes, size, 0, 1);
    const qint32 start = whole_seconds_now(channel.clock());

    const QString& work_path = paths.response_path;
    const WorkFile prepared = prepare_work_file(path, work_path);
    if (prepared.failure) {
        channel.report_file_failure(*prepared.failure, error);
        channel.close_port();
        return false;
    }
    QFile work(work_path);
    const auto failure = [&] {
        channel.close_port();
        work.close();
        return false;
    };
    if (!work.open(QIODevice::ReadOnly) || !work.seek(prepared.data_start)) {
        channel.report_file_failure({FileAction::kReadWorkFile, work_path, file_error_cause(work)},
                                    error);
        return failure();
    }
    if ((work.size() - prepared.data_start) / kBlockSize > kMaxNumberedBlocks) {
        channel.report_file_failure({FileAction::kSendFileTooLarge, path, {}, size}, error);
        return failure();
    }

    qint32 number = 0;
    QByteArray block;
    for (;;) {
        // Flags change only while events run, and they run while each block's ACK is awaited;
        // running them here too would keep the next enquiry waiting for the window.
        if (flags.cancel_requested || flags.timed_out || flags.can_received)
            return failure();
        if (!read_piece(work, kBlockSize, block)) {
            channel.report_file_failure(
                {FileAction::kReadWorkFile, work_path, file_error_cause(work)}, error);
            return failure();
        }
        if (block.size() == kBlockSize) {
            ++number;
            if (!send_block(channel, number, block))
                return failure();
            // The one file stays at 0 of 1 until the end block.
            qint32 step = monitor_bytes(kBlockSize);
            monitor.update_monitor(MonitorMode::kSendProgress, step, size, 0, 1);
            continue;
        }
        if (!send_block(channel, kEndBlockNumber, block))
            return failure();
        monitor.update_monitor(MonitorMode::kSendEnd, bytes, size, 0, 1);
        break;
    }
    channel.close_port();
    work.close();
    monitor.compute_rate(start, whole_seconds_now(channel.clock()), size);
    return true;
}

bool receive_data_framed(SerialChannel& channel, MonitorView& shown_monitor, const QString& path,
                         Failure* error) {
    HeldMonitor monitor(channel, shown_monitor);
    // An earlier file of that name is replaced only when the end block has arrived.
    ReceivedFile file(channel, path, error);
    if (!begin_receive(channel, monitor, kNoFlowControl, file, error))
        return false;
    const qint32 start = whole_seconds_now(channel.clock());
    const auto failure = [&] {
        file.abandon();
        channel.close_port();
        return false;
    };

    qint32 received = 0;
    qint32 lines = 0;
    RecordCount records;
    std::optional<qint32> last_number;
    for (;;) {
        qint32 number = 0;
        QByteArray payload;
        qint32 lf_count = 0;
        if (!receive_block(channel, number, payload, lf_count))
            return failure();
        // A numbered block that comes again was sent anew because our ACK went missing; it is
        // acknowledged again but stored once.
        if (number != -1 && last_number == number)
            continue;
        last_number = number;
        if (!file.write(payload))
            return failure();
        lines += lf_count;
        received += monitor_bytes(payload.size());
        qint32 step = monitor_bytes(payload.size());
        monitor.update_monitor(MonitorMode::kReceiveProgress, step, 0, records.increment_for(lines),
                               0);
        if (number == -1)
            break;
    }
    if (!file.commit())
        return failure();
    end_receive(channel, monitor, start, received);
    return true;
}

} // namespace korinte
