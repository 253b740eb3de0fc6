#include "platform/port_names.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "platform/serial_device_info.h"
#include "tests/platform/pty_port_fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace korinte {
namespace {

using namespace std::chrono_literals;
using testing::CountingPump;
using testing::DosDevices;
using testing::PtyPair;
using testing::PtyPortTest;

// Waits through the pump until the condition holds or two seconds passed.
template <typename Condition> bool pump_until(QtEventPump& pump, Condition condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > 2000)
            return false;
        pump.wait_for_activity();
    }
    return true;
}

struct LineCase {
    const char* name;
    LineSettings line;
};

class PtyLineTest : public PtyPortTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PtyLineTest, OpensThroughTheLinkAndPassesBytesBothWays) {
    const OpenResult opened = port.open(1, GetParam().line);
    ASSERT_TRUE(opened.ok()) << opened.detail.toStdString();
    EXPECT_TRUE(port.is_open());
    EXPECT_EQ(port.device_path(), QFileInfo(pty.slave_path()).canonicalFilePath());

    // PC to device; no XON/XOFF bytes, which a port with software flow control may swallow.
    QByteArray frame("\x01\x01\xfe\x03\x00\x43\x46\x46\xcf\x00", 10);
    frame.append(QByteArray(529 - frame.size(), '\x7f'));
    ASSERT_TRUE(port.write(frame));
    EXPECT_TRUE(pump_until(pump, [&] { return port.bytes_to_write() == 0; }));
    EXPECT_EQ(pty.read_master(frame.size(), 2s), frame);

    // Device to PC.
    const QByteArray answer("\x06\x05"
                            "DOK\x00\xff",
                            7);
    ASSERT_TRUE(pty.write_master(answer));
    EXPECT_TRUE(pump_until(pump, [&] { return port.bytes_available() >= answer.size(); }));
    EXPECT_EQ(port.read(2), answer.left(2));
    EXPECT_EQ(port.read(5), answer.mid(2));
    EXPECT_EQ(port.bytes_available(), 0);
}

