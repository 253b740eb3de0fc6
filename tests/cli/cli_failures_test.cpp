// How korinte-cli ends when the command line, the port, the device or the user stops it.
#include "tests/cli/cli_process_fixture.h"

#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// Checks the exit code and the message for the ways a run can end: 2 for usage errors, 3 for a
// port that will not open, 4 for a silent device, 5 for a full disk and 130 for a handled signal.
// Plain runs go through run_cli; tests that must signal the program, or change its rights or
// limits, build the process with prepare and wait for it themselves. Tests that interrupt a
// transfer watch the simulator's log, so that the signal lands at a known point.
class CliFailuresTest : public CliProcessTest {};

// The text is a fragment that must occur in the error output, not the whole message.
struct UsageCase {
    QStringList arguments;
    const char* says;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class CliUsageTest : public CliProcessTest, public ::testing::WithParamInterface<UsageCase> {};

// No simulator is started, so the mistake has to be found before the program tries to open the
// port.
TEST_P(CliUsageTest, EndsWithTwoAndSaysWhy) {
    const UsageCase& c = GetParam();
    const CliResult r = run_cli(c.arguments);
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(r);
    // Results and messages must stay apart: a script that reads standard output gets nothing from
    // a failed command line.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err_text().contains(QString::fromUtf8(c.says))) << r.err.toStdString();
}

// Covers both kinds of wrong option: --yes is known but not taken by list, while --bogus is
// unknown altogether. An empty --kind must be refused as a value, not treated as if the option had
// been left out.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CliUsageTest,
    ::testing::Values(UsageCase{{}, "no command given"},
                      UsageCase{{"fetch", "S1"}, "unknown command 'fetch'"},
                      UsageCase{{"list"}, "usage: korinte-cli [options] list DRIVE [PATTERN]"},
                      UsageCase{{"check", "S1"}, "check DRIVE NAME"},
                      UsageCase{{"check", "S1", "A.TXT", "B.TXT"}, "check DRIVE NAME"},
                      UsageCase{{"receive-data", "OUT.TXT"},
                                "usage: korinte-cli [options] receive-data [--kind K] [-o FILE]"},
                      UsageCase{{"send-data", "A.TXT", "B.TXT"}, "send-data [--kind K] FILE"},
                      UsageCase{{"backups", "DIR"}, "backups [-o DIR] [--json]"},
                      UsageCase{{"doctor", "COM1"}, "doctor [--save] [--json]"},
                      UsageCase{{"raw", "CFV", "CFF"}, "raw CFV|CFF|CFD|CFC|CFU|CLE"},
                      UsageCase{{"raw", "RFV"}, "raw: give one of CFV, CFF, CFD, CFC, CFU, CLE\n"},
                      UsageCase{{"--speed", "1234", "list", "S1"}, "--speed 1234"},
                      UsageCase{{"--port", "LPT1", "list", "S1"}, "--port LPT1"},
                      UsageCase{{"list", "S1", "--yes"}, "'list' takes no option --yes"},
                      UsageCase{{"--bogus", "list", "S1"}, "Unknown option 'bogus'"},
                      UsageCase{{"receive-data", "--kind", "X"}, "--kind X: give one of P, D, M"},
                      UsageCase{{"send-data", "--kind", "", "A.TXT"}, "--kind : give one of"}));

