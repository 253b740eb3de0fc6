// korinte-cli at a terminal: a question on a pseudo-terminal that Ctrl-C ends at once, and a
// support log that cannot be written, which leaves the terminal free of the wire dump.
#include "tests/cli/cli_process_fixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>

#include <utility>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

class CliTerminalTest : public CliProcessTest {
protected:
    // Also runs for tests that never opened a terminal, hence the check for -1.
    void TearDown() override {
        if (terminal >= 0)
            ::close(terminal);
        CliProcessTest::TearDown();
    }

    // A backup folder holding S1:MEMO.TXT whole, which restore would send.
    QString whole_backup() {
        // The manifest has to agree with the file: the size, 22 bytes, appears as listed and as
        // received, the hash is taken from the same content, and the closing #end line marks the
        // backup complete. Change the content alone and the sizes and hash follow. EXPECT is used
        // since ASSERT needs a function returning void.
        const QString folder = temp.filePath("backup");
        const QByteArray content = "a memo from the backup";
        EXPECT_TRUE(QDir().mkpath(folder + "/S1"));
        EXPECT_TRUE(write_all(folder + "/S1/MEMO.TXT", content));
        const QByteArray size = QByteArray::number(content.size());
        const QByteArray sha =
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
        EXPECT_TRUE(write_all(
            folder + "/manifest.tsv",
            "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate\n"
            "S1\t" +
                QByteArray("MEMO.TXT").toHex() + "\tMEMO.TXT\t" + size + "\t97-06-01 10:00\t" +
                size + "\t" + sha + "\tok\n#end\tcomplete\n"));
        return folder;
    }

    // Starts korinte-cli with a pseudo-terminal as its standard input; terminal is its master.
    void start_on_terminal(QProcess& cli, const QStringList& arguments) {
        // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. The
        // other side can be opened only after grantpt and unlockpt.
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        // ptsname returns a static buffer, so the name is copied before the child needs it.
        const QByteArray follower = ::ptsname(terminal);
        prepare(cli, arguments);
        // Runs in the child between fork and exec, so it keeps to plain system calls and leaves
        // with _exit, code 98, on failure. Only standard input is replaced; output and errors
        // still go to the pipes the test reads.
        cli.setChildProcessModifier([follower] {
            const int fd = ::open(follower.constData(), O_RDWR | O_NOCTTY);
            if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0)
                ::_exit(98);
            ::close(fd);
        });
        cli.start();
        ASSERT_TRUE(cli.waitForStarted(5000));
    }

    // Runs korinte-cli to its end with its standard output and error on a pseudo-terminal, as
    // a user at a terminal sees it; what the terminal received, and the exit code.
    std::pair<QByteArray, int> run_with_output_on_terminal(const QStringList& arguments) {
        if (terminal >= 0)
            ::close(terminal);
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(terminal, 0);
        EXPECT_EQ(::grantpt(terminal), 0);
        EXPECT_EQ(::unlockpt(terminal), 0);
        ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
        const QByteArray follower = ::ptsname(terminal);
        QProcess cli;
        prepare(cli, arguments);
        cli.setChildProcessModifier([follower] {
            const int fd = ::open(follower.constData(), O_RDWR | O_NOCTTY);
            if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                ::_exit(98);
            ::close(fd);
        });
        cli.start();
        cli.closeWriteChannel();
        QByteArray screen;
        const auto take = [&] {
            char bytes[4096];
            for (ssize_t n; (n = ::read(terminal, bytes, sizeof bytes)) > 0;)
                screen.append(bytes, n);
        };
        QElapsedTimer waited;
        waited.start();
        while (!cli.waitForFinished(20) && waited.elapsed() < 30000)
            take();
        take();
        if (cli.state() != QProcess::NotRunning) {
            cli.kill();
            cli.waitForFinished(2000);
        }
        return {screen, cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1};
    }

    int terminal = -1;
};

