// The facts gathered about a device file: lock files in both formats, a pseudo-terminal with a
// by-id name and a USB adapter described by a sysfs tree, a plain file, a missing path.

#include "platform/port_diagnosis.h"
#include "tests/platform/pty_pair.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte {
namespace {

// One lock text and what should be read from it. When parsed is false the remaining fields are not
// compared. A lock from another host expects pid 0 together with other_host.
struct LockCase {
    const char* name;
    QByteArray text;
    bool parsed;
    qint64 pid;
    const char* program;
    bool other_host;
};

// The test's own number is certain to be running, so the alive flag can be checked without
// starting another process. It must be defined above the table, because both are filled at
// start-up in the order they are written.
const QByteArray kSelf = QByteArray::number(::getpid());

const LockCase kLockCases[] = {
    {"QLockFileForm", kSelf + "\nminicom\nthis-host\n", true, ::getpid(), "minicom", false},
    {"UucpForm", QByteArray::number(::getpid()).rightJustified(10, ' ') + "\n", true, ::getpid(),
     "", false},
    {"OtherHost", kSelf + "\nminicom\nelsewhere\n", true, 0, "minicom", true},
    {"ControlCharactersDropped", kSelf + "\n\x1b[2Jevil\x07\nthis-host\n", true, ::getpid(),
     "[2Jevil", false},
    {"NotALock", "hello\n", false, 0, "", false},
};

class LockTextTest : public ::testing::TestWithParam<LockCase> {};

// A /proc where this process goes by the program its lock names (a lock names the program that
// wrote it, and a holder running another program would be a stale lock).
class ProcNaming {
public:
    explicit ProcNaming(const QByteArray& lock_text) {
        const QString pid = QString::number(::getpid());
        QDir().mkpath(folder.filePath(pid));
        QFile comm(folder.filePath(pid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::WriteOnly))
            comm.write(lock_text.split('\n').value(1) + '\n');
    }
    QString path() const { return folder.path(); }

private:
    QTemporaryDir folder;
};

TEST_P(LockTextTest, ReadsBothFormatsAndDropsControlCharacters) {
    const LockCase& c = GetParam();
    const ProcNaming proc(c.text);
    const std::optional<LockFacts> lock =
        parse_lock_text(c.text, QStringLiteral("this-host"), proc.path());
    ASSERT_EQ(lock.has_value(), c.parsed);
    if (!lock)
        return;
    EXPECT_EQ(lock->pid, c.pid);
    EXPECT_EQ(lock->program, QString::fromUtf8(c.program));
    EXPECT_EQ(lock->other_host, c.other_host);
    EXPECT_EQ(lock->alive, !c.other_host); // this process runs; a foreign PID means nothing
}

INSTANTIATE_TEST_SUITE_P(Cases, LockTextTest, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& param) {
                             // The case name becomes part of the test name. GoogleTest accepts
                             // only letters, digits and underscores there and needs each name to
                             // be unique, hence the joined words in the table.
                             return std::string(param.param.name);
                         });

// A lock that names a program is held only while its process runs that program: a number the
// system gave to another program since is a stale lock. Where /proc tells nothing, a live
// process is taken to hold it.
TEST(LockTextTest, ALockNamingAProgramIsStaleWhenItsNumberRunsAnother) {
    const struct {
        const char* what;
        QByteArray program; // in the lock
        QByteArray comm;    // what /proc says the process is called; empty: /proc has nothing
        bool alive;
    } cases[] = {
        {"the same program", "minicom", "minicom", true},
        {"another program", "minicom", "sleep", false},
        {"a name the system cut to 15 bytes", "korinte-window-manager", "korinte-window-", true},
        {"a shorter name is another program", "minicom", "minic", false},
        {"nothing known of the process", "minicom", "", true},
        {"no program in the lock", "", "sleep", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir proc;
        const QString pid = QString::number(::getpid());
        if (!c.comm.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(proc.filePath(pid)));
            QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
            ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
            comm.write(c.comm + '\n');
        }
        const QByteArray text = c.program.isEmpty() ? kSelf.rightJustified(10, ' ') + "\n"
                                                    : kSelf + "\n" + c.program + "\nthis-host\n";
        const std::optional<LockFacts> lock =
            parse_lock_text(text, QStringLiteral("this-host"), proc.path());
        ASSERT_TRUE(lock.has_value());
        EXPECT_EQ(lock->alive, c.alive);
    }
    // The real /proc: this process is the test program, not minicom.
    const std::optional<LockFacts> reused =
        parse_lock_text(kSelf + "\nminicom\nthis-host\n", QStringLiteral("this-host"));
    ASSERT_TRUE(reused.has_value());
    EXPECT_FALSE(reused->alive);
    // The port's own reader and the doctor's agree.
    EXPECT_FALSE(lock_holder_alive({::getpid(), QStringLiteral("minicom"), {}}));
    EXPECT_TRUE(lock_holder_alive({::getpid(), {}, {}}));
}

