// The text-mode receive fed an arbitrary device stream: the file holds exactly the bytes before
// the Ctrl-Z (or, when the transfer stopped early, exactly what had been read), bytes after the
// Ctrl-Z stay unread, the byte count covers only completed lines, and the port is closed.
#include "fuzz/fuzz_world.h"

#include "datacomm/text_transfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korinte;
using namespace korinte::fuzzing;

namespace {

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/rec_data.txt");
    QFile::remove(path);
    const FuzzInput in = split_input(data, size);
    FuzzWorld world(in);
    world.port.close();
    const QByteArray stream = in.stream();
    bool ended = true;
    bool ok = false;
    try {
        ok = receive_data_text(world.channel, world.monitor, path);
    } catch (const testing::VirtualDeadlock&) {
        // The receive waits for the Ctrl-Z without a limit; the stream ran out before it.
        ended = false;
        check(!stream.contains('\x1A'), "stopped waiting only without a Ctrl-Z");
    }
    const QByteArray stored = file_bytes(path);
    const QByteArray& read = world.port.consumed;
    if (ok) {
        check(world.success_fits_cancel(), "no success after a cancel that was waited on");
        const qsizetype end = stream.indexOf('\x1A');
        check(end >= 0, "success needs the Ctrl-Z");
        check(stored == stream.left(end), "the file holds the bytes before the Ctrl-Z");
        check(read == stream.left(end + 1), "nothing after the Ctrl-Z is read");
        const qsizetype last_line_end = stored.lastIndexOf('\n');
        check(world.monitor.done_bytes == last_line_end + 1, "only completed lines are counted");
    } else {
        check(stored == read && !read.contains('\x1A'), "the file holds what was read");
        if (ended)
            check(world.flags.cancel_requested || world.flags.timed_out, "a stop has a cause");
    }
    if (ended) {
        check(!world.port.is_open(), "the port is closed at the end");
        check(!world.view.receive_active(), "receive lamp off at the end");
    }
    check(world.dialogs.shown.isEmpty(), "no message for device input");
    return 0;
}
