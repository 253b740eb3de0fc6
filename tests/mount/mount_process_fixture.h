#pragma once

// korinte-mount as a user runs it, mounting korinte-sim's device (a copy of the sample device
// on a pseudo-terminal) on a folder, each in temporary XDG folders where every COM port but the
// sim's leads to a path that does not exist. Where /dev/fuse is missing the tests say so and
// are skipped.

#include "tests/support/sim_process_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korinte::testing {

#ifdef KORINTE_MOUNT_PROGRAM
inline constexpr const char* kMountProgram = KORINTE_MOUNT_PROGRAM;
inline constexpr const char* kMountCliProgram = KORINTE_CLI_PROGRAM;
#else
inline constexpr const char* kMountProgram = "";
inline constexpr const char* kMountCliProgram = "";
#endif
inline constexpr const char* kMountSimProgram = kSimProgram;

// A whole file read through the system calls, with the errno of the first that failed.
struct ReadOutcome {
    QByteArray data;
    int error = 0;
    qint64 ms = 0;
};

inline ReadOutcome read_through(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    ReadOutcome outcome;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) {
        outcome.error = errno;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                outcome.error = errno;
                break;
            }
            if (got == 0)
                break;
            outcome.data.append(buffer, got);
        }
        ::close(fd);
    }
    outcome.ms = clock.elapsed();
    return outcome;
}

// Writes data into a file through the system calls; error is the errno of the first call that
// failed, close() included, since that is where the file is sent.
inline ReadOutcome write_through(const QString& path, const QByteArray& data) {
    QElapsedTimer clock;
    clock.start();
    ReadOutcome outcome;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        outcome.error = errno;
    } else {
        if (::write(fd, data.constData(), static_cast<size_t>(data.size())) != data.size())
            outcome.error = errno;
        if (::close(fd) != 0 && outcome.error == 0)
            outcome.error = errno;
    }
    outcome.ms = clock.elapsed();
    return outcome;
}

class MountProcessTest : public SimProcessTest {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            GTEST_SKIP() << "/dev/fuse is missing: the mount tests cannot mount here";
        if (!QFileInfo(QString::fromLocal8Bit(kMountProgram)).isExecutable() ||
            !QFileInfo(QString::fromLocal8Bit(kMountSimProgram)).isExecutable())
            GTEST_SKIP() << "korinte-mount or korinte-sim was not built";
        ASSERT_NO_FATAL_FAILURE(make_world());
        mount_point = temp.filePath(QStringLiteral("mnt"));
        cache_folder = temp.filePath(QStringLiteral("cache/korinte/mount"));
        ASSERT_TRUE(QDir().mkpath(mount_point));
    }

    void TearDown() override {
        if (sim_stopped)
            ::kill(static_cast<pid_t>(sim.processId()), SIGCONT);
        end_mount();
        end_sim();
        if (HasFailure()) {
            std::fprintf(stderr, "korinte-sim said:\n%s\n", sim_log.constData());
            std::fprintf(stderr, "korinte-mount said:\n%s\n", mount_log.constData());
        }
    }

    // korinte-sim started again after end_sim(): its log starts anew.
    void start_sim(const QStringList& extra = {}) {
        sim_log.clear();
        SimProcessTest::start_sim(extra);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = xdg_environment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        return env;
    }

    bool is_mounted() const {
        struct stat point = {};
        struct stat parent = {};
        return ::stat(QFile::encodeName(mount_point).constData(), &point) == 0 &&
               ::stat(QFile::encodeName(temp.path()).constData(), &parent) == 0 &&
               point.st_dev != parent.st_dev;
    }

    // korinte-mount -f on COM1 at speed, mounted when this returns.
    void start_mount(const QStringList& extra = {},
                     const QString& speed = QStringLiteral("19200")) {
        mount_log.clear();
        mount.setProgram(QString::fromLocal8Bit(kMountProgram));
        mount.setArguments(QStringList{"-f", "--port", "COM1", "--speed", speed} + extra +
                           QStringList{mount_point});
        mount.setProcessEnvironment(environment());
        QObject::disconnect(&mount, nullptr, nullptr, nullptr);
        QObject::connect(&mount, &QProcess::readyReadStandardError,
                         [this] { mount_log += mount.readAllStandardError(); });
        mount.start();
        ASSERT_TRUE(mount.waitForStarted(5000));
        ASSERT_TRUE(wait_for([this] { return is_mounted(); }, 30000)) << mount_log.constData();
    }

    // SIGTERM unmounts: the program ends with 0 and leaves no mount behind.
    void end_mount() {
        if (mount.state() != QProcess::NotRunning) {
            mount.terminate();
            const bool ended = mount.waitForFinished(15000);
            EXPECT_TRUE(ended) << "korinte-mount did not end on SIGTERM";
            if (!ended)
                mount.kill();
            mount.waitForFinished(2000);
            EXPECT_EQ(mount.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(mount.exitCode(), 0) << mount_log.constData();
            EXPECT_FALSE(is_mounted());
        }
        if (is_mounted())
            QProcess::execute(QStringLiteral("fusermount3"), {"-u", "-z", mount_point});
    }

    // Stops and continues the device as a device that falls silent would.
    void silence_sim() {
        ASSERT_EQ(::kill(static_cast<pid_t>(sim.processId()), SIGSTOP), 0);
        sim_stopped = true;
    }
    void wake_sim() {
        ASSERT_EQ(::kill(static_cast<pid_t>(sim.processId()), SIGCONT), 0);
        sim_stopped = false;
    }

    // How many times the sim's log shows an exchange (such as "RFU S1:MEMO.TXT").
    int sim_count(const char* what) const { return static_cast<int>(sim_log.count(what)); }
    // Reads what the sim has said so far.
    void take_sim_log() {
        sim.waitForReadyRead(50);
        sim_log += sim.readAllStandardError();
    }

    QString in_mount(const QString& relative) const {
        return mount_point + QLatin1Char('/') + relative;
    }
    QString mount_point, cache_folder;
    QProcess mount;
    QByteArray mount_log;
    bool sim_stopped = false;
};

} // namespace korinte::testing