TEST(PortFactsTest, TheDoctorLooksInTheFoldersThePortLocksIn) {
    EXPECT_EQ(FactSources{}.lock_folders, serial_lock_folders());
    EXPECT_FALSE(serial_lock_folders().isEmpty());
}

// Everything except the terminal itself comes from a temporary folder handed over in FactSources,
// so adapters and locks on the real machine cannot change the result.
TEST(PortFactsTest, PseudoTerminalWithByIdNameLockAndModemLines) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir root;
    const QString by_id = root.filePath(QStringLiteral("by-id"));
    ASSERT_TRUE(QDir().mkpath(by_id));
    ASSERT_TRUE(QFile::link(pty.slave_path(), by_id + QStringLiteral("/usb-Test_Adapter-if00")));
    FactSources sources;
    sources.by_id_folder = by_id;
    sources.lock_folders = {root.filePath(QStringLiteral("lock"))};
    ASSERT_TRUE(QDir().mkpath(sources.lock_folders.first()));
    // Cuts off the five characters of /dev/ and turns the remaining slashes into underscores:
    // /dev/pts/4 becomes pts_4 and the lock file LCK..pts_4. With another spelling the lock would
    // not be found.
    QString name = pty.slave_path().mid(5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFile lock(sources.lock_folders.first() + QStringLiteral("/LCK..") + name);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(::getpid()).rightJustified(10, ' ') + "\n");
    lock.close();

    PortFacts facts = gather_port_facts(pty.slave_path(), {}, {}, sources);
    EXPECT_TRUE(facts.exists);
    EXPECT_TRUE(facts.char_device);
    EXPECT_TRUE(facts.pseudo_terminal);
    EXPECT_EQ(facts.by_id, QStringList{by_id + QStringLiteral("/usb-Test_Adapter-if00")});
    // The effective user is the one expected, since that is whose rights decide whether a device
    // opens.
    EXPECT_EQ(facts.user, ::geteuid());
    ASSERT_TRUE(facts.lock.has_value());
    EXPECT_EQ(facts.lock->pid, ::getpid());
    EXPECT_TRUE(facts.lock->alive);

    // A second stage that adds to the facts already gathered, which is why they are not const
    // here. It opens the device, and opening succeeds even though no modem lines can be read.
    read_modem_lines(facts);
    EXPECT_TRUE(facts.opened) << facts.open_error.toStdString();
    EXPECT_FALSE(facts.modem.has_value()); // a pseudo-terminal has no modem lines
}

