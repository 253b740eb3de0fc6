/*
 * Measures single transfers and prints them as a table of medians. measure takes the device's byte
 * counts, the CPU time and the context switches before and after a transfer and keeps the
 * differences in a Row. print_rows then gathers the same row of every run into Figures, which give
 * the median, the spread and the list of runs. The transfer and its check come in as functions, so
 * window and korinte-cli rows go through the same steps.
 */
#include "bench/transfer/rows.h"

#include "bench/process_cpu.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korinte::bench {

namespace {

double cpu_seconds_of(CpuOf cpu_of) {
    return cpu_of == CpuOf::ThisProcess ? cpu_seconds() : ended_children_cpu_seconds();
}

} // namespace

double Figure::median() const {
    if (values.isEmpty())
        return 0;
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// For runs of 90, 100 and 130 the median is 100 and the farthest run 30 away, so the spread is 30
// and note() marks the figure. A median of 0, as with no values, gives 0 and avoids the division.
double Figure::spread_percent() const {
    const double m = median();
    double most = 0;
    for (double v : values)
        most = std::max(most, std::abs(v - m));
    return m != 0 ? 100.0 * most / std::abs(m) : 0;
}

QString Figure::runs(int precision) const {
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'f', precision);
    return texts.join(QStringLiteral(" / "));
}

QString Figure::note() const {
    return spread_percent() > 25 ? QStringLiteral("  varies ±%1%").arg(spread_percent(), 0, 'f', 0)
                                 : QString();
}

double timed(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

Row measure(SimRun& s, const QString& what, qint64 file_bytes, int bits_per_byte, int baud,
            CpuOf cpu_of, const std::function<double()>& run, const std::function<bool()>& check) {
    // The device's counts run on from transfer to transfer, so a row's own bytes are the
    // difference between two readings.
    const DeviceCounts before = s.counts();
    Row row;
    row.what = what;
    row.bytes = file_bytes;
    const double cpu0 = cpu_seconds_of(cpu_of);
    const long switches0 = voluntary_switches(cpu_of == CpuOf::EndedChildren);
    QElapsedTimer wall;
    wall.start();
    row.seconds = run();
    // Taken apart from row.seconds: run may wait before or after the span it reports, and the CPU
    // time covers all of it, so the share needs the whole wall time.
    const double wall_seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    row.cpu_seconds = cpu_seconds_of(cpu_of) - cpu0;
    row.wake_ups = voluntary_switches(cpu_of == CpuOf::EndedChildren) - switches0;
    if (wall_seconds > 0)
        row.cpu_share = row.cpu_seconds / wall_seconds;
    const DeviceCounts after = s.counts();
    const qint64 wire = (after.from_pc - before.from_pc) + (after.to_pc - before.to_pc);
    // The ceiling charges the file with everything sent either way. A file of 10000 bytes that put
    // 10500 on the wire at 10 bits and 19200 baud needs 5.47 s, a ceiling of about 1829 bytes/s.
    if (baud > 0 && wire > 0)
        row.ceiling = static_cast<double>(file_bytes) /
                      (static_cast<double>(wire) * bits_per_byte / static_cast<double>(baud));
    row.ok = check();
    if (!row.ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(s.verdict()));
    s.press_close();
    return row;
}

void print_rows(const QList<QList<Row>>& runs) {
    std::printf("\n%-40s %10s %-26s %8s %8s %6s  %s\n", "transfer (median of runs)", "bytes/s",
                "runs", "ceiling", "of ceil", "CPU", "result");
    if (runs.isEmpty())
        return;
    // The first run sets the rows and their names. A later run that is short of a row marks it
    // FAILED, while the runs that have it still give the median.
    for (qsizetype i = 0; i < runs.first().size(); ++i) {
        Figure rate, share, cpu, ceiling, wakes, per_wake, per_frame;
        bool ok = true;
        for (const QList<Row>& run : runs) {
            if (i >= run.size()) {
                ok = false;
                continue;
            }
            const Row& r = run[i];
            const double bps = r.seconds > 0 ? static_cast<double>(r.bytes) / r.seconds : 0;
            rate.values << bps;
            cpu.values << 100.0 * r.cpu_share;
            // Both counts are divisors here; a run without wake-ups adds no value rather than a
            // zero that would pull the median down.
            if (r.seconds > 0 && r.wake_ups > 0) {
                wakes.values << static_cast<double>(r.wake_ups) / r.seconds;
                per_wake.values << 1e6 * r.cpu_seconds / static_cast<double>(r.wake_ups);
            }
            if (r.frames > 0)
                per_frame.values << 1e3 * r.cpu_seconds / static_cast<double>(r.frames);
            if (r.ceiling > 0) {
                ceiling.values << r.ceiling;
                // Each run is set against its own ceiling before the median is taken, so the
                // printed share can differ slightly from the printed rate over the printed
                // ceiling.
                share.values << 100.0 * bps / r.ceiling;
            }
            ok = ok && r.ok;
        }
        const QString of_ceiling = share.values.isEmpty()
                                       ? QStringLiteral("-")
                                       : QString::number(share.median(), 'f', 1) + "%";
        const QString ceiling_text = ceiling.values.isEmpty()
                                         ? QStringLiteral("-")
                                         : QString::number(ceiling.median(), 'f', 0);
        std::printf("%-40s %10.0f %-26s %8s %8s %5.1f%%  %s%s\n", qPrintable(runs.first()[i].what),
                    rate.median(), qPrintable(rate.runs(0)), qPrintable(ceiling_text),
                    qPrintable(of_ceiling), cpu.median(), ok ? "byte-exact" : "FAILED",
                    qPrintable(rate.note()));
        if (!share.values.isEmpty())
            std::printf("%-40s %10s %-26s\n", "", "of ceil", qPrintable(share.runs(1)));
        std::printf("%-40s %10s %-26s\n", "", "CPU %", qPrintable(cpu.runs(1)));
        if (!per_frame.values.isEmpty())
            std::printf("%-40s %10s %-26s %8.3f ms of CPU a frame, %lld frames\n", "", "ms/frame",
                        qPrintable(per_frame.runs(3)), per_frame.median(),
                        static_cast<long long>(runs.first()[i].frames));
        if (!wakes.values.isEmpty())
            std::printf("%-40s %10s %-26s %8.0f /s, %.0f µs of CPU each\n", "", "wake-ups/s",
                        qPrintable(wakes.runs(0)), wakes.median(), per_wake.median());
    }
}

} // namespace korinte::bench