// The terminal holds the line's settings once the port is open: speed, parity, one stop bit and
// the flow control.
TEST_P(PtyLineTest, TheTerminalTakesTheLinesSettings) {
    const LineSettings& line = GetParam().line;
    ASSERT_TRUE(port.open(1, line).ok());
    const int fd = ::open(QFile::encodeName(pty.slave_path()).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    termios settings{};
    const int got = ::tcgetattr(fd, &settings);
    ::close(fd);
    ASSERT_EQ(got, 0) << std::strerror(errno);
    const std::map<qint32, speed_t> speeds{{300, B300}, {9600, B9600}, {19200, B19200}};
    EXPECT_EQ(::cfgetospeed(&settings), speeds.at(line.baud));
    EXPECT_EQ(::cfgetispeed(&settings), speeds.at(line.baud));
    // A pseudo-terminal makes every line eight bits without parity itself (it clears PARENB
    // and sets CS8), but keeps whether the parity asked for is odd.
    EXPECT_EQ((settings.c_cflag & PARODD) != 0, line.parity == Parity::Odd);
    EXPECT_EQ(settings.c_cflag & CSTOPB, 0u);
    const bool xon_xoff = line.flow == FlowControl::XonXoff;
    EXPECT_EQ((settings.c_iflag & IXON) != 0, xon_xoff);
    EXPECT_EQ((settings.c_iflag & IXOFF) != 0, xon_xoff);
    EXPECT_EQ(settings.c_cflag & CRTSCTS, 0u);
}

// A pseudo-terminal has no line: a send has gone once the far end can read it all. While the
// far end reads nothing, what the terminal cannot take waits in Qt's queue and the port says
// it has not gone; once it has read everything, nothing is left and the drain returns at once.
TEST_F(PtyPortTest, OnAPseudoTerminalASendHasGoneWhenTheFarEndHasItAll) {
    ASSERT_TRUE(port.open(1, {300, Parity::None, FlowControl::None}).ok());
    const QByteArray big(256 * 1024, 'x');
    ASSERT_TRUE(port.write(big));
    EXPECT_GT(port.ms_until_sent(), 0) << "the terminal cannot take 256 KB at once";
    QByteArray got;
    QElapsedTimer elapsed;
    elapsed.start();
    while ((got.size() < big.size() || port.ms_until_sent() > 0) && elapsed.elapsed() < 5000) {
        got += pty.read_master(big.size() - got.size(), 10ms);
        pump.wait_for_activity(10);
    }
    EXPECT_EQ(got.size(), big.size());
    EXPECT_EQ(port.ms_until_sent(), 0);
    QElapsedTimer drain;
    drain.start();
    port.drain();
    EXPECT_LT(drain.elapsed(), 100);
    port.close();
    EXPECT_EQ(port.ms_until_sent(), 0);
}

// An acknowledgement the driver takes at once is done with: nothing watches for room to write it
// and no wait is woken for it, since the caller looks at what is left to send next anyway. What
// the driver cannot take stays watched, and each piece that leaves wakes the wait for it.
class PtyPortWrites : public testing::CountingPtyPortTest {};

TEST_F(PtyPortWrites, OnlyBytesLeftInQtsQueueAreWatchedAndWakeTheWaitAsTheyLeave) {
    ASSERT_TRUE(port.open(1, {19200, Parity::None, FlowControl::None}).ok());
    pump.wakes = 0; // a pseudo-terminal's refusal of RTS at the open is told as an error

    ASSERT_TRUE(port.write(QByteArray(1, '\x06')));
    EXPECT_EQ(port.bytes_to_write(), 0);
    EXPECT_FALSE(port.watching_writes());
    EXPECT_EQ(pump.wakes, 0);
    EXPECT_EQ(pty.read_master(1, 1000ms), QByteArray(1, '\x06'));

    const QByteArray big(256 * 1024, 'x');
    ASSERT_TRUE(port.write(big));
    EXPECT_GT(port.bytes_to_write(), 0) << "the terminal cannot take 256 KB at once";
    EXPECT_TRUE(port.watching_writes());
    QByteArray got;
    QElapsedTimer elapsed;
    elapsed.start();
    while ((got.size() < big.size() || port.watching_writes()) && elapsed.elapsed() < 5000) {
        got += pty.read_master(big.size() - got.size(), 10ms);
        pump.wait_for_activity(10);
    }
    EXPECT_EQ(got.size(), big.size());
    EXPECT_EQ(port.bytes_to_write(), 0);
    EXPECT_GT(pump.wakes, 0) << "the bytes that left Qt's queue later woke the wait";
    EXPECT_FALSE(port.watching_writes());
}

// Bytes the device sent before the port was opened sit in the driver, not yet in Qt's buffer;
// clearing the input drops them there too.
TEST_F(PtyPortTest, ClearingTheInputDropsWhatTheDriverHolds) {
    ASSERT_TRUE(pty.write_master(QByteArray("\x15stale", 6)));
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    port.clear_input();
    EXPECT_EQ(port.bytes_available(), 0);
    ASSERT_TRUE(pty.write_master(QByteArray("\x06", 1)));
    EXPECT_TRUE(pump_until(pump, [&] { return port.bytes_available() >= 1; }));
    EXPECT_EQ(port.read(port.bytes_available()), QByteArray("\x06", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PtyLineTest,
    ::testing::Values(LineCase{"cable_9600_8N1", {9600, Parity::None, FlowControl::None}},
                      LineCase{"cable_300_8N1", {300, Parity::None, FlowControl::None}},
                      LineCase{"infrared_9600_8O1", {9600, Parity::Odd, FlowControl::None}},
                      LineCase{"text_19200_xonxoff", {19200, Parity::None, FlowControl::XonXoff}}),
    [](const ::testing::TestParamInfo<LineCase>& param_info) {
        return std::string(param_info.param.name);
    });

// With XON/XOFF the device may hold the PC's output for as long as it likes: a drain then would
// freeze the program, so none is made. The device sends XOFF and the line is held (on the
// pseudo-terminal as on a cable); the drain is skipped, and nothing else is.
TEST_F(PtyPortTest, WithXonXoffADrainThatWouldWaitOnAHeldLineIsSkipped) {
    const struct {
        const char* name;
        FlowControl flow;
        int drains;
    } cases[] = {{"XON/XOFF", FlowControl::XonXoff, 0}, {"no flow control", FlowControl::None, 1}};
    for (const auto& c : cases) {
        int drains = 0;
        port.set_driver_drain([&](qintptr) {
            ++drains;
            return true;
        });
        ASSERT_TRUE(port.open(1, {9600, Parity::None, c.flow}).ok()) << c.name;
        if (c.flow == FlowControl::XonXoff) {
            ASSERT_TRUE(pty.write_master(QByteArray("\x13", 1))); // XOFF: hold the line
            QThread::msleep(100);
        }
        const QByteArray data(512, 'd');
        ASSERT_TRUE(port.write(data)) << c.name;
        if (c.flow == FlowControl::XonXoff) {
            EXPECT_TRUE(pty.read_master(data.size(), 300ms).isEmpty())
                << "the line was not held: the case shows nothing";
        }
        QElapsedTimer took;
        took.start();
        port.drain();
        EXPECT_LT(took.elapsed(), 100) << c.name;
        EXPECT_EQ(drains, c.drains) << c.name;
        if (c.flow == FlowControl::XonXoff) {
            ASSERT_TRUE(pty.write_master(QByteArray("\x11", 1))); // XON: let it go
        }
        QByteArray got;
        for (int i = 0; i < 100 && got.size() < data.size(); ++i) {
            got += pty.read_master(data.size() - got.size(), 20ms);
            pump.wait_for_activity(10);
        }
        EXPECT_EQ(got, data) << c.name << ": what was held did not go once released";
        port.close();
    }
}

TEST_F(PtyPortTest, OpeningAnOpenPortReopensIt) {
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    ASSERT_TRUE(port.open(1, {9600, Parity::Odd, FlowControl::None}).ok());
    ASSERT_TRUE(pty.write_master("x"));
    EXPECT_TRUE(pump_until(pump, [&] { return port.bytes_available() == 1; }));
    port.close();
    EXPECT_FALSE(port.is_open());
}

TEST_F(PtyPortTest, SecondOpenOfTheSameDeviceIsBusyWhateverItsName) {
    ASSERT_TRUE(devices.link(2, pty.slave_path()));
    ASSERT_TRUE(port.open(1, {}).ok());
    for (int other_name : {1, 2}) {
        QtSerialPort second(pump, devices.settings_folder());
        const OpenResult result = second.open(other_name, {});
        EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy)
            << "COM" << other_name << ": " << result.detail.toStdString();
        EXPECT_FALSE(second.is_open());
    }
}

TEST_F(PtyPortTest, DeviceThatGoesAwayClosesThePortAndWaitsStayIdle) {
    ASSERT_TRUE(port.open(1, {}).ok());
    pty.close_master();
    QElapsedTimer elapsed;
    elapsed.start();
    int waits = 0;
    while (elapsed.elapsed() < 500) {
        pump.wait_for_activity();
        ++waits;
    }
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.bytes_available(), 0);
    // Only the guard interval ends the waits now, not a notifier firing without end.
    EXPECT_LT(waits, 30);
}

// The cause kept for a vanished device is the one that told, never the EAGAIN that QSerialPort
// may have left behind by the time it reports the error.
TEST_F(PtyPortTest, ADeviceThatGoesAwayKeepsTheErrorThatToldAndTheNextOpenForgetsIt) {
    ASSERT_TRUE(port.open(1, {}).ok());
    EXPECT_FALSE(port.loss_error());
    pty.close_master();
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.is_open() && elapsed.elapsed() < 2000)
        pump.wait_for_activity(50);
    ASSERT_FALSE(port.is_open());
    ASSERT_TRUE(port.loss_error());
    EXPECT_NE(*port.loss_error(), EAGAIN);
    EXPECT_TRUE(*port.loss_error() == 0 || *port.loss_error() == EIO ||
                *port.loss_error() == ENOENT)
        << qt_error_string(*port.loss_error()).toStdString();

    // The next open, here of a port whose link leads nowhere, forgets the loss: it was the
    // earlier device's.
    ASSERT_TRUE(devices.link(2, devices.path(QStringLiteral("gone"))));
    EXPECT_FALSE(port.open(2, {}).ok());
    EXPECT_FALSE(port.loss_error());
}

