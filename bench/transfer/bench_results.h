#pragma once

#include "bench/transfer/backup_series.h"
#include "bench/transfer/bench_options.h"
#include "bench/transfer/rows.h"

#include <QList>
#include <QMap>
#include <QString>

namespace korinte::bench {

// Every figure of the bench over its runs.
struct BenchResults {
    QList<QList<Row>> paced, unpaced, backup, cli_paced, cli_unpaced;
    QList<BackupSeries> backups;
    QList<DeviceCounts> cable_counts, ir_counts;
    // The device's counts after the paced transfers of each run, by the paced line's tag.
    QMap<QString, QList<DeviceCounts>> paced_cable_counts, paced_ir_counts;
    // What the accessibility listener heard, one line for each set of rows it ran beside.
    QStringList listener_reports;
    Figure idle_cpu, floor_median, floor_p99;
    qint64 peak_kb = -1;
    double log_ratio = 0;
    double cli_start_ms = -1;
};

// Runs every measure the options ask for kRuns times, in folders under folder.
class AccessibilityListener;
// The whole run; with a listener, what it heard beside each set of paced rows.
BenchResults run_bench(const QString& folder, const BenchOptions& options,
                       AccessibilityListener* listener);

// The transfer tables and the table of the other measures, on standard output.
void print_results(const BenchResults& results, const BenchOptions& options);

} // namespace korinte::bench
