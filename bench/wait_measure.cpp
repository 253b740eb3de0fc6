// Measures the serial channel's wait on a pseudo-terminal with the real platform layer:
//  1. the CPU time the process spends in a wait_input that nothing ends until tim_out does;
//  2. the time from a byte written on the far end to wait_input returning.
// Usage: wait_measure [idle seconds, default 10] [samples, default 200]

#include "bench/process_cpu.h"
#include "link/serial_channel.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korinte;
using Steady = std::chrono::steady_clock;

namespace {

// Drops whatever the channel shows, so that lamps and log lines add no drawing to the measured
// times.
class SilentView : public LinkView {
public:
    void set_send_lamp(bool) override {}
    void set_receive_lamp(bool) override {}
    void append_log(const QString&) override {}
    void show_block_no(const QString&) override {}
};

// Prints the reason for a failure, which the bool from init_port cannot carry. The port and file
// parts are tested separately, since either may be absent.
class PrintingReports : public FailureReports {
public:
    void failure_reported(const Failure& failure) override {
        if (failure.port)
            std::fprintf(stderr, "COM%d did not open: %s\n", failure.port->port_number,
                         qPrintable(failure.port->result.detail));
        if (failure.file)
            std::fprintf(stderr, "%s: %s\n", qPrintable(failure.file->path),
                         qPrintable(failure.file->cause));
    }
};

// Both threads stamp with this steady clock, so their stamps can be subtracted and a change of the
// system time does not disturb them.
qint64 now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

// Sorts its own copy, so the caller's samples keep their order. The values must not be empty,
// because size() - 1 would wrap round. The index is cut down to a whole number: with 200 samples,
// 0.9 gives 179.1 and so the 180th smallest, and 1.0 gives the largest.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double idle_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int samples = argc > 2 ? std::atoi(argv[2]) : 200;

    // O_NOCTTY keeps the terminal from becoming the process's controlling terminal. The far side
    // can be opened only after grantpt and unlockpt.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    // The port finds COM1 through the link dosdevices/com1 in its settings folder. The link has to
    // exist before init_port opens the port.
    QTemporaryDir settings_dir;
    QDir(settings_dir.path()).mkpath(QStringLiteral("dosdevices"));
    QFile::link(QString::fromLocal8Bit(ptsname(master)),
                settings_dir.filePath(QStringLiteral("dosdevices/com1")));

    // These objects are declared before the channel that is given them, so they are destroyed
    // after it.
    QtEventPump pump;
    SystemClock clock;
    QtOneShotTimer tim_out;
    QtSerialPort port(pump, settings_dir.path() + QLatin1Char('/'));
    LinkFlags flags;
    Settings settings;
    settings.SPEED = 5; // 9600 bit/s over the cable
    SilentView view;
    PrintingReports reports;
    SerialChannel channel({port, pump, clock, tim_out, flags, settings, view, reports});
    if (!channel.init_port(0))
        return 1;
    std::printf("port: COM1 -> %s\n", qPrintable(port.device_path()));

    // 1. Idle wait: nothing arrives; tim_out ends the wait.
    const auto idle_ms = static_cast<int>(idle_seconds * 1000);
    // Nothing writes to the terminal yet, so this timeout is what ends the wait; it has to be
    // armed first. The default of 10 s becomes 10000 ms.
    channel.start_timeout(idle_ms);
    const double cpu_before = cpu_seconds();
    const auto wall_before = Steady::now();
    const bool got = channel.wait_input(1);
    const double wall = std::chrono::duration<double>(Steady::now() - wall_before).count();
    const double cpu = cpu_seconds() - cpu_before;
    std::printf("idle wait_input: %s after %.3f s wall, %.4f s CPU = %.3f%% of one core\n",
                got ? "data (unexpected)" : "timed out", wall, cpu, 100.0 * cpu / wall);

    // 2. Latency: a thread plays the device and writes one byte at random moments.
    std::atomic<qint64> written_at{0};
    std::atomic<bool> failed{false};
    std::thread device([&] {
        // The fixed seed repeats the same sequence of gaps in each run with the same library.
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> gap_ms(3, 12);
        for (int i = 0; i < samples && !failed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms(random)));
            // Stamped before the write, so that the main thread cannot wake up and find an old
            // stamp. The write call itself is therefore part of the latency.
            written_at = now_ns();
            if (write(master, "\x06", 1) != 1)
                failed = true;
            // The next byte only once the PC has taken this one.
            while (written_at != 0 && !failed)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<double> latencies_us;
    latencies_us.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        channel.start_timeout(2000);
        if (!channel.wait_input(1)) {
            std::fprintf(stderr, "sample %d: no byte within 2 s\n", i);
            // Without this the device thread would wait for its byte to be taken for ever, and the
            // join below would not return.
            failed = true;
            break;
        }
        const qint64 returned_at = now_ns();
        latencies_us.push_back(static_cast<double>(returned_at - written_at) / 1000.0);
        // The byte must be out before the stamp is cleared. Otherwise the device could send the
        // next one while this one is still there to end the next wait at once.
        channel.read(1);
        written_at = 0;
    }
    channel.stop_timeout();
    // The thread writes to master, so it has to end before master is closed.
    device.join();
    channel.close_port();
    close(master);
    // After a failure no figures are printed, and percentile never gets an empty list.
    if (failed || latencies_us.empty())
        return 1;

    std::printf("byte-to-return over %zu samples: median %.1f us, 90%% %.1f us, max %.1f us\n",
                latencies_us.size(), percentile(latencies_us, 0.5), percentile(latencies_us, 0.9),
                percentile(latencies_us, 1.0));
    return 0;
}
