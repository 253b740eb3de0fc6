// Measures the program's transfers end to end: the real window, driven by its bench buttons, on
// the real serial port layer, against korinte-sim on a pseudo-terminal. Prints one table.
//
//  - file bytes/s of a 50 KB upload and download over the cable (19200 8N1) and of a framed
//    infrared send and receive (9600 8O1), the device pacing the line, against the ceiling the
//    protocol's own bytes allow: every byte both sides put on the wire during the transfer (as
//    the device counts them), each taking its bits at the line rate, one after another, since
//    the two sides take turns; the paced rows (the window's and korinte-cli's) run once for each
//    way korinte-sim's receiver hands the device's bytes on (--delivery: as they are due, one
//    byte a write, a 16550's 8- or 14-byte pieces, a USB adapter's packets); with --listener the
//    whole run has an accessibility listener on the bus, as a screen reader would be;
//  - the same four unpaced, for a 1 MB file;
//  - the process's CPU time while a PC-link exchange waits out its 10 s silence limit;
//  - the median time from the device's last byte on the line to the PC's next byte (the device
//    measures it), over the paced and over the unpaced transfers, and beside it the same for a
//    bare echo on a pseudo-terminal with both ends asleep (pty_answer_floor), the floor under
//    the paced figures on this machine;
//  - the process's peak resident memory (VmHWM) after the 1 MB transfers;
//  - korinte-cli's get and put, each a whole run of the program (start-up included), 50 KB paced
//    at 19200 and 1 MB unpaced, against the same ceilings, and its start-up: from starting the
//    process to its first byte on the line, as its --trace stamps it;
//  - a whole-device backup (完全ﾊﾞｯｸｱｯﾌﾟ) of 3 drives, 40 files, 300 KB over the paced cable,
//    against the ceiling of every byte the backup put on the wire, listings included; then, on
//    the same line, a backup of only the files changed since it with nothing changed, and one
//    after one file of the 40 was changed, each against the full backup's time, with the bytes
//    it fetched again because they carry the newest date of the earlier listings.
//
// Every figure is measured in 3 runs; the table gives the median and each run, and marks a figure
// that moved more than 25 % from its median. Also: the CPU share of a core during each transfer
// (the window's process for its rows, the korinte-cli process for korinte-cli's), the p99 answer
// time and the answers slower than 2 ms, and the cost per line of the window's log at 100 000 lines
// against the first 2 000.
//
// Usage: transfer_bench --help. The pieces are in bench/transfer/: the device and the window
// (sim_run), the window's and korinte-cli's transfers, the rows and figures, the whole run and
// its report.

#include "bench/transfer/accessibility_listener.h"
#include "bench/transfer/backup_series.h"
#include "bench/transfer/bench_options.h"
#include "bench/transfer/bench_results.h"
#include "bench/transfer/timed_application.h"

#include <QTemporaryDir>
#include <cstdio>

using namespace korinte::bench;

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const BenchCommandLine command_line = parse_bench_options(arguments);
    const bool with_listener = command_line.options && command_line.options->with_listener;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", with_listener ? "xcb" : "offscreen");
    // The window's toolkit looks for the accessibility bus and reads the screen reader flag as it
    // starts: the bus and the listener come first.
    SessionBus session_bus;
    AccessibilityListener listener;
    if (with_listener) {
        QString error;
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
            error = QStringLiteral("--listener needs a platform with accessibility, not offscreen");
        else if (qEnvironmentVariableIsEmpty("DISPLAY"))
            error = QStringLiteral("--listener needs a display: run it under xvfb-run");
        if (error.isEmpty() && session_bus.start(&error))
            listener.start(&error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "transfer_bench: %s\n", qPrintable(error));
            return 1;
        }
    }
    TimedApplication app(argc, argv);
    if (!command_line.options) {
        std::fprintf(command_line.exit_code == 0 ? stdout : stderr, "%s\n",
                     qPrintable(command_line.text));
        return command_line.exit_code;
    }
    const BenchOptions& options = *command_line.options;
    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "transfer_bench: no temporary folder: %s\n",
                     qPrintable(temp.errorString()));
        return 1;
    }

    if (options.backup_only) {
        QList<BackupSeries> runs;
        QList<QList<Row>> full;
        bool ok = true;
        for (int run = 0; run < kRuns; ++run) {
            runs << device_backups(temp.path() + QStringLiteral("/backup%1").arg(run),
                                   bench_sizes(options.quick).backup_bytes);
            full << QList<Row>{runs.last().full};
            ok = ok && runs.last().full.ok && runs.last().nothing_changed.ok &&
                 runs.last().one_changed.ok;
        }
        print_rows(full);
        print_backup_series(runs);
        return ok ? 0 : 1;
    }
    print_results(run_bench(temp.path(), options, with_listener ? &listener : nullptr), options);
    return 0;
}
