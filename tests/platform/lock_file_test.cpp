// Other programs' lock files: both formats are read, a live holder keeps the port closed to us,
// and what a lock says is shown without the control characters anyone could have put in it.

#include "link/port_messages.h"
#include "platform/port_diagnosis.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "platform/serial_device_info.h"
#include "tests/platform/pty_pair.h"
#include "ui/port_message_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte {
namespace {

using testing::DosDevices;
using testing::PtyPair;

const LineSettings kLine{9600, Parity::None, FlowControl::None};

// The host line that makes a lock a local one: its number then counts as a process of this
// machine, while the rows with a different host come back with pid 0.
QByteArray this_host() {
    return QSysInfo::machineHostName().toUtf8();
}

// Each row is one whole lock file and what is to be read from it. A row that is not to be parsed
// keeps 0 and an empty program only as fillers, for the loop moves on before comparing them.
TEST(LockFileTest, BothFormatsAreReadAndTheirTextIsMadeSafe) {
    const struct {
        const char* name;
        // A QByteArray rather than a char pointer, so that the binary row can hold NUL bytes; its
        // length of 4 is given because the text would otherwise end at the first NUL.
        QByteArray text;
        bool parsed;
        // 0 also stands for a lock that is read but was written on another host. The upper bound
        // is that of a signed 32-bit pid_t: 2147483647 is accepted, while 4294967295 would turn
        // into -1 there.
        qint64 pid;
        QString program;
    } cases[] = {
        {"QSerialPort's", "4321\nminicom\n" + this_host() + "\n", true, 4321, "minicom"},
        {"UUCP", "      4321\n", true, 4321, ""},
        {"UUCP without leading blanks", "4321\n", true, 4321, ""},
        {"control characters in the name", "4321\n\x1b[2Jevil\x07\n" + this_host() + "\n", true,
         4321, "[2Jevil"},
        {"another host's", "4321\nminicom\nfar-away-host\n", true, 0, "minicom"},
        {"no number", "minicom\n", false, 0, ""},
        {"process 0", "0\n", false, 0, ""},
        {"a negative number", "-12\n", false, 0, ""},
        {"the largest process number", "2147483647\n", true, 2147483647, ""},
        {"a number past any process number", "4294967295\n", false, 0, ""},
        {"ten digits in the UUCP form", "9999999999\n", false, 0, ""},
        {"more than the UUCP form's ten characters", "00000004321\n", false, 0, ""},
        {"binary", QByteArray("\x39\x30\x00\x00", 4), false, 0, ""},
        {"empty", "", false, 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<LockHolder> holder = parse_lock_file(c.text);
        ASSERT_EQ(holder.has_value(), c.parsed) << c.name;
        if (!holder)
            continue;
        EXPECT_EQ(holder->pid, c.pid) << c.name;
        EXPECT_EQ(holder->program, c.program) << c.name;
    }
}

// A process that has ended, so its number names nobody.
qint64 ended_process() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Reaping the child is what frees its number: an ended child not yet waited for is a zombie
    // and still answers kill(pid, 0). The system may give the number out again later.
    return child;
}

// Port 1 leads to a pseudo-terminal and the locks live in a temporary folder, so a test decides
// what lock the port meets by calling write_lock() before open().
class LockedPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(locks.isValid());
        ASSERT_TRUE(devices.link(1, pty.slave_path()));
        port.set_lock_folder(locks.path());
        // The lock's name is built from the device itself, not from the link that stands for port
        // 1. Open results are compared with this same path.
        device = QFileInfo(pty.slave_path()).canonicalFilePath();
        lock_path = serial_lock_file_path(device, locks.path());
    }
    void TearDown() override {
        // 0 means no child was started and -1 that fork() failed. Neither may reach kill(), which
        // takes 0 as this whole process group and -1 as every process it may signal.
        if (sleeper > 0) {
            ::kill(sleeper, SIGKILL);
            ::waitpid(sleeper, nullptr, 0);
        }
    }
    // Opening truncates, so a shorter lock replaces a longer one completely, and the file is
    // closed on return, before the port looks at it. A failed ASSERT here leaves only this helper;
    // the calling test runs on.
    void write_lock(const QByteArray& text) const {
        QFile file(lock_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A live process that is not this one, going by the program the locks below name.
    pid_t live_process() {
        // The pipe makes the parent wait until the child has its new name. Without it the port
        // could still find the test program's name on the process and take a lock naming another
        // program for a stale one.
        int named[2];
        if (::pipe(named) != 0)
            return 0;
        // Kept in the member so that TearDown() ends the child even when an assertion cuts the
        // test short.
        sleeper = ::fork();
        if (sleeper == 0) {
            ::prctl(PR_SET_NAME, "\x1b[2Jminicom");
            [[maybe_unused]] const auto told = ::write(named[1], "n", 1);
            ::pause();
            ::_exit(0);
        }
        char byte = 0;
        [[maybe_unused]] const auto heard = ::read(named[0], &byte, 1); // named by now
        ::close(named[0]);
        ::close(named[1]);
        return sleeper;
    }

    PtyPair pty;
    DosDevices devices;
    QTemporaryDir locks;
    QtEventPump pump;
    // Declared after the pump and the devices because its initializer uses both; it is also
    // destroyed before them.
    QtSerialPort port{pump, devices.settings_folder()};
    QString device;
    QString lock_path;
    pid_t sleeper = 0;
};

TEST_F(LockedPortTest, ALiveHolderInEitherFormatKeepsThePortClosedAndIsNamed) {
    const pid_t holder = live_process();
    const QByteArray pid = QByteArray::number(holder);
    const struct {
        const char* name;
        QByteArray text;
        qint64 pid;
        QString program;
    } cases[] = {
        {"UUCP", pid.rightJustified(10, ' ') + "\n", holder, ""},
        {"QSerialPort's", pid + "\n\x1b[2Jminicom\n" + this_host() + "\n", holder, "[2Jminicom"},
        {"another host's", pid + "\nminicom\nfar-away-host\n", 0, "minicom"},
    };
    for (const auto& c : cases) {
        write_lock(c.text);
        const OpenResult result = port.open(1, kLine);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(port.is_open()) << c.name;
        // Another host's lock counts as busy too, though its process cannot be looked up from
        // here.
        EXPECT_EQ(result.cause, OpenResult::Cause::Busy) << c.name;
        EXPECT_EQ(result.device, device) << c.name;
        EXPECT_EQ(result.holder_pid, c.pid) << c.name;
        EXPECT_EQ(result.holder_name, c.program) << c.name;
        const QString message = init_port_message(1, result);
        EXPECT_FALSE(message.contains(QChar(0x1b))) << c.name;
        // The word for "process" appears only with a number to show, so another host's lock gives
        // a message without it.
        EXPECT_EQ(message.contains(QStringLiteral("プロセス")), c.pid > 0)
            << c.name << ": " << message.toStdString();
        // A removed lock would show as size 0.
        EXPECT_EQ(QFile(lock_path).size(), c.text.size())
            << c.name << ": the lock is left as it was";
    }
}

TEST_F(LockedPortTest, ALockWhoseProcessHasEndedDoesNotKeepThePortClosed) {
    // Both child processes have ended before the first pass, as the list is built once.
    for (const QByteArray& text :
         {QByteArray::number(ended_process()).rightJustified(10, ' ') + "\n",
          QByteArray::number(ended_process()) + "\nminicom\n" + this_host() + "\n"}) {
        write_lock(text);
        const OpenResult result = port.open(1, kLine);
        EXPECT_TRUE(result.ok()) << text.toStdString() << result.detail.toStdString();
        port.close();
    }
}

// A lock that names this very process is its own, in either format: it never keeps the
// process from opening the port.
TEST_F(LockedPortTest, ALockNamingThisProcessDoesNotKeepThePortClosed) {
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray program = QCoreApplication::applicationName().toUtf8();
    for (const QByteArray& text :
         {self.rightJustified(10, ' ') + "\n", self + "\n" + program + "\n" + this_host() + "\n"}) {
        write_lock(text);
        // The lock does count as held by a live process, so the open below does not succeed merely
        // because the lock passed for stale.
        ASSERT_TRUE(live_lock_holder(lock_path).has_value()) << text.toStdString();
        const OpenResult result = port.open(1, kLine);
        EXPECT_TRUE(result.ok()) << text.toStdString() << result.detail.toStdString();
        EXPECT_TRUE(port.is_open()) << text.toStdString();
        port.close();
    }
}

// The doctor reads as much of a lock as opening the port does, so the two never disagree about a
// lock whose host line begins past its first 4 KiB: neither reads it, and both see a live local
// holder.
TEST_F(LockedPortTest, TheDoctorReadsAsMuchOfALockAsOpeningThePort) {
    const QByteArray pid = QByteArray::number(live_process());
    const QByteArray head = pid + "\n\n";
    // With a five-digit pid the head is 7 bytes and the padding 4089, which puts the host's name
    // at offset 4096. A reader going further would see a foreign host and report pid 0 instead of
    // the sleeper.
    write_lock(head + QByteArray(4096 - head.size(), '\x01') + "far-away-host\n");
    const OpenResult result = port.open(1, kLine);
    EXPECT_EQ(result.cause, OpenResult::Cause::Busy);
    EXPECT_EQ(result.holder_pid, sleeper);
    FactSources sources;
    sources.lock_folders = {locks.path()};
    const PortFacts facts = gather_port_facts(device, {}, {}, sources);
    ASSERT_TRUE(facts.lock.has_value());
    EXPECT_EQ(facts.lock->pid, sleeper);
    EXPECT_FALSE(facts.lock->other_host);
    EXPECT_TRUE(facts.lock->alive);
}

// The port is busy for another reason (held open for exclusive use) while an ended process's
// lock is still there: the message names no process.
TEST_F(LockedPortTest, AFailedOpenBesideAStaleLockNamesNoHolder) {
    // This port is not given the fixture's lock folder, so the only lock the second open finds
    // there is the stale one written below. It stays open to the end of the test, which is what
    // makes the device busy.
    QtSerialPort first(pump, devices.settings_folder());
    ASSERT_TRUE(first.open(1, kLine).ok());
    write_lock(QByteArray::number(ended_process()) + "\nminicom\n" + this_host() + "\n");
    const OpenResult result = port.open(1, kLine);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.cause, OpenResult::Cause::Busy);
    EXPECT_EQ(result.holder_pid, 0);
    EXPECT_TRUE(result.holder_name.isEmpty());
    const QString message = init_port_message(1, result);
    EXPECT_FALSE(message.contains(QStringLiteral("プロセス"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("ほかのプログラムが使用中です")))
        << message.toStdString();
}

} // namespace
} // namespace korinte
