/*
 * Connects the program to a virtual device through a real pseudo-terminal, in real time. What the
 * runner sends leaves through QtSerialPort on the slave side; DeviceOnPty reads it from the
 * master, feeds it to the device and writes the device's output back. The device has no thread of
 * its own: its notifier and timers fire while Qt events are processed, which includes the time a
 * command spends waiting. A test calls device_with first, prepares window and files, and then
 * calls click, which blocks until the command ends.
 */
#pragma once

// The command runner on the real QSerialPort layer, with the virtual device on the master side of
// a real pseudo-terminal.

#include "datacomm/data_wizard.h"
#include "pclink/pclink_device.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "runner/command_runner.h"
#include "settings/paths.h"
#include "sim/core/virtual_device.h"
#include "tests/platform/pty_pair.h"
#include "tests/soak/recording_window.h"
#include "tests/support/virtual_world.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace korinte::testing {

// The virtual device on the master side of a pseudo-terminal, unpaced. A dropped line closes the
// master, as an unplugged cable would.
class DeviceOnPty {
public:
    DeviceOnPty(PtyPair& pty, sim::VirtualDevice& device) : pty_(pty), device_(device) {
        clock_.start();
        notifier_ = std::make_unique<QSocketNotifier>(pty_.master(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { on_readable(); });
        device_.on_output = [this](const QByteArray& bytes) { pty_.write_master(bytes); };
        // The drop is put off to the event loop because the device may report it from inside feed
        // or tick. Closing at once could destroy the notifier while its own signal is still being
        // handled.
        device_.on_line_dropped = [this] { QTimer::singleShot(0, [this] { drop(); }); };
        wake_.setSingleShot(true);
        QObject::connect(&wake_, &QTimer::timeout, [this] {
            device_.tick(now_us());
            rearm();
        });
    }
    // The device outlives this object, and the output callback captures this.
    ~DeviceOnPty() { device_.on_output = nullptr; }

    // A new mode can change when the device next has something to do, so the timer is set again.
    void execute(sim::DeviceMode mode) {
        device_.execute(mode, now_us());
        rearm();
    }
    // The notifier goes before the descriptor it watches is closed. Its null pointer then tells
    // rearm that the line is gone.
    void drop() {
        notifier_.reset();
        wake_.stop();
        pty_.close_master();
    }

private:
    // Microseconds since construction, the time base for every call to the device.
    qint64 now_us() const { return clock_.nsecsElapsed() / 1000; }
    // Takes at most 512 bytes a call; the notifier fires again while more are waiting. On an error
    // or end of file nothing is fed.
    void on_readable() {
        char buffer[512];
        const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
        if (n > 0)
            device_.feed(QByteArray(buffer, static_cast<qsizetype>(n)), now_us());
        rearm();
    }
    // Turns the device's next wake time into a timer delay. With a wake at 12 500 and now at 10
    // 000 µs it waits 2 ms; a time already past gives 0. Rounding down can wake the device a
    // little early, after which the timeout handler simply arms the timer again.
    void rearm() {
        if (!notifier_)
            return;
        const auto at = device_.next_wake_us();
        if (!at)
            return;
        wake_.start(static_cast<int>(std::max<qint64>(0, (*at - now_us()) / 1000)));
    }

    PtyPair& pty_;
    sim::VirtualDevice& device_;
    QElapsedTimer clock_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer wake_;
};

class RunnerOnPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal";
        // Makes the slave side reachable as port 1 through the folder that port was given below.
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
        paths = make_paths(dir.path(), dir.path());
        settings.SPEED = 5;
        wizard = std::make_unique<DataWizard>(channel, monitor, window, paths);
        runner = std::make_unique<CommandRunner>(channel, pclink, window, monitor, dialogs, paths,
                                                 settings, *wizard);
        // A user who gives up after a while: without it a wait that never ends would hang.
        user_gives_up.setSingleShot(true);
        QObject::connect(&user_gives_up, &QTimer::timeout, [this] {
            gave_up = true;
            channel.request_cancel();
        });
    }

    // Puts a BIG.DAT of 2000 bytes on S1 and applies the given faults. The host comes last because
    // it hooks its callbacks into the new device.
    void device_with(sim::DeviceFaults faults) {
        sim::DeviceFiles files;
        files.add_drive(QStringLiteral("S1"));
        files.store(QStringLiteral("S1"), QStringLiteral("BIG.DAT"), data);
        sim::DeviceConfig config;
        config.faults = faults;
        device = std::make_unique<sim::VirtualDevice>(files, config);
        host = std::make_unique<DeviceOnPty>(pty, *device);
    }

    // Runs one bench command and returns how long it took, in milliseconds.
    qint64 click(int index) {
        // 8 s lies above the 5 s that the tests allow, so a hang shows as gave_up while a merely
        // slow command fails the time check alone.
        user_gives_up.start(8000);
        QElapsedTimer took;
        took.start();
        runner->cmd_cmd_Click(index);
        user_gives_up.stop();
        return took.elapsed();
    }

    QByteArray read_file(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void write_file(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    PtyPair pty;
    DosDevices devices;
    QTemporaryDir dir;
    Paths paths;
    QtEventPump pump;
    QtSerialPort port{pump, devices.settings_folder()};
    SystemClock clock;
    QtOneShotTimer timer;
    LinkFlags flags;
    Settings settings;
    RecordingLinkView view;
    RecordingDialogs dialogs;
    RecordingMonitor monitor;
    // Takes the parts declared above, which must therefore be built before it and destroyed after
    // it.
    SerialChannel channel{LinkContext{port, pump, clock, timer, flags, settings, view, dialogs}};
    RecordingWindow window;
    PcLinkDevice pclink{channel, monitor, &window};
    std::unique_ptr<DataWizard> wizard;
    std::unique_ptr<CommandRunner> runner;
    QByteArray data = QByteArray(2000, 'z');
    // Declared before host, so that host's destructor still finds the device.
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<DeviceOnPty> host;
    QTimer user_gives_up;
    bool gave_up = false;
};

} // namespace korinte::testing
