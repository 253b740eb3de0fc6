// korinte-sim: a virtual Zaurus on a pseudo-terminal. See --help.

#include "sim/core/device_files.h"
#include "sim/core/virtual_device.h"
#include "sim/program/pty_host.h"
#include "sim/program/sim_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The event loop watches the read end and the handler writes to the other. Both stay -1 until main
// makes the pipe, which has to happen before the handler is installed.
int signal_pipe[2] = {-1, -1};

// A handler may call only async-signal-safe functions, so it writes one byte and leaves the
// quitting to the event loop. The byte's value does not matter.
void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    // The plain poll loop: the device wakes for every byte of a paced line, and glib's loop does
    // more work at each wake-up before the bytes are read. Nothing here needs glib.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korinte-sim"));
    using namespace korinte::sim;

    QString message;
    int exit_code = 0;
    // Nullopt covers --help and --version as well as bad values: those two come with exit code 0
    // and go to standard output, errors to standard error.
    const auto options = parse_sim_options(QCoreApplication::arguments(), message, exit_code);
    if (!options) {
        std::fprintf(exit_code == 0 ? stdout : stderr, "%s\n", qPrintable(message));
        return exit_code;
    }

    QString error;
    QStringList warnings;
    auto files = DeviceFiles::load(options->device_folder, options->in_place, &error, &warnings);
    if (!files) {
        std::fprintf(stderr, "korinte-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (options->sample_dates) {
        QFile dates(QDir(options->device_folder).filePath(QStringLiteral("file-dates.txt")));
        if (dates.open(QIODevice::ReadOnly))
            files->apply_dates(dates.readAll(), &warnings);
    }
    for (const QString& w : warnings)
        std::fprintf(stderr, "korinte-sim: %s\n", qPrintable(w));
    // The files move into the device here, so the dates must be applied before this line.
    VirtualDevice device(std::move(*files), options->config);
    QFile data(options->data_file);
    if (data.open(QIODevice::ReadOnly))
        device.set_send_data(data.readAll());

    // Non-blocking, so a full pipe makes the handler's write fail instead of hanging the program;
    // the bytes already waiting still wake the loop.
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("korinte-sim: pipe");
        return 1;
    }
    QSocketNotifier signal_notifier(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(&signal_notifier, &QSocketNotifier::activated, &app,
                     [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared after device, to which it keeps a reference, so that it is destroyed first.
    PtyHost host(device, *options);
    if (!host.start(&error)) {
        std::fprintf(stderr, "korinte-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (!options->quiet)
        std::fprintf(stderr, "korinte-sim: serving %s (drives %s)%s\n",
                     qPrintable(options->device_folder),
                     qPrintable(device.files().drives().join(QLatin1Char(' '))),
                     options->in_place ? " in place" : ", changes kept in memory");
    const int result = app.exec();
    if (!options->quiet)
        std::fprintf(stderr, "korinte-sim: stopped\n");
    return result;
}
