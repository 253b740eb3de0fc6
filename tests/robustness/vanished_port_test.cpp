// A serial port whose device goes away in the middle: the virtual device runs on the master of a
// real pseudo-terminal, the program on the real QSerialPort layer, and the device's line drop
// closes the master. Every operation must end soon with a clear status, never hang or pass for
// success.

#include "datacomm/data_wizard.h"
#include "pclink/command_runner.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "settings/paths.h"
#include "sim/core/device_name.h"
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
namespace {

const QString kNoAnswer = QStringLiteral("パソコンとザウルスの間で通信ができません");

// The virtual device on the master side of a pseudo-terminal, unpaced. A dropped line closes the
// master, as an unplugged cable would.
class DeviceOnPty {
public:
    DeviceOnPty(PtyPair& pty, sim::VirtualDevice& device) : pty_(pty), device_(device) {
        clock_.start();
        notifier_ = std::make_unique<QSocketNotifier>(pty_.master(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { on_readable(); });
        device_.on_output = [this](const QByteArray& bytes) { pty_.write_master(bytes); };
        device_.on_line_dropped = [this] { QTimer::singleShot(0, [this] { drop(); }); };
        wake_.setSingleShot(true);
        QObject::connect(&wake_, &QTimer::timeout, [this] {
            device_.tick(now_us());
            rearm();
        });
    }
    ~DeviceOnPty() { device_.on_output = nullptr; }

    void execute(sim::DeviceMode mode) {
        device_.execute(mode, now_us());
        rearm();
    }
    void drop() {
        notifier_.reset();
        wake_.stop();
        pty_.close_master();
    }

private:
    qint64 now_us() const { return clock_.nsecsElapsed() / 1000; }
    void on_readable() {
        char buffer[512];
        const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
        if (n > 0)
            device_.feed(QByteArray(buffer, static_cast<qsizetype>(n)), now_us());
        rearm();
    }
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

class VanishedPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << "no pseudo-terminal";
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
        paths = make_paths(dir.path(), dir.path());
        settings.SPEED = 5;
        wizard = std::make_unique<DataWizard>(channel, monitor, window, paths);
        runner = std::make_unique<CommandRunner>(channel, window, monitor, dialogs, paths, settings,
                                                 *wizard);
        // A user who gives up after a while: without it a wait that never ends would hang.
        user_gives_up.setSingleShot(true);
        QObject::connect(&user_gives_up, &QTimer::timeout, [this] {
            gave_up = true;
            channel.request_cancel();
        });
    }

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
    SerialChannel channel{LinkContext{port, pump, clock, timer, flags, settings, view, dialogs}};
    RecordingWindow window;
    std::unique_ptr<DataWizard> wizard;
    std::unique_ptr<CommandRunner> runner;
    QByteArray data = QByteArray(2000, 'z');
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<DeviceOnPty> host;
    QTimer user_gives_up;
    bool gave_up = false;
};

TEST_F(VanishedPortTest, AnUploadWhoseDeviceGoesAwayEndsWithNoAnswerAndKeepsTheEarlierFile) {
    sim::DeviceFaults faults;
    faults.drop_after_bytes = 600; // inside the file's frames
    device_with(faults);
    const QString local = paths.app_dir + QStringLiteral("BIG.DAT");
    write_file(local, "earlier");
    const QByteArray line = sim::listing_line(QStringLiteral("BIG.DAT"), data.size(), {});
    window.entries = {
        {QString::fromLatin1(line.left(line.size() - 2)), line.left(line.size() - 2)}};
    window.selected = {0};

    const qint64 took = click(10);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_TRUE(window.cancel_closing);
    EXPECT_EQ(read_file(local), "earlier");
    EXPECT_FALSE(port.is_open());
    EXPECT_TRUE(window.commands_enabled);
}

TEST_F(VanishedPortTest, ADownloadWhoseDeviceGoesAwayEndsWithNoAnswer) {
    sim::DeviceFaults faults;
    faults.drop_after_bytes = 14; // after the command's answer, while blocks go out
    device_with(faults);
    const QString local = dir.filePath(QStringLiteral("SEND.DAT"));
    write_file(local, QByteArray(3000, 'd'));
    window.entries = {{local, {}}};

    const qint64 took = click(8);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_EQ(device->files().find(QStringLiteral("S1"), QStringLiteral("SEND.DAT")), nullptr);
}

// The receives wait for the device's first byte without a limit of their own; a port that has
// gone away must end that wait too.
struct ReceiveCase {
    const char* name;
    qint16 type;
    sim::DeviceMode mode;
    qint64 drop_after; // -1: the master closes before the device sends anything
};

class VanishedPortReceive : public VanishedPortTest,
                            public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(VanishedPortReceive, EndsWithNoAnswerAndKeepsTheEarlierFile) {
    const ReceiveCase& c = GetParam();
    settings.TYPE = c.type;
    sim::DeviceFaults faults;
    faults.drop_after_bytes = c.drop_after;
    device_with(faults);
    device->set_send_data(QByteArray("line\r\n").repeated(200));
    const QString received = paths.app_dir + QStringLiteral("rec_data.txt");
    write_file(received, "earlier");
    if (c.drop_after >= 0)
        QTimer::singleShot(300, [this, &c] { host->execute(c.mode); });
    else
        QTimer::singleShot(300, [this] { host->drop(); });

    const qint64 took = click(18);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_EQ(read_file(received), "earlier");
    EXPECT_FALSE(port.is_open());
}

INSTANTIATE_TEST_SUITE_P(
    Receives, VanishedPortReceive,
    ::testing::Values(ReceiveCase{"TextBeforeTheFirstByte", 0, sim::DeviceMode::TextSend, -1},
                      ReceiveCase{"TextInTheMiddle", 0, sim::DeviceMode::TextSend, 500},
                      ReceiveCase{"FramedBeforeTheFirstBlock", 1, sim::DeviceMode::FramedSend, -1},
                      ReceiveCase{"FramedInTheMiddle", 1, sim::DeviceMode::FramedSend, 700}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(VanishedPortTest, ATextSendWhoseDeviceGoesAwayIsNotReportedAsDone) {
    settings.TYPE = 0;
    device_with({});
    const QString local = dir.filePath(QStringLiteral("send.txt"));
    write_file(local, QByteArray("a line of the schedule\r\n").repeated(400));
    window.file_to_pick = local;
    host->execute(sim::DeviceMode::TextReceive);
    QTimer::singleShot(300, [this] { host->drop(); });

    const qint64 took = click(17);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, kNoAnswer);
    EXPECT_FALSE(port.is_open());
}

} // namespace
} // namespace korinte::testing
