/*
 * Turns the bench's command line into options, and the options into the list of paced lines to
 * measure. parse_bench_options() goes through the arguments once and gives back either the options
 * or a text with a code, 2 for a usage error and 0 for help. paced_lines() then pairs each
 * delivery with the chosen frame and block sizes, while bench_sizes() picks the amounts of data
 * for a quick or a full run.
 */
#include "bench/transfer/bench_options.h"

namespace korinte::bench {

namespace {

// The sizes and limits in this text are written out by hand, so a change to bench_sizes() or to
// the device's frame or block size has to be made here too.
const char* const kUsage =
    "Usage: transfer_bench [--quick] [--backup] [--no-backup] [--no-cli] [--no-paced]\n"
    "                      [--no-unpaced] [--delivery LIST] [--frame-sizes LIST]\n"
    "                      [--block-sizes LIST] [--listener]\n"
    "Measures the window's, korinte-cli's and the backup's transfers against korinte-sim.\n"
    "  --quick       10 KB paced files, 200 KB unpaced ones and a 60 KB backup\n"
    "  --backup      the backup rows alone: full, then changed only\n"
    "  --no-backup   without the backup rows\n"
    "  --no-cli      without the korinte-cli rows\n"
    "  --no-paced    without the paced window rows\n"
    "  --no-unpaced  without the unpaced window rows\n"
    "  --delivery LIST  the paced rows for each of these ways of handing the device's bytes\n"
    "                on (comma-separated; default all): due, byte, fifo8, fifo14, usb\n"
    "  --frame-sizes LIST  for each delivery, the window's upload and korinte-cli's get\n"
    "                again with the device's answer frames of these sizes (1-253 bytes,\n"
    "                comma-separated; the device's own 253 is always run)\n"
    "  --block-sizes LIST  the same for the window's framed receive, with the device's\n"
    "                infrared blocks of these sizes (1-512 bytes; its own 512 always runs)\n"
    "  --listener    the whole run with an accessibility bus and a listener registered as a\n"
    "                screen reader registers, started before the window (the toolkit reads\n"
    "                the screen reader flag as it starts); needs dbus-daemon, at-spi2-core,\n"
    "                python3-dbus and a display for the xcb platform: run it under xvfb-run\n"
    "  --help        this text";

} // namespace

// The values are matched to the fields of BenchSizes by position, so their order must follow that
// type.
BenchSizes bench_sizes(bool quick) {
    return quick ? BenchSizes{10 * 1024, 4 * 1024, 200 * 1024, 60 * 1024}
                 : BenchSizes{50 * 1024, 16 * 1024, 1024 * 1024, 300 * 1024};
}

// Frame and block sizes are varied one at a time, never together. Deliveries due and usb with
// frame sizes 64,253 and block size 128 give six lines: for each delivery the plain one, one with
// frames of 64 and one with blocks of 128.
QList<PacedLine> BenchOptions::paced_lines() const {
    QList<PacedLine> lines;
    for (const QString& delivery : deliveries) {
        lines.append({delivery, with_listener});
        // The device's own size is skipped because the plain line above already covers it.
        for (int bytes : frame_sizes)
            if (bytes != kDeviceFrameBytes)
                lines.append({delivery, with_listener, bytes, 0});
        for (int bytes : block_sizes)
            if (bytes != kDeviceBlockBytes)
                lines.append({delivery, with_listener, 0, bytes});
    }
    return lines;
}

namespace {

// "64,120" into sizes from 1 to most; false for anything else.
bool read_sizes(const QString& list, int most, QList<int>& sizes) {
    // Cleared first, so an option given twice keeps its last list instead of joining both.
    sizes.clear();
    // Empty parts are dropped: "64,,120" gives 64 and 120, while "," gives nothing and fails at
    // the end.
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int bytes = item.toInt(&ok);
        if (!ok || bytes < 1 || bytes > most)
            return false;
        sizes.append(bytes);
    }
    return !sizes.isEmpty();
}

} // namespace

BenchCommandLine parse_bench_options(const QStringList& arguments) {
    BenchOptions options;
    const auto usage_error = [](const QString& text) {
        return BenchCommandLine{
            std::nullopt,
            QStringLiteral("transfer_bench: %1\n").arg(text) + QString::fromLatin1(kUsage), 2};
    };
    // Starts past the program's name. The first bad argument ends the parsing, and --help returns
    // at once whatever follows it.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--delivery")) {
            // Steps onto the value, which the loop then passes over; when the option came last,
            // the check stops before anything is read beyond the list.
            if (++i == arguments.size())
                return usage_error(QStringLiteral("--delivery needs a list"));
            const QString list = arguments[i];
            options.deliveries = list == QLatin1String("all")
                                     ? delivery_names()
                                     : list.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& name : options.deliveries)
                if (!delivery_names().contains(name))
                    return usage_error(QStringLiteral("unknown delivery %1").arg(name));
            // A list such as "," has no names for the loop above to reject, so it is caught here.
            if (options.deliveries.isEmpty())
                return usage_error(QStringLiteral("--delivery needs a list"));
            continue;
        }
        if (argument == QLatin1String("--frame-sizes") ||
            argument == QLatin1String("--block-sizes")) {
            // Chooses both the limit and the list to fill: 300 is refused as a frame size, whose
            // limit is 253, but accepted as a block size, whose limit is 512.
            const bool frames = argument == QLatin1String("--frame-sizes");
            if (++i == arguments.size() ||
                !read_sizes(arguments[i], frames ? kDeviceFrameBytes : kDeviceBlockBytes,
                            frames ? options.frame_sizes : options.block_sizes))
                return usage_error(QStringLiteral("%1 needs sizes from 1 to %2")
                                       .arg(argument)
                                       .arg(frames ? kDeviceFrameBytes : kDeviceBlockBytes));
            continue;
        }
        if (argument == QLatin1String("--listener")) {
            options.with_listener = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {std::nullopt, QString::fromLatin1(kUsage), 0};
        // These switches aren't weighed against each other: --backup with --no-backup comes back
        // with both fields set.
        if (argument == QLatin1String("--quick"))
            options.quick = true;
        else if (argument == QLatin1String("--backup"))
            options.backup_only = true;
        else if (argument == QLatin1String("--no-backup"))
            options.with_backup = false;
        else if (argument == QLatin1String("--no-cli"))
            options.with_cli = false;
        else if (argument == QLatin1String("--no-paced"))
            options.with_paced = false;
        else if (argument == QLatin1String("--no-unpaced"))
            options.with_unpaced = false;
        else
            return usage_error(QStringLiteral("unknown argument %1").arg(argument));
    }
    return {options, QString(), 0};
}

} // namespace korinte::bench