// The signal is sent with kill, not typed as a control character: the program opens its terminal
// with O_NOCTTY, so a typed Ctrl-C would not reach it as a signal.
TEST_F(CliTerminalTest, CtrlCAtTheQuestionEndsTheProgramAtOnce) {
    start_sim({"--pace", "off"});
    const QByteArray before = read_all(device_file("S1/MEMO.TXT"));
    QProcess cli;
    start_on_terminal(cli, {"restore", whole_backup()});
    QByteArray err;
    // Collects the errors while wait_for runs events, which is how the question becomes visible to
    // the test.
    QObject::connect(&cli, &QProcess::readyReadStandardError,
                     [&] { err += cli.readAllStandardError(); });
    ASSERT_TRUE(wait_for([&] { return err.contains("[y/N]"); }, 10000)) << err.toStdString();
    QElapsedTimer since_signal;
    since_signal.start();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    const bool ended = cli.waitForFinished(3000);
    // Had it gone on waiting, this answer would start the restore.
    ASSERT_EQ(::write(terminal, "y\n", 2), 2);
    // When the program missed the first limit it gets ten seconds more, so the checks below look
    // at a finished process either way.
    ASSERT_TRUE(ended || cli.waitForFinished(10000));
    err += cli.readAllStandardError();
    EXPECT_TRUE(ended) << "still asking after the signal";
    EXPECT_LT(since_signal.elapsed(), 3000);
    // 130 is 128 plus 2, the number of SIGINT, as a shell would report it, but reached by a normal
    // exit and not by dying from the signal.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("restore: interrupted")) << err.toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    QThread::msleep(300);
    EXPECT_FALSE(sim_log.contains("MEMO.TXT")) << sim_log.constData();
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), before);
}

TEST_F(CliTerminalTest, AnAnswerOnTheTerminalIsStillTaken) {
    start_sim({"--pace", "off"});
    const QByteArray before = read_all(device_file("S1/MEMO.TXT"));
    QProcess cli;
    start_on_terminal(cli, {"restore", whole_backup()});
    QByteArray err;
    QObject::connect(&cli, &QProcess::readyReadStandardError,
                     [&] { err += cli.readAllStandardError(); });
    ASSERT_TRUE(wait_for([&] { return err.contains("[y/N]"); }, 10000)) << err.toStdString();
    ASSERT_EQ(::write(terminal, "n\n", 2), 2);
    const CliResult r = finish(cli);
    // A no is an answer, not a failure: the program ends well and says what it did not do.
    EXPECT_EQ(r.exit_code, 0) << (err + r.err).toStdString();
    EXPECT_TRUE((err + r.err).contains("nothing restored")) << (err + r.err).toStdString();
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), before);
}

TEST_F(CliTerminalTest, ASupportLogThatCannotBeWrittenIsNamedOnceAndKeepsTheDumpOff) {
    // A plain file where the state folder should be.
    ASSERT_TRUE(write_all(temp.filePath("state"), "not a folder"));
    start_sim({"--pace", "off"});
    const CliResult r = run_cli({"--trace", temp.filePath("trace.txt"), "list", "S1"});
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(r.err_text().count(QStringLiteral("cannot write the support log")), 1)
        << r.err.toStdString();
    // One non-empty line in all: the notice itself, with no wire dump beside it.
    const QStringList lines = r.err_text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.out_text().contains(QStringLiteral("MEMO.TXT")));
    // The trace the user asked for is written all the same.
    EXPECT_FALSE(read_all(temp.filePath("trace.txt")).isEmpty());
}

// The progress line is ended before the result goes to the same terminal: the name put starts
// a line of its own, and no progress is drawn after it.
TEST_F(CliTerminalTest, AResultOnTheTerminalStartsALineOfItsOwn) {
    start_sim({"--pace", "off"});
    const QByteArray memo(3000, 'm');
    ASSERT_TRUE(write_all(temp.filePath("NEW.TXT"), memo));
    const auto [put, put_code] =
        run_with_output_on_terminal({"put", "S1", temp.filePath("NEW.TXT")});
    EXPECT_EQ(put_code, 0) << put.toStdString();
    // The progress of the file's 3000 bytes, from its start ("0/3000 B") to its end.
    EXPECT_TRUE(put.contains("/3000 B")) << put.toStdString();
    EXPECT_TRUE(put.endsWith("\r\nS1:NEW.TXT\r\n")) << put.toStdString();
}

} // namespace
} // namespace korinte::testing
