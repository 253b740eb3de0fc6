/*
 * Runs the measures the options ask for kRuns times and gathers their figures into one
 * BenchResults. A run works under a folder of its own and goes from the paced rows, line by line,
 * to the unpaced, backup and korinte-cli rows and a wait on a silent device. It appends one list
 * of rows for each kind measured, so print_rows can set row i of one run beside row i of the next.
 * Peak memory, the log ratio and korinte-cli's start time are taken once, after the last run.
 */
#include "bench/transfer/accessibility_listener.h"
#include "bench/transfer/bench_files.h"
#include "bench/transfer/bench_results.h"
#include "bench/transfer/cli_runs.h"
#include "bench/transfer/window_transfers.h"

#include <QProcess>
#include <optional>
#include <utility>

namespace korinte::bench {

namespace {

// The pseudo-terminal's own answer floor (an echo with both ends asleep), median and p99 in
// milliseconds; nullopt when the helper is missing or fails.
std::optional<std::pair<double, double>> pty_answer_floor_ms() {
    QProcess floor;
    floor.start(QStringLiteral(KORINTE_PTY_FLOOR_PROGRAM), {QStringLiteral("1000")});
    if (!floor.waitForFinished(60000) || floor.exitCode() != 0)
        return std::nullopt;
    // simplified() drops the closing newline and squeezes runs of blanks, so "12.5  40.1\n" splits
    // into exactly two parts; another count is taken as a failure.
    const QStringList parts =
        QString::fromLatin1(floor.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair{parts[0].toDouble(), parts[1].toDouble()};
}

// The paced rows of one run, for every paced line: the window's and korinte-cli's.
void run_paced_lines(const QString& root, const BenchOptions& options,
                     AccessibilityListener* listener, BenchResults& r) {
    const BenchSizes sizes = bench_sizes(options.quick);
    // Filled across all the paced lines, so that a run adds one list to the results however many
    // lines it has.
    QList<Row> window_rows, cli_rows;
    for (const PacedLine& line : options.paced_lines()) {
        // A usb line with 64-byte frames and a listener works in "paced-usb-f64-a11y"; a size of 0
        // adds no part to the name.
        const QString folder =
            root + "/paced-" + line.delivery +
            (line.frame_bytes ? QStringLiteral("-f%1").arg(line.frame_bytes) : QString()) +
            (line.block_bytes ? QStringLiteral("-b%1").arg(line.block_bytes) : QString()) +
            (line.listener ? "-a11y" : "");
        if (listener)
            listener->heard(); // what it heard before these rows is not theirs
        if (options.with_paced) {
            DeviceCounts cable, ir;
            window_rows << four_transfers(folder, true, sizes.paced_bytes, sizes.ir_bytes, &cable,
                                          &ir, line);
            r.paced_cable_counts[line.tag()] << cable;
            r.paced_ir_counts[line.tag()] << ir;
        }
        if (options.with_cli && line.runs_uploads())
            cli_rows << cli_transfers(folder + "/cli", true, sizes.paced_bytes, line);
        // mid(2) cuts the ", " that a tag starts with: ", usb, listener" is reported as "usb,
        // listener: " and what was heard.
        if (listener)
            r.listener_reports << line.tag().mid(2) + QStringLiteral(": ") + listener->heard();
    }
    if (options.with_paced)
        r.paced << window_rows;
    if (options.with_cli)
        r.cli_paced << cli_rows;
}

} // namespace

BenchResults run_bench(const QString& folder, const BenchOptions& options,
                       AccessibilityListener* listener) {
    const BenchSizes sizes = bench_sizes(options.quick);
    BenchResults r;
    for (int run = 0; run < kRuns; ++run) {
        if (options.with_paced) {
            if (const auto floor = pty_answer_floor_ms()) {
                r.floor_median.values << floor->first;
                r.floor_p99.values << floor->second;
            }
        }
        const QString root = folder + QStringLiteral("/run%1").arg(run);
        run_paced_lines(root, options, listener, r);
        DeviceCounts cable, ir;
        if (options.with_unpaced)
            r.unpaced << four_transfers(root + "/unpaced", false, sizes.big_bytes, sizes.big_bytes,
                                        &cable, &ir);
        // Added even when the unpaced rows are off, with the counts as constructed, so that these
        // lists hold one entry for each run.
        r.cable_counts << cable;
        r.ir_counts << ir;
        if (options.with_backup) {
            r.backups << device_backups(root + "/backup", sizes.backup_bytes);
            r.backup << QList<Row>{r.backups.last().full};
        }
        if (options.with_cli)
            r.cli_unpaced << cli_transfers(root + "/cli-unpaced", false, sizes.big_bytes);
        // A device that says nothing: the check command waits out the PC link's silence limit.
        if (const auto cpu = silent_wait_cpu_percent(root + "/silent"))
            r.idle_cpu.values << *cpu;
    }
    r.peak_kb = peak_resident_kb();
    r.log_ratio = log_cost_ratio(folder + "/log");
    if (options.with_cli)
        r.cli_start_ms = cli_start_to_first_byte_ms(folder + "/cli-start", 9);
    return r;
}

} // namespace korinte::bench
