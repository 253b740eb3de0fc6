/*
 * Times transfers and waits of the bench window against a simulated device process. Each function
 * builds a SimRun under the given root, starts it with a connection type and speed, and drives the
 * window through it. The four transfers first write reference files. Each row then pairs a timed
 * action with a check that compares what arrived with such a file. When a device does not start,
 * the caller gets the rows gathered so far, 0 or nullopt.
 */
#include "bench/transfer/window_transfers.h"

#include "bench/process_cpu.h"
#include "bench/transfer/bench_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace korinte::bench {

// The result may hold fewer rows than four: a device that does not start, or a line that skips
// some rows, ends it early. Both count pointers may be null.
QList<Row> four_transfers(const QString& root, bool paced, qint64 pclink_bytes, qint64 ir_bytes,
                          DeviceCounts* cable_counts, DeviceCounts* ir_counts,
                          const PacedLine& line) {
    QList<Row> rows;
    const QString tag = paced ? line.tag() : QStringLiteral(" (unpaced)");
    const QStringList pace = paced ? line.sim_options() : QStringList{"--pace", "off"};
    QDir().mkpath(root);
    const QString file = root + "/reference.dat";
    const QString with_mark = root + "/reference.txt";
    write_file(file, binary_data(pclink_bytes));
    // A framed transfer carries three bytes after the data: 0x1A, CR and LF. Both framed checks
    // therefore compare with this file and not with the bare text.
    write_file(with_mark, text_data(ir_bytes) + QByteArray("\x1A\r\n", 3));
    if (line.runs_uploads()) {
        SimRun s(root + (paced ? "/cable" : "/cable-unpaced"), pace);
        QFile::copy(file, s.device_path("UP.DAT"));
        QFile::copy(file, s.root_path("DOWN.DAT"));
        if (!s.start(0, 6))
            return rows;
        // The listing comes before the timed lambda, so its time is not part of the upload's.
        s.list_and_select(QStringLiteral("UP.DAT"));
        // A byte takes 10 bits on the 8N1 cable, so 19200 bit/s allows 1920 bytes/s. The 8O1
        // infrared rows below pass 11 for the parity bit, about 872 bytes/s at 9600. An unpaced
        // row passes 0 as its rate.
        rows << measure(
            s, QStringLiteral("upload RFU, %1 KB%2").arg(pclink_bytes / 1024).arg(tag),
            pclink_bytes, 10, paced ? 19200 : 0, CpuOf::ThisProcess,
            [&] { return timed([&] { s.upload(); }); },
            [&] { return same_file(s.working_path("UP.DAT"), file); });
        rows.last().frames = frames_for(pclink_bytes, line.upload_frame_bytes());
        // Taken here as well as after the download, because a line without all rows returns just
        // below.
        if (cable_counts)
            *cable_counts = s.counts();
        if (!line.all_rows())
            return rows;
        rows << measure(
            s, QStringLiteral("download RFD, %1 KB%2").arg(pclink_bytes / 1024).arg(tag),
            pclink_bytes, 10, paced ? 19200 : 0, CpuOf::ThisProcess,
            [&] { return timed([&] { s.download(s.root_path("DOWN.DAT")); }); },
            [&] { return same_file(s.device_path("DOWN.DAT"), file); });
        rows.last().frames = frames_for(pclink_bytes, kDeviceFrameBytes);
        if (cable_counts)
            *cable_counts = s.counts();
    }
    if (line.runs_framed_receive()) {
        SimRun s(root + (paced ? "/infrared" : "/infrared-unpaced"),
                 QStringList{"--data", root + "/ir-data.txt", "--save-received",
                             root + "/ir-received.txt"} +
                     pace);
        write_file(root + "/ir-data.txt", text_data(ir_bytes));
        QFile::copy(root + "/ir-data.txt", s.root_path("SEND.TXT"));
        if (!s.start(1, 5))
            return rows;
        // Must be queued before the framed send, whose file dialog takes it as its answer.
        s.dialogs_.open_answers.push_back(s.root_path("SEND.TXT"));
        // The data and its end mark, then the end block (empty when they fill the last one).
        const qint64 sent_blocks = (ir_bytes + 3) / kDeviceBlockBytes + 1;
        // The same sum with the line's own block size. If blocks held 256 bytes, 509 data bytes
        // and 3 more would fill two and need an empty third; 510 would leave one byte for the
        // third.
        const qint64 received_blocks = (ir_bytes + 3) / line.infrared_block_bytes() + 1;
        if (line.all_rows()) {
            rows << measure(
                s, QStringLiteral("framed send, %1 KB%2").arg(ir_bytes / 1024).arg(tag), ir_bytes,
                11, paced ? 9600 : 0, CpuOf::ThisProcess,
                [&] { return s.data_transfer(17, "receive-framed"); },
                [&] {
                    // The device saves this file in its own process, so it may be complete only a
                    // little after the window has finished. The receive below needs no such wait,
                    // as the window writes that file itself.
                    return s.wait_until(
                        [&] { return same_file(root + "/ir-received.txt", with_mark); }, 5000);
                });
            rows.last().frames = sent_blocks;
        }
        rows << measure(
            s, QStringLiteral("framed receive, %1 KB%2").arg(ir_bytes / 1024).arg(tag), ir_bytes,
            11, paced ? 9600 : 0, CpuOf::ThisProcess,
            [&] { return s.data_transfer(18, "send-framed"); },
            [&] { return same_file(s.working_path("rec_data.txt"), with_mark); });
        rows.last().frames = received_blocks;
        // The file lies in root itself, which a paced and an unpaced run can share. Left behind,
        // it could satisfy the next framed send's check before anything arrived.
        QFile::remove(root + "/ir-received.txt");
        if (ir_counts)
            *ir_counts = s.counts();
    }
    return rows;
}

// A result of 0 means that there is no figure: the device did not start or the first batch took no
// measurable time.
double log_cost_ratio(const QString& root) {
    SimRun s(root, {});
    if (!s.start(0, 6))
        return 0;
    frm_tevo* window = s.window();
    const auto per_line_ns = [&](int lines, int from) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < lines; ++i)
            window->link_view().append_log(QStringLiteral("retry = ") + QString::number(from + i));
        QCoreApplication::processEvents(); // a batch of rows follows
        return static_cast<double>(t.nsecsElapsed()) / lines;
    };
    // The order matters: the first batch starts on the fresh window's log, the second finds those
    // 2000 lines in it. If they cost 400 ns and 500 ns a line, the ratio is 1.25.
    const double first = per_line_ns(2000, 0);
    const double many = per_line_ns(100000, 2000);
    return first > 0 ? many / first : 0;
}

std::optional<double> silent_wait_cpu_percent(const QString& root) {
    SimRun s(root, {"--fault", "silence-after=0"});
    if (!s.start(0, 6))
        return std::nullopt;
    // check() returns once the wait is over, so the readings before and after it enclose the whole
    // wait. 0.02 s of CPU time over 10 s gives 0.2.
    const double cpu0 = cpu_seconds();
    QElapsedTimer t;
    t.start();
    s.check(QStringLiteral("NONE.DAT")); // the CFF is never acknowledged
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    return 100.0 * (cpu_seconds() - cpu0) / seconds;
}

} // namespace korinte::bench
