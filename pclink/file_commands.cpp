#include "pclink/file_commands.h"

#include "link/serial_channel.h"
#include "pclink/command_buttons.h"
#include "pclink/command_exchange.h"
#include "pclink/file_requests.h"
#include "pclink/pclink_view.h"

namespace korinte {

namespace {

// Passes everything on to the shown view and keeps the lines of the file list; they are the
// listing's lines when the listing succeeds.
class ListingRecorder : public PcLinkView {
public:
    explicit ListingRecorder(PcLinkView& shown) : shown_(shown) {}
    void show_response(const BenchResponse& response) override { shown_.show_response(response); }
    void clear_file_list() override {
        lines.clear();
        shown_.clear_file_list();
    }
    void add_file_list_line(const FileListEntry& entry) override {
        lines.append(entry.device_bytes);
        shown_.add_file_list_line(entry);
    }
    void add_not_found_line() override { shown_.add_not_found_line(); }
    QList<QByteArray> lines;

private:
    PcLinkView& shown_;
};

template <typename Value>
DeviceResult<Value> failed(const SerialChannel& channel, Value value = {}) {
    // The cause is whatever the channel holds at this moment, so this has to run before another
    // operation starts a new record.
    return {false, std::move(value), channel.failure()};
}

// The command, then its request with one answer frame.
DeviceResult<DeviceAnswer> single_answer(SerialChannel& channel, PcLinkView& view,
                                         MonitorView& monitor, DeviceCommand command,
                                         FileRequest request, const QByteArray& drive,
                                         const QByteArray& name) {
    channel.start_failure_record();
    QByteArray command_answer;
    if (!send_command(channel, view, command_packet(command), command_answer))
        return failed<DeviceAnswer>(channel);
    view.show_response(BenchResponse::exchange(request_name(request)));
    DeviceAnswer answer;
    if (!file_request(channel, view, monitor, {}, request, drive, {}, name, &answer.payload))
        return failed(channel, std::move(answer));
    answer.received = true;
    return {true, std::move(answer), {}};
}

} // namespace

DeviceResult<QList<ListedFile>> list_files(SerialChannel& channel, PcLinkView& view,
                                           MonitorView& monitor, const QString& response_path,
                                           const QByteArray& drive, const QByteArray& pattern) {
    channel.start_failure_record();
    QByteArray answer;
    if (!send_command(channel, view, command_packet(DeviceCommand::kCff), answer))
        return failed<QList<ListedFile>>(channel);
    ListingRecorder recorder(view);
    recorder.show_response(BenchResponse::exchange(request_name(FileRequest::kRff)));
    bool nothing_listed = false;
    if (!file_request(channel, recorder, monitor, response_path, FileRequest::kRff, drive, {},
                      pattern, nullptr, &nothing_listed)) {
        DeviceResult<QList<ListedFile>> result = failed<QList<ListedFile>>(channel);
        // The Not Found line is this listing's answer whatever else was recorded on the way. A
        // cancel or a time-out still comes first: the line may be what the stop left; so does a
        // refusal, which shows as the same line.
        const FailureCause cause = result.failure.cause;
        if (nothing_listed && cause != FailureCause::kCancelled &&
            cause != FailureCause::kTimedOut && cause != FailureCause::kRefused)
            result.failure = Failure::of(FailureCause::kNotFound);
        return result;
    }
    DeviceResult<QList<ListedFile>> result{true, {}, {}};
    for (const QByteArray& line : recorder.lines)
        result.value.append(parse_listing_line(line));
    return result;
}

DeviceResult<DeviceAnswer> check_file(SerialChannel& channel, PcLinkView& view,
                                      MonitorView& monitor, const QByteArray& drive,
                                      const QByteArray& name) {
    DeviceResult<DeviceAnswer> result =
        single_answer(channel, view, monitor, DeviceCommand::kCfv, FileRequest::kRfv, drive, name);
    if (!result.ok)
        return result;
    const QByteArray code = answer_code(result.value.payload);
    if (code == "ANG") {
        const bool refused = channel.failure().cause == FailureCause::kRefused;
        return {false, std::move(result.value),
                Failure::of(refused ? FailureCause::kRefused : FailureCause::kNotFound)};
    }
    if (code != "AFV")
        return {false, std::move(result.value), Failure::of(FailureCause::kRefused)};
    return result;
}

DeviceResult<DeviceAnswer> delete_file(SerialChannel& channel, PcLinkView& view,
                                       MonitorView& monitor, const QByteArray& drive,
                                       const QByteArray& name) {
    DeviceResult<DeviceAnswer> result =
        single_answer(channel, view, monitor, DeviceCommand::kCfc, FileRequest::kRfc, drive, name);
    if (!result.ok)
        return result;
    // A refused delete leaves "BAD request" in view, never "Delete OK".
    const QByteArray code = answer_code(result.value.payload);
    if (code == "ANG" || code == "DER") {
        channel.record_failure(FailureCause::kRefused);
        return {false, std::move(result.value), Failure::of(FailureCause::kRefused)};
    }
    return result;
}

} // namespace korinte