TEST(SerialDeviceLoss, TellsTheErrorNumberOnlyForADeviceThatIsGone) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int follower = ::open(pty.slave_path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(follower, 0);
    // Held-back output on a live device is no loss.
    EXPECT_FALSE(serial_device_loss(follower, pty.slave_path(), EAGAIN));
    // The system's own word for a device that went is kept as it came.
    for (const int gone : {EIO, ENXIO, ENODEV})
        EXPECT_EQ(serial_device_loss(follower, pty.slave_path(), gone), gone) << gone;
    // A device file that vanished is named by the failed look-up, not by the EAGAIN given.
    EXPECT_EQ(serial_device_loss(follower, QStringLiteral("/nonexistent/ttyUSB9"), EAGAIN), ENOENT);
    pty.close_master();
    const std::optional<int> hung_up = serial_device_loss(follower, pty.slave_path(), EAGAIN);
    ASSERT_TRUE(hung_up);
    EXPECT_NE(*hung_up, EAGAIN);
    ::close(follower);
}

TEST(QtSerialPortTest, LinkToAMissingDeviceIsMissingOrBusy) {
    DosDevices devices;
    ASSERT_TRUE(devices.link(3, devices.path(QStringLiteral("no-such-device"))));
    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());
    const OpenResult result = port.open(3, {});
    EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy) << result.detail.toStdString();
    EXPECT_FALSE(port.is_open());
}

