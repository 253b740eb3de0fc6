/*
 * Prints the collected figures on standard output: first the transfer tables, then a line or a few
 * for each of the other measures. Nothing is measured here; medians, lists of runs and notes on
 * the spread come from Figure. What was left out shows itself in one of three ways: by an option,
 * by an empty list, or by device counts without a single answer.
 */
#include "bench/transfer/bench_results.h"

#include <cstdio>

namespace korinte::bench {

namespace {

// The answer times the device measured on one kind of line, over the runs.
void print_answer_times(const char* what, const QList<DeviceCounts>& counts) {
    Figure median, p99, slow;
    qint64 answers = 0;
    for (const DeviceCounts& c : counts) {
        // The device counts in microseconds and the table shows milliseconds: 850 us prints as
        // 0.850.
        median.values << static_cast<double>(c.median_answer_us) / 1000.0;
        p99.values << static_cast<double>(c.p99_answer_us) / 1000.0;
        slow.values << static_cast<double>(c.slow_answers);
        answers += c.answers;
    }
    // The list itself is no sign of this, since run_bench adds an entry for the unpaced rows even
    // when it skips them; only the sum of the answers tells.
    if (answers == 0) // those transfers were left out
        return;
    std::printf("%-52s %7.3f ms  %s%s\n",
                qPrintable(QStringLiteral("median answer time, %1").arg(what)), median.median(),
                qPrintable(median.runs(3)), qPrintable(median.note()));
    std::printf("%-52s %7.3f ms  %s%s\n",
                qPrintable(QStringLiteral("p99 answer time, %1").arg(what)), p99.median(),
                qPrintable(p99.runs(3)), qPrintable(p99.note()));
    // The slow answers are a median over the runs but the total is a sum, so runs of 1, 2 and 6
    // slow answers in 1000 each read as 2 of 3000.
    std::printf("%-52s %10.0f  %s   (of %lld answers in all runs)\n",
                qPrintable(QStringLiteral("answers over 2 ms, %1").arg(what)), slow.median(),
                qPrintable(slow.runs(0)), static_cast<long long>(answers));
}

} // namespace

void print_results(const BenchResults& r, const BenchOptions& options) {
    std::printf("\n%d runs of every figure; each row shows the median and, below it, the runs.\n",
                kRuns);
    // Called even when these rows were left out: print_rows then gets no runs and prints the
    // heading alone.
    print_rows(r.paced);
    print_rows(r.unpaced);
    if (options.with_backup) {
        print_rows(r.backup);
        print_backup_series(r.backups);
    }
    if (options.with_cli) {
        print_rows(r.cli_paced);
        print_rows(r.cli_unpaced);
    }

    std::printf("\n%-52s %10s  %s\n", "measure (median of runs)", "median", "runs");
    std::printf("%-52s %9.2f%%  %s%s\n", "CPU while waiting 10 s for a silent device",
                r.idle_cpu.median(), qPrintable(r.idle_cpu.runs(2)), qPrintable(r.idle_cpu.note()));
    // QMap goes through its keys in sorted order, so ", byte" comes before ", due" whatever the
    // command line said. The tag brings its own comma, which gives "PC link (paced, byte)".
    for (auto it = r.paced_cable_counts.cbegin(); it != r.paced_cable_counts.cend(); ++it)
        print_answer_times(qPrintable(QStringLiteral("PC link (paced%1)").arg(it.key())),
                           it.value());
    for (auto it = r.paced_ir_counts.cbegin(); it != r.paced_ir_counts.cend(); ++it)
        print_answer_times(qPrintable(QStringLiteral("infrared (paced%1)").arg(it.key())),
                           it.value());
    print_answer_times("PC link (unpaced)", r.cable_counts);
    print_answer_times("infrared (unpaced)", r.ir_counts);
    // Empty when the paced rows were off or the helper failed in every run. Both floor figures are
    // filled together, so testing one covers both.
    if (!r.floor_median.values.isEmpty()) {
        std::printf("%-52s %7.3f ms  %s%s\n", "median answer of a bare echo, both ends asleep",
                    r.floor_median.median(), qPrintable(r.floor_median.runs(3)),
                    qPrintable(r.floor_median.note()));
        std::printf("%-52s %7.3f ms  %s%s\n", "p99 answer of a bare echo, both ends asleep",
                    r.floor_p99.median(), qPrintable(r.floor_p99.runs(3)),
                    qPrintable(r.floor_p99.note()));
    }
    // One number for the whole process, not a median over the runs; 153600 KB prints as 150.0 MB.
    std::printf("%-52s %7.1f MB\n", "peak memory (VmHWM) after all runs",
                static_cast<double>(r.peak_kb) / 1024.0);
    std::printf("%-52s %10.2f\n", "log: cost per line of 100 000 lines / of the first 2 000",
                r.log_ratio);
    for (const QString& heard : r.listener_reports)
        std::printf("accessibility listener, %s\n", qPrintable(heard));
    if (options.with_cli)
        std::printf("%-52s %7.1f ms (median of 9)\n",
                    "korinte-cli start to its first byte on the line", r.cli_start_ms);
}

} // namespace korinte::bench