TEST(PortFactsTest, UsbAdapterFromItsSysfsTree) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir root;
    // tty/<node>/device -> the interface, whose parent is the USB device with its attributes.
    const QString usb = root.filePath(QStringLiteral("devices/usb1/1-1"));
    const QString interface = usb + QStringLiteral("/1-1:1.0");
    ASSERT_TRUE(QDir().mkpath(interface));
    // The driver has no file with its name in it. The name expected below is the last part of this
    // link's target, ftdi_sio.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("drivers/ftdi_sio"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("drivers/ftdi_sio")),
                            interface + QStringLiteral("/driver")));
    // Only the first pair spells out its type, and the bare braces after it convert to that. Each
    // text is written with a line end, as sysfs does, while the expected values have none, so the
    // reader has to trim it.
    for (const auto& [file, text] : {std::pair{"idVendor", "0403"},
                                     {"idProduct", "6001"},
                                     {"manufacturer", "FTDI"},
                                     {"product", "FT232R USB UART"},
                                     {"serial", "A10K"}}) {
        QFile f(usb + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(text) + "\n");
    }
    // The entry is named after the last part of the device path, so /dev/pts/4 is looked up as
    // class/tty/4.
    const QString tty =
        root.filePath(QStringLiteral("class/tty/")) + QFileInfo(pty.slave_path()).fileName();
    ASSERT_TRUE(QDir().mkpath(tty));
    ASSERT_TRUE(QFile::link(interface, tty + QStringLiteral("/device")));
    FactSources sources;
    // Only the sysfs folder is redirected. The other sources keep their defaults, and this test
    // checks nothing from them.
    sources.sysfs_tty = root.filePath(QStringLiteral("class/tty"));

    const PortFacts facts = gather_port_facts(pty.slave_path(), {}, {}, sources);
    ASSERT_TRUE(facts.usb.has_value());
    EXPECT_EQ(facts.usb->vendor_id, QStringLiteral("0403"));
    EXPECT_EQ(facts.usb->product_id, QStringLiteral("6001"));
    EXPECT_EQ(facts.usb->product, QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(facts.usb->serial, QStringLiteral("A10K"));
    EXPECT_EQ(facts.usb->driver, QStringLiteral("ftdi_sio"));
}

// Neither path is an error for the caller. A plain file exists but is no character device, and a
// missing path simply gives facts with exists false.
TEST(PortFactsTest, PlainFileAndMissingPath) {
    QTemporaryDir root;
    const QString plain = root.filePath(QStringLiteral("plain"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const PortFacts file = gather_port_facts(plain);
    EXPECT_TRUE(file.exists);
    EXPECT_FALSE(file.char_device);
    const PortFacts missing = gather_port_facts(root.filePath(QStringLiteral("absent")));
    EXPECT_FALSE(missing.exists);
}

// Another process that has the node open is named, without the control characters its name
// could carry; this process itself is not named.
TEST(PortFactsTest, AnotherProcessWithTheNodeOpenIsNamedWithoutControlCharacters) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(QFile::encodeName(pty.slave_path()).constData(), O_RDWR | O_NOCTTY);
        ::prctl(PR_SET_NAME, "\x1b[2Jscreen\x07");
        [[maybe_unused]] const auto told = ::write(ready[1], fd >= 0 ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    const auto end_holder = qScopeGuard([&] {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    });
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(opened, 'y');
    const PortFacts facts = gather_port_facts(pty.slave_path());
    ASSERT_EQ(facts.open_by.size(), 1);
    EXPECT_EQ(facts.open_by.first().pid, holder);
    EXPECT_EQ(facts.open_by.first().program, QStringLiteral("[2Jscreen"));
}

// The process has the node's group when it is its own group or one of its others, and only then.
TEST(PortFactsTest, TheProcessHasTheNodesGroupOnlyWhenItIsOneOfItsGroups) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a file to a group this process is not in";
    QList<gid_t> others(::getgroups(0, nullptr));
    others.resize(std::max(0, ::getgroups(static_cast<int>(others.size()), others.data())));
    QList<gid_t> mine = others;
    mine.append(::getegid());
    gid_t other = 54321;
    while (mine.contains(other))
        ++other;
    // One more group of its others, for this test's process alone, given back at the end.
    gid_t extra = other + 1;
    while (mine.contains(extra))
        ++extra;
    QList<gid_t> with_extra = others;
    with_extra.append(extra);
    ASSERT_EQ(::setgroups(static_cast<size_t>(with_extra.size()), with_extra.data()), 0)
        << std::strerror(errno);
    const auto give_back =
        qScopeGuard([&] { ::setgroups(static_cast<size_t>(others.size()), others.data()); });
    const struct {
        const char* what;
        gid_t group;
        bool in_group_now;
    } table[] = {
        {"its own group", ::getegid(), true},
        {"one of its other groups", extra, true},
        {"a group it is not in", other, false},
    };
    for (const auto& row : table) {
        QTemporaryDir root;
        const QString node = root.filePath(QStringLiteral("node"));
        QFile f(node);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(node).constData(), 0, row.group), 0) << row.what;
        const PortFacts facts = gather_port_facts(node);
        EXPECT_EQ(facts.group, row.group) << row.what;
        EXPECT_EQ(facts.in_group_now, row.in_group_now) << row.what;
    }
}

} // namespace
} // namespace korinte
