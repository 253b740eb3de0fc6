#pragma once

#include "bench/transfer/paced_lines.h"
#include "bench/transfer/rows.h"

#include <QList>
#include <QString>

namespace korinte::bench {

// korinte-cli's get and put of one file, each a whole run of the program; their CPU share is
// the program's own. A paced line hands the device's bytes on as `line` says; one with a frame
// size of its own runs the get alone.
QList<Row> cli_transfers(const QString& root, bool paced, qint64 bytes, const PacedLine& line = {});

// Milliseconds from starting korinte-cli to its first byte on the line, the median of runs;
// -1 when no run gave a figure.
double cli_start_to_first_byte_ms(const QString& root, int runs);

} // namespace korinte::bench