TEST_F(CliFailuresTest, HelpListsEveryCommandAndTheExitCodes) {
    const CliResult r = run_cli({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* command :
         {"ports", "list DRIVE [PATTERN]", "check DRIVE NAME", "get DRIVE", "put DRIVE FILE...",
          "delete DRIVE", "receive-data", "send-data", "raw CFV|CFF|CFD|CFC|CFU|CLE"})
        EXPECT_TRUE(r.out_text().contains(QString::fromUtf8(command))) << command;
    // The leading spaces are part of the check: "    0" and "  130" both end in the fifth column,
    // so the codes stay aligned.
    for (const char* row :
         {"    0  done", "    1  the device refused", "    2  usage error",
          "    3  the serial port cannot be opened", "    4  the device did not answer",
          "    5  a file on the PC", "  130  interrupted"})
        EXPECT_TRUE(r.out_text().contains(QString::fromUtf8(row))) << row;
}

TEST_F(CliFailuresTest, HelpNamesEveryKindLetterWholeAndTheProgramByItsName) {
    for (const char* command : {"send-data", "receive-data"}) {
        const CliResult r = run_cli({command, "--help"});
        EXPECT_EQ(r.exit_code, 0);
        // Whole lines are compared, so a description that is wrapped or cut short fails, where a
        // search in the full text for its beginning would pass.
        const QStringList lines = r.out_text().split(QLatin1Char('\n'));
        for (const char* line : {"  P  PC Link", "  D  Handwritten Memo", "  M  Business Cards",
                                 "  R  Report (or Free Notebook)", "  S  Schedule",
                                 "  T  Telephone Book 1 (or 2)", "  B  PC Link, as P"})
            EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << r.out.toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Usage: korinte-cli ")))
            << lines.first().toStdString();
        // The path the program was started by must not show up in place of its name.
        EXPECT_FALSE(r.out_text().contains(QString::fromLocal8Bit(kCliProgram)));
    }
    // The kind letters belong to the two data commands, so the help of another command must not
    // carry them.
    EXPECT_FALSE(run_cli({"list", "--help"}).out_text().contains(QStringLiteral("PC Link")));
}

TEST_F(CliFailuresTest, EachCommandHasItsOwnHelp) {
    const CliResult r = run_cli({"get", "--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out_text().contains(QStringLiteral("get DRIVE NAME... [-o DIR]")));
    EXPECT_TRUE(r.out_text().contains(QStringLiteral("--output")));
    // get has to show the options it takes, such as --output, and leave out those of other
    // commands.
    EXPECT_FALSE(r.out_text().contains(QStringLiteral("--yes")));
    EXPECT_TRUE(r.out_text().contains(QStringLiteral("Exit codes:")));
}

TEST_F(CliFailuresTest, VersionIsTheProgramsVersion) {
    const CliResult r = run_cli({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out_text().startsWith(QStringLiteral("korinte-cli "))) << r.out.toStdString();
}

TEST_F(CliFailuresTest, AMissingPortEndsWithThreeAndNamesTheDevice) {
    const CliResult r = run_cli({"--port", "COM2", "list", "S1"});
    EXPECT_EQ(r.exit_code, 3) << ::testing::PrintToString(r);
    // The message has to give both the name that was typed and the path behind it, here one under
    // the test's own folder that does not exist.
    EXPECT_TRUE(r.err_text().contains(
        QStringLiteral("COM2 (%1): the device does not exist").arg(temp.filePath("absent/com2"))))
        << r.err.toStdString();
}

TEST_F(CliFailuresTest, AMissingDevicePathEndsWithThree) {
    const QString path = temp.filePath("no-such-tty");
    const CliResult r = run_cli({"--port", path, "raw", "CFV"});
    EXPECT_EQ(r.exit_code, 3) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(path)) << r.err.toStdString();
}

// The fix offered fits the device file: joining its group only where the group may use it.
TEST_F(CliFailuresTest, AnUnreadablePortEndsWithThreeAndTheFixThatFits) {
    start_sim({"--pace", "off"});
    const QByteArray native = QFile::encodeName(pty_path);
    // Null on a machine without this group. The result lies in static storage that a later lookup
    // may overwrite, so the number is copied into the case below.
    const group* dialout = ::getgrnam("dialout");
    struct Case {
        const char* name;
        gid_t group;
        mode_t mode;
        const char* shown;
        bool join_hint;
    };
    // Mode 0000 shuts out the owner as well, so this case also works for an ordinary user, who
    // skips the chown. Joining the group would gain nothing here, so the hint must be absent.
    QList<Case> cases{{"no access at all", 5, 0, "0000", false}};
    // Giving the device file to a group needs root.
    if (::geteuid() == 0 && dialout != nullptr)
        cases.append({"its group may use it", dialout->gr_gid, 0660, ":dialout 0660", true});
    for (const Case& c : cases) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(native.constData(), 0, c.group), 0) << c.name;
        }
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0) << c.name;
        QProcess cli;
        prepare(cli, {"--port", pty_path, "list", "S1"});
        // Permissions do not stop root: the program then runs as nobody, which still reads the
        // settings folder but not the terminal.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
            cli.setChildProcessModifier([] {
                const gid_t nogroup = 65534;
                // Groups go first, since after setuid the child may no longer change them. The
                // fixed numbers spare it a user lookup between fork and exec, and 99 cannot be
                // mistaken for the expected 3.
                if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0)
                    ::_exit(99);
            });
        }
        cli.start();
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForStarted(5000));
        const CliResult r = finish(cli);
        EXPECT_EQ(r.exit_code, 3) << c.name << ::testing::PrintToString(r);
        EXPECT_TRUE(r.err_text().contains(pty_path)) << c.name << r.err.toStdString();
        EXPECT_TRUE(r.err_text().contains(QString::fromLatin1(c.shown)))
            << c.name << r.err.toStdString();
        // Checked in both directions: the hint must appear for mode 0660 and must not for 0000.
        // $USER is literal text, left for the user's shell to fill in.
        EXPECT_EQ(r.err_text().contains(QStringLiteral("sudo usermod -aG dialout $USER")),
                  c.join_hint)
            << c.name << r.err.toStdString();
    }
}

