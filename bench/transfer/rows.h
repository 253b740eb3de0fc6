#pragma once

#include "bench/transfer/sim_run.h"

#include <QList>
#include <QString>
#include <functional>

namespace korinte::bench {

// Every figure is measured in this many runs.
constexpr int kRuns = 3;

// One measured transfer.
struct Row {
    QString what;
    qint64 bytes = 0;
    double seconds = 0;
    double ceiling = 0;   // bytes/s the wire allows; 0: none
    double cpu_share = 0; // CPU time over wall time while it ran, 1 = one core
    double cpu_seconds = 0;
    long wake_ups = 0; // voluntary context switches of the measured process while it ran
    qint64 frames = 0; // the file's frames or blocks on the wire; 0: not counted
    bool ok = false;
};

// One figure over the runs: the median and how far the runs strayed from it.
struct Figure {
    QList<double> values;
    double median() const;
    // The largest distance of a run from the median, in per cent of the median.
    double spread_percent() const;
    QString runs(int precision) const;
    // Marks a figure that moved more than a quarter between runs.
    QString note() const;
};

// Whose CPU time a row counts: the bench's own (the window runs in it), or that of the
// children that ended while the transfer ran (a whole run of korinte-cli).
enum class CpuOf { ThisProcess, EndedChildren };

// The seconds run takes.
double timed(const std::function<void()>& run);

// Runs one transfer; its bytes/s and the ceiling from the device's byte counts.
// run returns the transfer's seconds.
Row measure(SimRun& s, const QString& what, qint64 file_bytes, int bits_per_byte, int baud,
            CpuOf cpu_of, const std::function<double()>& run, const std::function<bool()>& check);

// The rows of every run, each row's median above its runs.
void print_rows(const QList<QList<Row>>& runs);

} // namespace korinte::bench
