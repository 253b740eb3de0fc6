// Why a real device file does not open, told on pseudo-terminals and missing paths, and the
// message init_port builds from it.

#include "link/port_messages.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "platform/serial_device_info.h"
#include "tests/platform/pty_pair.h"
#include "ui/port_message_text.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte {
namespace {

using testing::DosDevices;
using testing::PtyPair;

const LineSettings kLine{9600, Parity::None, FlowControl::None};

TEST(PortOpenFailureTest, AMissingDeviceIsNamedAndCalledMissing) {
    DosDevices devices;
    // Nothing creates this folder, so the link for COM2 made next points nowhere. The result must
    // name the link's target, which tells the user more than the link would.
    const QString missing = devices.path(QStringLiteral("no-such-adapter/ttyUSB0"));
    ASSERT_TRUE(devices.link(2, missing));
    QtEventPump pump;
    QtSerialPort port(pump, devices.settings_folder());

    const OpenResult result = port.open(2, kLine);
    EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy);
    EXPECT_EQ(result.cause, OpenResult::Cause::Missing);
    EXPECT_EQ(result.device, missing);
    const QString message = init_port_message(2, result);
    // The message has two parts: a first line naming the port by number, and an ending with the
    // device path and the cause.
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

    // Both ports live in this one process, so the holder reported for the second is the test's own
    // process number.
    QtSerialPort second(pump, devices.settings_folder());
    const OpenResult result = second.open(1, kLine);
    EXPECT_EQ(result.kind, OpenResult::Kind::MissingOrBusy);
    EXPECT_EQ(result.cause, OpenResult::Cause::Busy);
    const QString device = QFileInfo(pty.slave_path()).canonicalFilePath();
    EXPECT_EQ(result.device, device);
    // QSerialPort keeps a lock file naming this process (when a lock folder is writable).
    const QString lock = serial_lock_file_path(device);
    // The path is empty when no lock folder can be used. Then there is no holder to name and those
    // checks are skipped, but the port must still be reported as busy, which is checked after this
    // block.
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
// reported: the cause and the window's message.
struct ChildOpen {
    // Stays -1 when the helper could not prepare the device or the child gave no answer, so such a
    // failure does not pass for a reported cause.
    int cause = -1;
    QString message;
};

// The attempt runs in a child because a process that gives up root cannot take it back, and the
// test still needs it. The child sends its result through a pipe, and the parent collects it and
// restores the device's mode.
ChildOpen open_without_permission(const DosDevices& devices, const QString& device) {
    const QByteArray native = QFile::encodeName(device);
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        return {};
    // Permission bits do not stop root, so removing them would prove nothing there. As root the
    // child changes its user instead and the device keeps the owner and mode the test gave it.
    const bool as_root = ::geteuid() == 0;
    if (!as_root && ::chmod(native.constData(), 0) != 0)
        return {};
    // The child must still reach the dosdevices link once it is "nobody".
    ::chmod(QFile::encodeName(devices.settings_folder()).constData(), 0755);
    // Created before the fork so that both processes hold it. Each closes the end it does not use.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        // The order matters: dropping the extra groups and changing the group both need root, so
        // the user changes last. If a step fails the child exits without writing, and the parent
        // sees an empty answer.
        if (as_root &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        QtEventPump pump;
        QtSerialPort port(pump, devices.settings_folder());
        const OpenResult result = port.open(1, kLine);
        // The first byte carries the cause, or 100 if the port opened after all, and the UTF-8
        // message follows. The parent takes it apart in the same way.
        QByteArray answer(1, static_cast<char>(result.ok() ? 100 : static_cast<int>(result.cause)));
        answer += init_port_message(1, result).toUtf8();
        [[maybe_unused]] const auto written =
            ::write(pipe_ends[1], answer.constData(), static_cast<size_t>(answer.size()));
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    // Reads until the pipe ends, which happens only because the parent closed its own writing end
    // just before. Reading comes before waiting, so a child with a long message cannot hang on a
    // full pipe.
    QByteArray answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<qsizetype>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // st_mode also holds the file type, so the mask keeps just the bits that chmod takes. As root
    // the mode was not touched and needs no repair.
    if (!as_root)
        ::chmod(native.constData(), before.st_mode & 07777);
    // No bytes means the child left before it could report, for instance because it could not
    // change its user.
    if (answer.isEmpty())
        return {};
    return {answer[0], QString::fromUtf8(answer.mid(1))};
}

// The hint fits the device file: join its group only where the group may use it.
// A terminal that will not open for the check either (a pseudo-terminal still locked by its
// master) tells nothing about being a terminal: it is never called no serial port.
TEST(PortOpenFailureTest, ATerminalThatWillNotOpenIsNeverCalledNoSerialPort) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0); // no unlockpt: the slave refuses every open (EIO)
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    ASSERT_LT(::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK), 0);
    OpenResult result;
    explain_open_failure(result, QSerialPort::OpenError, slave, QString());
    EXPECT_NE(result.cause, OpenResult::Cause::NotSerial);
    EXPECT_EQ(result.device, slave);
    ::close(master);
}

