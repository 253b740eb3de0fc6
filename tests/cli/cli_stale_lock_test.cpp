// A lock file left by a program whose process number the system has since given to another
// program: korinte-cli opens the port, and doctor does not ask the user to end the newcomer.
#include "platform/serial_device_info.h"
#include "tests/cli/cli_process_fixture.h"

#include <QSysInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

class CliStaleLockTest : public CliProcessTest {
protected:
    void TearDown() override {
        if (!lock_path.isEmpty())
            QFile::remove(lock_path);
        if (sleeper.state() != QProcess::NotRunning) {
            sleeper.kill();
            sleeper.waitForFinished(2000);
        }
        CliProcessTest::TearDown();
    }

    QProcess sleeper;
    QString lock_path;
};

TEST_F(CliStaleLockTest, ALockNamingAnotherProgramThanItsProcessRunsIsStale) {
    start_sim({"--pace", "off"});
    // The lock file the port is locked by, where opening it looks.
    lock_path = serial_lock_file_path(QFileInfo(pty_path).canonicalFilePath());
    if (lock_path.isEmpty())
        GTEST_SKIP() << "no lock folder this user may write";
    // A lock left by an earlier user of this pseudo-terminal's number that was killed (the suite
    // kills programs on purpose) names a process that is gone: clear it, as opening the port would.
    if (QFile::exists(lock_path)) {
        QFile earlier(lock_path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly)) << lock_path.toStdString();
        const qint64 holder = earlier.readLine().trimmed().toLongLong();
        earlier.close();
        if (holder > 0 && ::kill(static_cast<pid_t>(holder), 0) == 0)
            GTEST_SKIP() << lock_path.toStdString() << " is held by live process " << holder;
        ASSERT_TRUE(QFile::remove(lock_path)) << lock_path.toStdString();
    }
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    const qint64 reused = sleeper.processId();
    ASSERT_TRUE(write_all(lock_path, QByteArray::number(reused) + "\nminicom\n" +
                                         QSysInfo::machineHostName().toUtf8() + "\n"));

    // doctor first: opening the port removes a stale lock.
    const CliResult doctor = run_cli({"doctor"});
    const QString holder_line = doctor.out_text().section("holder:", 1, 1).section('\n', 0, 0);
    EXPECT_FALSE(holder_line.isEmpty()) << ::testing::PrintToString(doctor);
    EXPECT_FALSE(holder_line.contains("busy")) << holder_line.toStdString();
    EXPECT_TRUE(holder_line.contains(
        QStringLiteral("left by minicom: process %1 now runs another program").arg(reused)))
        << holder_line.toStdString();
    const CliResult listed = run_cli({"list", "S1"});
    EXPECT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    EXPECT_TRUE(listed.out_text().contains("MEMO.TXT")) << listed.out.toStdString();

    // A lock naming the program that number does run keeps the port closed.
    ASSERT_TRUE(write_all(lock_path, QByteArray::number(reused) + "\nsleep\n" +
                                         QSysInfo::machineHostName().toUtf8() + "\n"));
    const CliResult busy = run_cli({"list", "S1"});
    EXPECT_EQ(busy.exit_code, 3) << ::testing::PrintToString(busy);
    EXPECT_TRUE(busy.err_text().contains(QString::number(reused))) << busy.err.toStdString();
}

} // namespace
} // namespace korinte::testing