TEST_F(CliFailuresTest, ASilentDeviceEndsWithFour) {
    start_sim({"--pace", "off", "--fault", "silence-after=0"});
    // The longer wait has to outlast the program's own waiting for an answer, so that the 4 is its
    // verdict and not the test giving up.
    const CliResult r = run_cli({"raw", "CFV"}, QStringLiteral("C"), 40000);
    EXPECT_EQ(r.exit_code, 4) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("the device did not answer")));
}

TEST_F(CliFailuresTest, MessagesAreJapaneseInAJapaneseLocale) {
    start_sim({"--pace", "off"});
    // A file the device does not have counts as a refusal, exit code 1, and the language must not
    // change that.
    const CliResult r = run_cli({"check", "S1", "NOPE.TXT"}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:NOPE.TXT：見つかりません")))
        << r.err.toStdString();
    const CliResult help = run_cli({"--help"}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_TRUE(help.out_text().contains(QStringLiteral("終了コード：")));
    // The same wrong argument as in the English table, so both languages are held to the same exit
    // code.
    const CliResult raw = run_cli({"raw", "RFV"}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(raw.exit_code, 2) << ::testing::PrintToString(raw);
    EXPECT_TRUE(raw.err_text().contains(
        QStringLiteral("raw：CFV、CFF、CFD、CFC、CFU、CLE のどれかを指定してください\n")))
        << raw.err.toStdString();
}

// Ctrl-C in the middle of a get: the file being copied is not replaced by half of it, the files
// before it are kept, and the program ends with 130 soon after.
class CliInterruptTest : public CliProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliInterruptTest, ASignalDuringAGetEndsItAndKeepsTheEarlierFile) {
    // At 10 bits a byte on the line, 60000 bytes take 600000 / 19200, about 31 seconds, so the
    // signal finds the copy far from done.
    QByteArray big(60000, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), big));
    start_sim(); // paced at the line rate: 60 KB take half a minute at 19200
    const QString folder = temp.filePath("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Its text differs from the device's file, so a target touched before the copy was complete
    // would show.
    ASSERT_TRUE(write_all(folder + "/BIG.DAT", "the earlier BIG.DAT"));

    QProcess cli;
    prepare(cli, {"--speed", "19200", "get", "S1", "MEMO.TXT", "BIG.DAT", "-o", folder});
    QByteArray err;
    QObject::connect(&cli, &QProcess::readyReadStandardError,
                     [&] { err += cli.readAllStandardError(); });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    // MEMO.TXT is done, and BIG.DAT has begun to arrive.
    ASSERT_TRUE(wait_for([&] { return err.contains("S1:MEMO.TXT:"); }, 15000)) << err.toStdString();
    ASSERT_TRUE(wait_for([&] { return sim_log.contains("RFF S1:BIG.DAT"); }, 15000))
        << sim_log.constData();
    // Lets part of BIG.DAT arrive, so that the signal meets a copy in progress and not one just
    // asked for.
    QThread::msleep(800);
    ::kill(static_cast<pid_t>(cli.processId()), GetParam());
    ASSERT_TRUE(cli.waitForFinished(8000)) << "still running after the signal";
    err += cli.readAllStandardError();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted")) << err.toStdString();
    EXPECT_EQ(read_all(folder + "/BIG.DAT"), QByteArray("the earlier BIG.DAT"));
    EXPECT_EQ(read_all(folder + "/MEMO.TXT"), read_all(device_file("S1/MEMO.TXT")));
    // The exact listing also catches a partial or temporary file left behind under another name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"BIG.DAT", "MEMO.TXT"}));
}

// A backup stopped by Ctrl-C is continued in the same folder by --continue.
TEST_F(CliFailuresTest, AnInterruptedBackupIsContinuedInItsFolder) {
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), QByteArray(8000, 'b')));
    start_sim(); // paced: BIG.DAT takes about four seconds at 19200
    const QString root = temp.filePath("backups");
    QProcess first;
    prepare(first, {"--speed", "19200", "backup", "-o", root});
    first.start();
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(wait_for([&] { return sim_log.contains("RFF FM1:"); }, 30000))
        << sim_log.constData();
    ASSERT_TRUE(wait_for([&] { return sim_log.contains("CFU: DOK"); }, 30000))
        << sim_log.constData();
    // The signal must fall inside a transfer; otherwise the wait for "exchange abandoned" further
    // down would run out.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(first.processId()), SIGINT);
    const CliResult stopped = finish(first);
    EXPECT_EQ(stopped.exit_code, 130) << ::testing::PrintToString(stopped);
    // Even a stopped backup prints its folder on standard output. The continued run must print the
    // same one.
    const QString folder = stopped.out_text().trimmed();
    ASSERT_FALSE(folder.isEmpty());
    // The device gives up the upload it was in the middle of before it listens again.
    ASSERT_TRUE(wait_for([&] { return sim_log.contains("exchange abandoned"); }, 30000))
        << sim_log.constData();

    // Gets the root and not the unfinished folder, so the program has to find that folder by
    // itself.
    const CliResult resumed = run_cli({"--speed", "19200", "backup", "--continue", "-o", root},
                                      QStringLiteral("C"), 60000);
    EXPECT_EQ(resumed.exit_code, 0) << ::testing::PrintToString(resumed);
    EXPECT_EQ(resumed.out_text().trimmed(), folder);
    EXPECT_TRUE(resumed.err_text().contains(QStringLiteral("continuing the unfinished backup")))
        << resumed.err.toStdString();
    EXPECT_EQ(read_all(folder + "/S1/BIG.DAT"), QByteArray(8000, 'b'));
    // A second folder would mean that the run began a new backup beside the old one.
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// A disk that takes no more stops the backup at the file it could not write: every file after it
// would fail the same way, and fetching them would only keep the device busy for nothing.
TEST_F(CliFailuresTest, ABackupStoppedByAFullDiskFetchesNoFurtherFile) {
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), QByteArray(8000, 'b')));
    start_sim({"--pace", "off"});
    const QString root = temp.filePath("backups");
    QProcess cli;
    prepare(cli, {"backup", "-o", root});
    // Room for 2 000 bytes a file: BIG.DAT does not fit (EFBIG, as the fault matrix's full
    // disk), every file of the sample device does.
    cli.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Going past the limit kills a process by default, so the signal is ignored first and the
        // write fails with EFBIG instead. Both the ignored signal and the limit carry over exec
        // into the program. BIG.DAT, with 8000 bytes, exceeds the 2000.
        const rlimit limit{2000, 2000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(99);
    });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    const CliResult r = finish(cli, 60000);
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains("BIG.DAT")) << r.err.toStdString();
    // What the sim said comes in as events run; the backup has ended, so all of it is on its way.
    EXPECT_TRUE(wait_for([&] { return sim_log.contains("RFU S1:BIG.DAT"); }, 10000));
    // The condition is never true, so this simply runs events for 300 ms. The search below looks
    // for something absent, and a late log line must have had time to arrive.
    wait_for([] { return false; }, 300);
    const qsizetype big = sim_log.indexOf("upload of S1:BIG.DAT begins");
    ASSERT_GE(big, 0) << sim_log.constData() << ::testing::PrintToString(r);
    // Starts one past the upload of BIG.DAT so as not to find that one again. Files fetched before
    // it do not count.
    EXPECT_EQ(sim_log.indexOf("upload of", big + 1), -1)
        << "a file was fetched after the disk was full:\n"
        << sim_log.mid(big).constData();
}

