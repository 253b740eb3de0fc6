// The PC-link exchanges (send_command, file_request RFV/RFF/RFC, upload_file) fed an arbitrary
// device stream. Each ends within its silence limits, reads only what was buffered, reports
// success only when it fits the cancel button, and leaves the working folder holding only what
// it should: an earlier upload target is replaced only by a complete file, and every name the
// listing offers for an upload lies directly inside the folder.
// Option byte: bits 0-2 the exchange (command, RFV, RFF, RFC, upload), bits 3-6 the command
// packet, bit 7 an earlier file at the upload target.
#include "fuzz/fuzz_world.h"

#include "link/frames.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
#include "pclink/file_requests.h"
#include "pclink/upload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace korinte;
using namespace korinte::fuzzing;

namespace {

// Keeps what an exchange shows, so the run functions can compare it with the files on disk once
// the call returns. Each input gets a new one, so nothing carries over from the run before.
class ListView : public PcLinkView {
public:
    void show_response(const BenchResponse& shown) override { response = shown; }
    // Drops the Not Found count along with the lines, so both describe the listing since the last
    // clear.
    void clear_file_list() override {
        file_list.clear();
        not_found_lines = 0;
    }
    void add_file_list_line(const FileListEntry& entry) override { file_list.append(entry); }
    void add_not_found_line() override { ++not_found_lines; }
    BenchResponse response;
    QList<FileListEntry> file_list;
    int not_found_lines = 0;
};

// Must not be empty: file_bytes gives empty bytes for a missing file, and a lost target has to
// differ from this text.
const QByteArray kEarlier("the earlier file, kept unless a whole new one arrived");

// The root is static, so one temporary folder serves the whole process, while the work folder
// inside it is emptied and made again for each input. Without that, a file left by one input would
// upset the leftover count in run_upload for the next.
QString fresh_folder() {
    static QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/work");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Follows a listing line the way an upload would: name columns, local name, path. A name refused
// at either step is skipped, since refusal is a valid outcome.
void check_listing_names(const QList<FileListEntry>& list, const QString& folder) {
    for (const FileListEntry& entry : list) {
        const auto name = local_name_for_device_name(dos_name(entry));
        if (!name)
            continue;
        const auto path = local_path_in(folder, *name);
        if (!path)
            continue;
        const QFileInfo info(*path);
        check(info.absolutePath() == QDir(folder).absolutePath(), "upload name inside the folder");
        check(info.fileName() == *name, "upload name kept whole");
    }
}

bool run_upload(FuzzWorld& world, ListView& view, const QString& folder, bool earlier) {
    const QString target = folder + QStringLiteral("/MEMO.TXT");
    if (earlier) {
        // The file is closed at the end of this block, so its bytes are on disk before the upload
        // starts.
        QFile file(target);
        check(file.open(QIODevice::WriteOnly) && file.write(kEarlier) == kEarlier.size(),
              "earlier file written");
    }
    const bool ok = upload_file(world.channel, view, world.monitor, "S1:", "MEMO.TXT", target);
    // Hidden and system entries are listed too, so a temporary file with a leading dot is counted.
    // At most the target itself may remain.
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
    check(left.size() <= 1, "no stand-in file left beside the target");
    if (ok) {
        check(QFileInfo(target).size() == world.monitor.done_bytes, "the whole file arrived");
        check(view.response.kind == BenchResponseKind::kFetched, "success shows OK");
    } else if (earlier) {
        check(file_bytes(target) == kEarlier, "a failed upload keeps the earlier file");
    }
    return ok;
}

bool run_listing(FuzzWorld& world, ListView& view, const QString& folder) {
    const QString response = folder + QStringLiteral("/KORINTE.$$$");
    const bool ok = file_request(world.channel, view, world.monitor, response, FileRequest::kRff,
                                 "S1:", {}, "*.*");
    if (ok) {
        check(view.response.kind == BenchResponseKind::kListed, "a listing ends with its mark");
        QByteArray joined;
        for (const FileListEntry& entry : view.file_list) {
            check(!entry.device_bytes.contains('\r'), "lines split at CR");
            joined += entry.device_bytes;
        }
        // A line ends at CR, and an LF right after it belongs to the end; a lone LF stays.
        const QByteArray stored = file_bytes(response);
        // The list entries carry no line ends, so the same ends are taken out of the stored file
        // before comparing. For example, "AB\r\nC\r\r\nD\nE" becomes "ABCD\nE": the middle CR goes
        // alone because another CR follows it, and the LF after D stays because no CR precedes it.
        QByteArray without_ends;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (stored[i] != '\r') {
                without_ends += stored[i];
                continue;
            }
            if (i + 1 < stored.size() && stored[i + 1] == '\n')
                ++i;
        }
        check(joined == without_ends, "the list holds the response file");
        check_listing_names(view.file_list, folder);
    } else {
        // Holds even when lines had arrived before the failure: none of them may stay in the list.
        check(view.file_list.isEmpty() && view.not_found_lines <= 1,
              "a failed listing shows nothing or Not Found");
    }
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzWorld world(in);
    ListView view;
    const QString folder = fresh_folder();
    const WirePackets& strings = wire_packets();
    bool ok = false;
    try {
        // Three bits give 0 to 7, so 5, 6 and 7 wrap round to 0, 1 and 2. An input under three
        // bytes has option 0 and so sends the first command packet.
        const int op = (in.option & 0x07) % 5;
        switch (op) {
        case 0: {
            const QByteArray packets[] = {strings.cfv, strings.cff, strings.cfd,
                                          strings.cfc, strings.cfu, strings.cle};
            // Four bits wrap over six packets: option 0x38 has exchange 0 and packet number 7,
            // which picks index 1, cff.
            const QByteArray& packet = packets[((in.option >> 3) & 0x0F) % 6];
            QByteArray answer;
            ok = send_command(world.channel, view, packet, answer);
            check(world.port.written().startsWith(packet), "the packet goes first");
            if (ok)
                check(answer.startsWith("DOK"), "a command succeeds only on DOK");
            break;
        }
        case 1:
        case 3: {
            const FileRequest request = op == 1 ? FileRequest::kRfv : FileRequest::kRfc;
            ok = file_request(world.channel, view, world.monitor, folder + "/unused", request,
                              "S1:", {}, "MEMO.TXT");
            check(!QFileInfo::exists(folder + "/unused"), "only RFF writes the response file");
            break;
        }
        case 2:
            ok = run_listing(world, view, folder);
            break;
        case 4:
            ok = run_upload(world, view, folder, (in.option & 0x80) != 0);
            break;
        }
    } catch (const testing::VirtualDeadlock&) {
        broken("a PC-link exchange never waits without a limit");
    }
    if (ok)
        check(world.success_fits_cancel(), "no success after a cancel that was waited on");
    // The limit counts from virtual time zero: 60,200 ms when the late part comes after 200 ms,
    // 90,000 ms when it comes after 30 s.
    check(world.scheduler.now_ms() <= in.late_delay_ms + 60'000, "the exchange ends in time");
    check(world.dialogs.shown.isEmpty(), "no message for device input");
    return 0;
}
