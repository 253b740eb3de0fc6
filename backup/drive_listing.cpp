#include "backup/drive_listing.h"

#include "link/frames.h"
#include "link/serial_channel.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
#include "pclink/file_requests.h"
#include "pclink/pclink_view.h"

#include <QSet>

namespace korinte {

namespace {

QByteArray trimmed_spaces(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    return bytes.mid(first, last - first);
}

// Passes everything on to the bench and keeps the listing lines and whether "Not Found" came.
class ListingRecorder : public PcLinkView {
public:
    explicit ListingRecorder(PcLinkView& shown) : shown_(shown) {}
    void set_response(const QString& text) override { shown_.set_response(text); }
    void clear_file_list() override {
        lines.clear();
        not_found = false;
        shown_.clear_file_list();
    }
    void add_file_list_line(const FileListEntry& entry) override {
        if (entry.device_bytes.isEmpty() && entry.text == QLatin1String("Not Found"))
            not_found = true;
        else
            lines.append(entry.device_bytes);
        shown_.add_file_list_line(entry);
    }
    QList<QByteArray> lines;
    bool not_found = false;

private:
    PcLinkView& shown_;
};

} // namespace

ListedFile parse_listing_line(const QByteArray& line) {
    ListedFile file;
    file.line = line;
    file.device_name = dos_name(line);
    bool ok = false;
    const qint64 size = trimmed_spaces(line.mid(13, 7)).toLongLong(&ok);
    file.size = ok && size >= 0 ? size : -1;
    file.date = QString::fromLatin1(trimmed_spaces(line.mid(20)));
    return file;
}

DriveListing list_drive(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                        const QString& response_path, const QByteArray& drive) {
    DriveListing listing;
    ListingRecorder recorder(view);
    QByteArray answer;
    if (!send_command(channel, recorder, wire_packets().cff, answer))
        return listing;
    recorder.set_response(QStringLiteral("RFF"));
    const bool listed = file_request(channel, recorder, monitor, response_path,
                                     QStringLiteral("RFF"), drive, {}, QByteArrayLiteral("*.*"));
    const LinkFlags& flags = channel.flags();
    if (!listed) {
        if (recorder.not_found && !flags.cancel_requested && !flags.timed_out)
            listing.state = DriveListing::State::Absent;
        return listing;
    }
    QSet<QByteArray> seen;
    for (const QByteArray& line : recorder.lines) {
        ListedFile file = parse_listing_line(line);
        // A blank line or one without a name before its full stop names no file.
        if (trimmed_spaces(line.left(8)).isEmpty() || seen.contains(file.device_name))
            continue;
        seen.insert(file.device_name);
        listing.files.append(std::move(file));
    }
    listing.state = DriveListing::State::Listed;
    return listing;
}

} // namespace korinte