// A program stuck where the first Ctrl-C cannot reach it (writing its results into a pipe no
// one reads) ends at the second, by the signal itself.
TEST_F(CliFailuresTest, ASecondCtrlCEndsAProgramStuckWritingItsResults) {
    start_sim({"--pace", "off"});
    const QString root = temp.filePath("backups");
    const CliResult made = run_cli({"backup", "-o", root});
    ASSERT_EQ(made.exit_code, 0) << ::testing::PrintToString(made);
    const QString folder = made.out_text().trimmed();
    // Five thousand files verify names as unexpected: far more than a pipe holds.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(write_all(folder + QStringLiteral("/S1/UNEXPECTED-FILE-%1.DAT").arg(i), "x"));

    // The test makes its own pipe and uses posix_spawn, because QProcess would read the output
    // into its buffer as events run, and the pipe would not stay full.
    int results[2];
    // Close-on-exec keeps the original ends out of the child; the copy that adddup2 puts on
    // descriptor 1 does not carry the flag.
    ASSERT_EQ(::pipe2(results, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, results[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray program = kCliProgram;
    const QByteArray command = "verify";
    const QByteArray where = QFile::encodeName(folder);
    // argv holds bare pointers, so the three byte arrays above must live until the spawn.
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(command.constData()),
                    const_cast<char*>(where.constData()), nullptr};
    QList<QByteArray> env_text;
    for (const QString& entry : environment().toStringList())
        env_text << entry.toLocal8Bit();
    // The pointers lead into the strings of env_text, so that list is filled completely first and
    // must not change until the spawn.
    std::vector<char*> envp;
    for (QByteArray& entry : env_text)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.constData(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(results[1]);

    // Stuck: the pipe is full and stays full.
    const auto buffered = [&] {
        // FIONREAD counts the waiting bytes without taking them out, so measuring does not free
        // room in the pipe. On an error the -1 cannot satisfy the wait.
        int bytes = 0;
        return ::ioctl(results[0], FIONREAD, &bytes) == 0 ? bytes : -1;
    };
    // A Linux pipe holds 65536 bytes by default. The threshold lies a little lower, since a write
    // may block before the last bytes are filled.
    ASSERT_TRUE(wait_for([&] { return buffered() >= 60000; }, 30000)) << buffered();
    ASSERT_EQ(::kill(child, SIGINT), 0);
    QThread::msleep(500);
    int status = 0;
    // With WNOHANG, 0 means that the child is still running after the half second it had to react.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0)
        << "the first Ctrl-C ended a program that could not act on it";
    ASSERT_EQ(::kill(child, SIGINT), 0);
    const QDeadlineTimer deadline(5000);
    pid_t ended = 0;
    // Ends when waitpid returns the child's number, or -1 on an error. The read end stays open
    // until after this loop; closing it sooner would make the blocked write fail, and the program
    // could end for that reason instead of the signal.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    ::close(results[0]);
    // Kills and reaps the child before failing, so that neither a stuck process nor a zombie
    // remains.
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "still stuck after the second Ctrl-C";
    }
    // Unlike the other interrupts, which exit normally with 130, this one has to be a death by
    // SIGINT itself.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
}

// By the shell's convention 130 is 128 plus SIGINT's number 2. SIGTERM must give the same 130
// here, not 143.
INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, ::testing::Values(SIGINT, SIGTERM));

} // namespace
} // namespace korinte::testing
