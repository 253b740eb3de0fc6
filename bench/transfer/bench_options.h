#pragma once

#include "bench/transfer/paced_lines.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte::bench {

// What one run of the transfer bench measures, from its command line.
struct BenchOptions {
    bool quick = false;       // small files: a quick check that every row works
    bool backup_only = false; // the backup rows alone
    bool with_backup = true;
    bool with_cli = true;
    bool with_paced = true;
    bool with_unpaced = true;
    // The paced rows run once for each of these ways of handing the device's bytes on.
    QStringList deliveries = delivery_names();
    // For each delivery, the window's upload and korinte-cli's get again with the device's
    // answer frames of each of these sizes, and the window's framed receive with its infrared
    // blocks of each of these (the device's own sizes run with every row).
    QList<int> frame_sizes;
    QList<int> block_sizes;
    // The whole run with an accessibility listener beside it, started before the window.
    bool with_listener = false;

    // Every set of paced rows the options ask for.
    QList<PacedLine> paced_lines() const;
};

// The sizes of the measured files.
struct BenchSizes {
    qint64 paced_bytes;
    qint64 ir_bytes;
    qint64 big_bytes;
    qint64 backup_bytes;
};
BenchSizes bench_sizes(bool quick);

// The options, or the text to print and the exit status: the usage with 0 for --help, an
// error and the usage with 2 for an unknown argument.
struct BenchCommandLine {
    std::optional<BenchOptions> options;
    QString text;
    int exit_code = 0;
};
BenchCommandLine parse_bench_options(const QStringList& arguments);

} // namespace korinte::bench
