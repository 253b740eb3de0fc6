// Why a real device file does not open, told on pseudo-terminals and missing paths, and the
// message init_port builds from it.

#include "link/port_messages.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "platform/serial_device_info.h"
#include "tests/platform/pty_pair.h"

#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte {
namespace {

using testing::DosDevices;
using testing::PtyPair;

const LineSettings kLine{9600, Parity::None, FlowControl::None};

TEST(PortOpenFailureTest, AMissingDeviceIsNamedAndCalledMissing) {
    DosDevices devices;
    const QString missing = devices.path(QStringLiteral("no-such-adapter/ttyUSB0"));
    ASSERT_TRUE(devices.link(2, missing));
    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());

    const OpenResult result = port.open(2, kLine);
    EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy);
    EXPECT_EQ(result.cause, OpenResult::Cause::Missing);
    EXPECT_EQ(result.device, missing);
    const QString message = init_port_message(2, result);
    EXPECT_TRUE(message.startsWith(QStringLiteral("シリアルポート Com2は使えません\n")));
    EXPECT_TRUE(message.endsWith(missing + QStringLiteral(": デバイスがありません")))
        << message.toStdString();
}

TEST(PortOpenFailureTest, ABusyDeviceNamesTheProcessItsLockFileNames) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    DosDevices devices;
    ASSERT_TRUE(devices.link(1, pty.slave_path()));
    QtEventPump pump;
    QtSerialPort holder(pump, devices.settings_folder());
    ASSERT_TRUE(holder.open(1, kLine).ok());

    QtSerialPort second(pump, devices.settings_folder());
    const OpenResult result = second.open(1, kLine);
    EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy);
    EXPECT_EQ(result.cause, OpenResult::Cause::Busy);
    const QString device = QFileInfo(pty.slave_path()).canonicalFilePath();
    EXPECT_EQ(result.device, device);
    // QSerialPort keeps a lock file naming this process (when a lock folder is writable).
    const QString lock = serial_lock_file_path(device);
    if (!lock.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();
        EXPECT_EQ(result.holder_pid, ::getpid());
        EXPECT_TRUE(
            init_port_message(1, result).contains(QStringLiteral("プロセス %1）").arg(::getpid())));
    }
    EXPECT_TRUE(init_port_message(1, result).contains(
        device + QStringLiteral(": ほかのプログラムが使用中です")));
}

// Opens COM1 in a child process that may not open the device (as root the child becomes
// "nobody"; otherwise the device loses its permission bits) and returns what the child's port
// reported: the cause, and whether the message names the dialout fix.
struct ChildOpen {
    int cause = -1;
    bool names_fix = false;
};

ChildOpen open_without_permission(const DosDevices& devices, const QString& device) {
    const QByteArray native = QFile::encodeName(device);
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        return {};
    const bool as_root = ::geteuid() == 0;
    if (!as_root && ::chmod(native.constData(), 0) != 0)
        return {};
    // The child must still reach the dosdevices link once it is "nobody".
    ::chmod(QFile::encodeName(devices.settings_folder()).constData(), 0755);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        if (as_root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        QtEventPump pump;
        QtSerialPort port(pump, devices.settings_folder());
        const OpenResult result = port.open(1, kLine);
        const char answer[2] = {
            static_cast<char>(result.ok() ? 100 : static_cast<int>(result.cause)),
            static_cast<char>(init_port_message(1, result).contains(
                QStringLiteral("sudo usermod -aG dialout $USER")))};
        [[maybe_unused]] const auto written = ::write(pipe_ends[1], answer, 2);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    char answer[2] = {-1, 0};
    const auto got = ::read(pipe_ends[0], answer, 2);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!as_root)
        ::chmod(native.constData(), before.st_mode & 07777);
    if (got != 2)
        return {};
    return {answer[0], answer[1] != 0};
}

TEST(PortOpenFailureTest, ADeviceWeMayNotOpenIsReportedWithTheDialoutFix) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    DosDevices devices;
    ASSERT_TRUE(devices.link(1, pty.slave_path()));
    const ChildOpen opened = open_without_permission(devices, pty.slave_path());
    EXPECT_EQ(opened.cause, static_cast<int>(OpenResult::Cause::NoPermission));
    EXPECT_TRUE(opened.names_fix);
}

} // namespace
} // namespace korinte

namespace korinte {
namespace {

// Linux makes /dev/ttyS0..31 whether or not a UART is behind them; only the listed ones are
// ports. Nothing here opens a device.
TEST(SerialDevicePresentTest, AUartNodeCountsOnlyWhenTheSystemListsIt) {
    const QStringList listed{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    const struct {
        const char* path;
        bool present;
    } cases[] = {
        {"/dev/ttyS0", true},   {"/dev/ttyS1", false},  {"/dev/ttyS12", false},
        {"/dev/ttyUSB0", true}, {"/dev/ttyUSB3", true}, {"/dev/pts/4", true},
        {"/dev/ttySx", true},   {"/tmp/ttyS1", true},   {"/dev/serial/by-id/usb-adapter", true}};
    for (const auto& c : cases)
        EXPECT_EQ(serial_device_present(QString::fromLatin1(c.path), listed), c.present) << c.path;
}

} // namespace
} // namespace korinte
