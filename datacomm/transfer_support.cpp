/*
 * Brackets a data transfer on the serial channel. A receive opens the port, which also empties the
 * caller's Failure, then starts the monitor and creates the file; file failures go to the channel
 * with the Failure pointer the file was given. At the end the monitor reports before the port is
 * closed.
 */
#include "datacomm/transfer_support.h"

#include "link/monitor_view.h"
#include "link/serial_channel.h"

#include <algorithm>

namespace korinte {

bool open_for_transfer(SerialChannel& channel, qint16 flow_control, Failure* error) {
    if (error != nullptr)
        *error = {};
    if (!channel.init_port(flow_control))
        return false;
    channel.reset_link_flags();
    return true;
}

qint32 RecordCount::increment_for(qint32 lines) {
    // With 5 lines the count is 3; 7 lines then give 5 and an increment of 2. A lower line count
    // gives a negative increment.
    const qint32 records = std::max(0, lines - 2);
    const qint32 increment = records - shown_;
    shown_ = records;
    return increment;
}

ReceivedFile::ReceivedFile(SerialChannel& channel, const QString& path, Failure* error)
    : channel_(channel), path_(path), error_(error), file_(path) {}

bool ReceivedFile::open() {
    return file_.open() || failed(FileAction::kCreateReceived);
}

bool ReceivedFile::write(const QByteArray& data) {
    return file_.write(data) || failed(FileAction::kWriteReceived);
}

bool ReceivedFile::commit() {
    return file_.commit() || failed(FileAction::kWriteReceived);
}

// Returns false in every case, so callers can write step || failed(...): it runs only when the
// step failed, while the file still holds that error's text.
bool ReceivedFile::failed(FileAction action) {
    channel_.report_file_failure({action, path_, file_.error_string()}, error_);
    return false;
}

bool begin_receive(SerialChannel& channel, MonitorView& monitor, qint16 flow_control,
                   ReceivedFile& file, Failure* error) {
    if (!open_for_transfer(channel, flow_control, error))
        return false;
    qint32 bytes = 0;
    monitor.update_monitor(MonitorMode::kReceiveStart, bytes, 0, 0, 0);
    if (file.open())
        return true;
    channel.close_port();
    return false;
}

void end_receive(SerialChannel& channel, MonitorView& monitor, qint32 start_seconds,
                 qint32 received) {
    qint32 bytes = 0;
    monitor.update_monitor(MonitorMode::kReceiveEnd, bytes, 0, 0, 0);
    monitor.compute_rate(start_seconds, whole_seconds_now(channel.clock()), received);
    channel.close_port();
}

} // namespace korinte