// The hint fits the device file: join its group only where the group may use it.
TEST(PortOpenFailureTest, ADeviceWeMayNotOpenIsReportedWithTheFixThatFits) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the device file to a group needs root";
    // The record is in storage that a later group lookup may overwrite. Only the group number is
    // needed, and the table below copies it straight away.
    const group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr)
        GTEST_SKIP() << "no dialout group";
    // Joining dialout helps only in the first case. In the second the group is root, and in the
    // third the group is right but the mode 0600 gives it no rights.
    const struct {
        const char* name;
        gid_t group;
        mode_t mode;
        const char* shown;
        bool join_hint;
    } cases[] = {
        {"root:dialout 0660", dialout->gr_gid, 0660, "root:dialout 0660", true},
        {"root:root 0600", 0, 0600, "root:root 0600", false},
        {"root:dialout 0600", dialout->gr_gid, 0600, "root:dialout 0600", false},
    };
    for (const auto& c : cases) {
        // A new terminal for each case, so the owner and mode set for one do not carry over to the
        // next.
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        DosDevices devices;
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
        const QByteArray native = QFile::encodeName(pty.slave_path());
        ASSERT_EQ(::chown(native.constData(), 0, c.group), 0) << c.name;
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0) << c.name;
        const ChildOpen opened = open_without_permission(devices, pty.slave_path());
        EXPECT_EQ(opened.cause, static_cast<int>(OpenResult::Cause::NoPermission)) << c.name;
        EXPECT_TRUE(opened.message.contains(QString::fromLatin1(c.shown)))
            << c.name << ": " << opened.message.toStdString();
        // Exactly one of the two hints must appear: either the command that joins the group, or
        // the sentence that joining would not help.
        EXPECT_EQ(opened.message.contains(QStringLiteral("sudo usermod -aG dialout $USER")),
                  c.join_hint)
            << c.name << ": " << opened.message.toStdString();
        EXPECT_EQ(opened.message.contains(QStringLiteral("グループに参加しても使えません")),
                  !c.join_hint)
            << c.name << ": " << opened.message.toStdString();
    }
}