TEST(QtSerialPortTest, DeviceThatIsNoTerminalIsAnOtherErrorWithANumber) {
    DosDevices devices;
    ASSERT_TRUE(devices.link(2, QStringLiteral("/dev/null")));
    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());
    const OpenResult result = port.open(2, {});
    EXPECT_EQ(result.kind, OpenResult::Kind::OtherError) << result.detail.toStdString();
    EXPECT_NE(result.error_code, 0);
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_FALSE(port.is_open());
}

TEST(QtSerialPortTest, ClosedPortHasNothingAndTakesNothing) {
    DosDevices devices;
    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());
    EXPECT_FALSE(port.is_open());
    EXPECT_EQ(port.bytes_available(), 0);
    EXPECT_EQ(port.bytes_to_write(), 0);
    EXPECT_TRUE(port.read(4).isEmpty());
    EXPECT_EQ(port.last_write_error(), 0);
    EXPECT_FALSE(port.write("abc"));
    EXPECT_EQ(port.last_write_error(), static_cast<int>(QSerialPort::NotOpenError));
}

TEST_F(PtyPortTest, AWriteAfterThePortClosedGivesItsErrorNumber) {
    ASSERT_TRUE(port.open(1, LineSettings{}).ok());
    EXPECT_TRUE(port.write("ATV1\r\n"));
    EXPECT_EQ(port.last_write_error(), 0);
    port.close();
    EXPECT_FALSE(port.write("ATV1\r\n"));
    EXPECT_EQ(port.last_write_error(), static_cast<int>(QSerialPort::NotOpenError));
}

// Nothing to write is no refusal: it is done at once and reaches nobody.
TEST_F(PtyPortTest, WritingNothingOnAnOpenPortIsDone) {
    ASSERT_TRUE(port.open(1, LineSettings{}).ok());
    EXPECT_TRUE(port.write({}));
    EXPECT_EQ(port.last_write_error(), 0);
    EXPECT_EQ(port.ms_until_sent(), 0);
    EXPECT_TRUE(pty.read_master(1, 50ms).isEmpty());
}

TEST(OpenFailureTest, MissingAndBusyAreOneCaseAndOthersKeepTheirOwnNumber) {
    for (const auto error : {QSerialPort::DeviceNotFoundError, QSerialPort::PermissionError}) {
        const OpenResult result = open_failure(error, QStringLiteral("cause"));
        EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy) << error;
        EXPECT_EQ(result.detail, QStringLiteral("cause"));
    }
    // Every other error is reported with a number of its own, never 0, so the message tells them
    // apart; an open that failed without a reason still fails.
    std::set<int> codes;
    for (const auto error :
         {QSerialPort::OpenError, QSerialPort::WriteError, QSerialPort::ReadError,
          QSerialPort::ResourceError, QSerialPort::UnsupportedOperationError,
          QSerialPort::TimeoutError, QSerialPort::NotOpenError, QSerialPort::UnknownError}) {
        const OpenResult result = open_failure(error, QStringLiteral("cause"));
        EXPECT_EQ(result.kind, OpenResult::Kind::OtherError) << error;
        EXPECT_NE(result.error_code, 0) << error;
        EXPECT_TRUE(codes.insert(result.error_code).second) << error;
    }
    const OpenResult silent = open_failure(QSerialPort::NoError, {});
    EXPECT_FALSE(silent.ok());
    EXPECT_NE(silent.error_code, 0);
}

