#include "bench/transfer/bench_options.h"

namespace korinte::bench {

namespace {

const char* const kUsage =
    "Usage: transfer_bench [--quick] [--backup] [--no-backup] [--no-cli] [--no-paced]\n"
    "                      [--no-unpaced]\n"
    "Measures the window's, korinte-cli's and the backup's transfers against korinte-sim.\n"
    "  --quick       10 KB paced files, 200 KB unpaced ones and a 60 KB backup\n"
    "  --backup      the backup rows alone: full, then changed only\n"
    "  --no-backup   without the backup rows\n"
    "  --no-cli      without the korinte-cli rows\n"
    "  --no-paced    without the paced window rows\n"
    "  --no-unpaced  without the unpaced window rows\n"
    "  --help        this text";

} // namespace

BenchSizes bench_sizes(bool quick) {
    return quick ? BenchSizes{10 * 1024, 4 * 1024, 200 * 1024, 60 * 1024}
                 : BenchSizes{50 * 1024, 16 * 1024, 1024 * 1024, 300 * 1024};
}

BenchCommandLine parse_bench_options(const QStringList& arguments) {
    BenchOptions options;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {std::nullopt, QString::fromLatin1(kUsage), 0};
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
            return {std::nullopt,
                    QStringLiteral("transfer_bench: unknown argument %1\n").arg(argument) +
                        QString::fromLatin1(kUsage),
                    2};
    }
    return {options, QString(), 0};
}

} // namespace korinte::bench