// Checks the choice of hint on plain values, so no root and no device are needed. The fields are
// owner, group, group number, mode and whether the user is already a member.
TEST(PermissionHintTest, TheHintFollowsTheOwnerGroupModeAndTheUsersGroups) {
    const struct {
        const char* name;
        // The group digit of the mode must allow both reading and writing. In 0660 it is 6 and
        // joining helps, while 4 in 0640 only reads and 2 in 0620 only writes. Group root is not
        // suggested even with 0660. A member who is still refused is told to log in again, and an
        // empty record gives no advice.
        DeviceNodeAccess access;
        PermissionHint hint;
    } cases[] = {
        {"dialout may use it", {"root", "dialout", 20, 0660, false}, PermissionHint::kJoinGroup},
        {"uucp may use it", {"root", "uucp", 10, 0660, false}, PermissionHint::kJoinGroup},
        {"already in the group", {"root", "dialout", 20, 0660, true}, PermissionHint::kLogInAgain},
        {"root:root 0600", {"root", "root", 0, 0600, false}, PermissionHint::kNoGroupHelps},
        {"root:root 0660", {"root", "root", 0, 0660, false}, PermissionHint::kNoGroupHelps},
        {"group may only read",
         {"root", "dialout", 20, 0640, false},
         PermissionHint::kNoGroupHelps},
        {"group may only write (a terminal)",
         {"root", "tty", 5, 0620, false},
         PermissionHint::kNoGroupHelps},
        {"another user's 0600",
         {"alice", "alice", 1000, 0600, false},
         PermissionHint::kNoGroupHelps},
        {"nothing known", {}, PermissionHint::kNotKnown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(permission_hint(c.access), c.hint) << c.name;
    // The mode is shown in octal with its leading zero, the way it is written for chmod.
    EXPECT_EQ(node_access_text({"root", "dialout", 20, 0660, false}), "root:dialout 0660");
}

} // namespace
} // namespace korinte

namespace korinte {
namespace {

// Linux makes /dev/ttyS0..31 whether or not a UART is behind them; only the listed ones are
// ports. Nothing here opens a device.
TEST(SerialDevicePresentTest, AUartNodeCountsOnlyWhenTheSystemListsIt) {
    // The list is passed in, so the result does not depend on the ports of the machine running the
    // test.
    const QStringList listed{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    // The list decides only for /dev/ttyS followed by a number: ttyS1 and ttyS12 are not in it and
    // do not count. Other paths count without being listed, such as ttyUSB3, ttySx with no number,
    // or a ttyS1 outside /dev.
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

// Without a list given, the system's own list decides for a UART node: one it does not list is no
// port, whatever else is plugged in; any other path is taken as present.
TEST(SerialDevicePresentTest, WithoutAListTheSystemsListDecidesForAUartNode) {
    EXPECT_FALSE(serial_device_present(QStringLiteral("/dev/ttyS987")));
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    EXPECT_TRUE(serial_device_present(pty.slave_path()));
    EXPECT_TRUE(serial_device_present(QStringLiteral("/nonexistent/ttyUSB9")));
}

// Linux numbers pseudo-terminals' slave ends with the character majors 136 to 143; nodes made
// with the numbers around them show where that range ends. (Making a node takes root's rights.)
TEST(SerialDevicePresentTest, OnlyCharacterMajors136To143ArePseudoTerminals) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    EXPECT_TRUE(is_pseudo_terminal(pty.slave_path()));
    EXPECT_FALSE(is_pseudo_terminal(QStringLiteral("/dev/null")));
    EXPECT_FALSE(is_pseudo_terminal(QStringLiteral("/nonexistent/pts/0")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        mode_t kind;
        unsigned int major;
        bool pseudo_terminal;
    } cases[] = {
        {"char-135", S_IFCHR, 135, false},  {"char-136", S_IFCHR, 136, true},
        {"char-143", S_IFCHR, 143, true},   {"char-144", S_IFCHR, 144, false},
        {"block-136", S_IFBLK, 136, false},
    };
    for (const auto& c : cases) {
        const QByteArray node = QFile::encodeName(dir.filePath(QString::fromLatin1(c.name)));
        if (::mknod(node.constData(), c.kind | 0600, makedev(c.major, 0)) != 0)
            GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
        EXPECT_EQ(is_pseudo_terminal(QString::fromLocal8Bit(node)), c.pseudo_terminal) << c.name;
    }
}

} // namespace
} // namespace korinte
