/*
 * Measures korinte-cli as whole processes run against a simulated device. cli_transfers lays
 * copies of one reference file where get and put will read them, times each command through
 * measure, and compares what arrived with the reference. cli_start_to_first_byte_ms takes its
 * delays from the trace files the program writes, not from the time a command lasts.
 */
#include "bench/transfer/cli_runs.h"

#include "bench/transfer/bench_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace korinte::bench {

QList<Row> cli_transfers(const QString& root, bool paced, qint64 bytes, const PacedLine& line) {
    QList<Row> rows;
    const QString tag = paced ? line.tag() : QStringLiteral(" (unpaced)");
    SimRun s(root, paced ? line.sim_options() : QStringList{"--pace", "off"});
    const QString file = s.root_path("reference.dat");
    write_file(file, binary_data(bytes));
    QFile::copy(file, s.device_path("UP.DAT"));
    QFile::copy(file, s.root_path("DOWN.DAT"));
    if (!s.start(0, 6))
        return rows;
    QDir().mkpath(s.root_path("got"));
    // Paced, a byte costs 10 bits at 19200 baud, so the wire carries at most 1920 bytes a second;
    // a baud of 0 leaves the unpaced row without a ceiling.
    rows << measure(
        s, QStringLiteral("korinte-cli get, %1 KB%2").arg(bytes / 1024).arg(tag), bytes, 10,
        paced ? 19200 : 0, CpuOf::EndedChildren,
        [&] {
            return timed([&] { s.run_cli({"get", "S1", "UP.DAT", "-o", s.root_path("got")}); });
        },
        [&] { return same_file(s.root_path("got/UP.DAT"), file); });
    rows.last().frames = frames_for(bytes, line.upload_frame_bytes());
    if (!line.all_rows())
        return rows;
    rows << measure(
        s, QStringLiteral("korinte-cli put, %1 KB%2").arg(bytes / 1024).arg(tag), bytes, 10,
        paced ? 19200 : 0, CpuOf::EndedChildren,
        [&] { return timed([&] {
                  s.run_cli({"put", "S1", s.root_path("DOWN.DAT")});
              }); },
        [&] { return same_file(s.device_path("DOWN.DAT"), file); });
    rows.last().frames = frames_for(bytes, kDeviceFrameBytes);
    return rows;
}

double cli_start_to_first_byte_ms(const QString& root, int runs) {
    SimRun s(root, {"--pace", "off"});
    if (!s.start(0, 6))
        return -1;
    static const QRegularExpression header(QStringLiteral("milliseconds since (\\S+)"));
    static const QRegularExpression first_out(QStringLiteral("\\n *([0-9.]+) out "));
    QList<double> delays;
    for (int run = 0; run < runs; ++run) {
        const QString trace = s.root_path(QStringLiteral("trace%1.txt").arg(run));
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        if (!s.run_cli({"--trace", trace, "raw", "CFV"}))
            continue;
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QRegularExpressionMatch h = header.match(text);
        const QRegularExpressionMatch o = first_out.match(text);
        if (!h.hasMatch() || !o.hasMatch())
            continue;
        const qint64 main_began =
            QDateTime::fromString(h.captured(1), Qt::ISODateWithMs).toMSecsSinceEpoch();
        // The trace counts from the moment in its header. A header 12 ms after the start and a
        // first "out" at 30.5 make 42.5 ms.
        delays << static_cast<double>(main_began - started) + o.captured(1).toDouble();
    }
    if (delays.isEmpty())
        return -1;
    // Runs that failed or left no usable trace are not in the list; with an even number left, this
    // takes the upper of the two middle delays.
    std::sort(delays.begin(), delays.end());
    return delays[delays.size() / 2];
}

} // namespace korinte::bench
