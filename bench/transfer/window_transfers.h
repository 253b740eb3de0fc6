#pragma once

#include "bench/transfer/paced_lines.h"
#include "bench/transfer/rows.h"

#include <QList>
#include <QString>

namespace korinte::bench {

// Upload, download, framed send and framed receive on one kind of line, through the window's
// bench buttons; the device's counts of each line after its two transfers. A paced line hands the
// device's bytes on as `line` says.
QList<Row> four_transfers(const QString& root, bool paced, qint64 pclink_bytes, qint64 ir_bytes,
                          DeviceCounts* cable_counts, DeviceCounts* ir_counts,
                          const PacedLine& line = {});

// The cost per line of the window's log once it holds its 2000 lines, against the first 2000.
double log_cost_ratio(const QString& root);

// The CPU share of a core (in per cent) while the check command waits out the PC link's
// silence limit on a device that says nothing; nullopt when the device did not start.
std::optional<double> silent_wait_cpu_percent(const QString& root);

} // namespace korinte::bench