TEST(PortNamesTest, WithoutLinksCom1To4AreUartsAnd5To8UsbAdapters) {
    DosDevices devices; // an empty dosdevices folder
    const struct {
        int port;
        const char* path;
    } cases[] = {{1, "/dev/ttyS0"},   {2, "/dev/ttyS1"},   {4, "/dev/ttyS3"},
                 {5, "/dev/ttyUSB0"}, {6, "/dev/ttyUSB1"}, {8, "/dev/ttyUSB3"}};
    for (const auto& c : cases)
        EXPECT_EQ(serial_device_path(c.port, devices.settings_folder()),
                  QString::fromLatin1(c.path))
            << "COM" << c.port;
    EXPECT_EQ(QtSerialPort::device_path_for(4, devices.settings_folder()),
              QStringLiteral("/dev/ttyS3"));
}

TEST(PortNamesTest, NumbersOutsideOneToEightNameNoSystemDevice) {
    DosDevices devices;
    for (int port : {0, 9, -1})
        EXPECT_FALSE(serial_device_path(port, devices.settings_folder()).startsWith("/dev/"))
            << "COM" << port;
}

TEST(PortNamesTest, LinkIsResolvedToTheCanonicalDevice) {
    DosDevices devices;
    QFile device(devices.path(QStringLiteral("device")));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(device.fileName(), devices.path(QStringLiteral("alias"))));
    ASSERT_TRUE(devices.link(1, devices.path(QStringLiteral("alias"))));
    ASSERT_TRUE(devices.link(6, devices.path(QStringLiteral("gone"))));

    const QString canonical = QFileInfo(device.fileName()).canonicalFilePath();
    EXPECT_EQ(serial_device_path(1, devices.settings_folder()), canonical);
    EXPECT_EQ(serial_device_path(6, devices.settings_folder()),
              devices.path(QStringLiteral("gone")));
}

// The device writes bytes one at a time, about a millisecond apart, as a slow line brings them.
struct Trickle {
    Trickle(const PtyPair& pty, int bytes)
        : thread([&pty, bytes] {
              for (int i = 0; i < bytes; ++i) {
                  pty.write_master(QByteArray(1, static_cast<char>('a' + i % 26)));
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~Trickle() { thread.join(); }
    std::thread thread;
};

// Waits for n bytes the way the link does; the wake-ups it took.
int wakes_for(CountingPump& pump, QtSerialPort& port, qint64 expected, qint64 n) {
    pump.wakes = 0;
    port.expect_bytes(expected);
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.bytes_available() < n && elapsed.elapsed() < 3000)
        pump.wait_for_activity(EventPump::kNoLimit);
    port.expect_bytes(0);
    EXPECT_GE(port.bytes_available(), n);
    return pump.wakes;
}

class PtyPortWakes : public testing::CountingPtyPortTest {};

TEST_F(PtyPortWakes, AWaitForABlockWakesOnceItIsInNotOncePerByte) {
    // At 2400 bit/s a byte takes about 4 ms on the line, so the device's byte a millisecond is
    // never overdue, even on a loaded machine whose sleeps run long.
    ASSERT_TRUE(port.open(1, {2400, Parity::None, FlowControl::None}).ok());

    int per_byte = 0;
    {
        Trickle device(pty, 60);
        per_byte = wakes_for(pump, port, 1, 60);
    }
    port.read(60);
    int per_block = 0;
    {
        Trickle device(pty, 60);
        per_block = wakes_for(pump, port, 60, 60);
    }
    port.read(60);
    EXPECT_GE(per_byte, 20) << "the bytes came in one by one";
    EXPECT_LE(per_block, 3);
}

TEST_F(PtyPortWakes, BytesThatStopShortStillWakeTheWaitOnceOverdue) {
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    port.expect_bytes(20);
    ASSERT_TRUE(pty.write_master("abc"));
    QElapsedTimer elapsed;
    elapsed.start();
    pump.wakes = 0;
    while (pump.wakes == 0 && elapsed.elapsed() < 2000)
        pump.wait_for_activity(EventPump::kNoLimit);
    EXPECT_EQ(pump.wakes, 1);
    // 17 bytes at 9600 bit/s are due in about 18 ms; the guard interval alone would be 100.
    EXPECT_LT(elapsed.elapsed(), 80);
    EXPECT_EQ(port.bytes_available(), 3);
}

} // namespace
} // namespace korinte
