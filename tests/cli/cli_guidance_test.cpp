// What korinte-cli tells a user who meets the common failures, and the one JSON document a
// script gets however a command ends: the programs as a user runs them, against korinte-sim.
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// Runs korinte-cli as a child process and judges it by exit code, standard output, standard error
// and, where it matters, the simulator's log and files. A typical test starts the simulator with
// its options, runs one or more commands and parses what they printed. Cases that need a question
// or a progress line go through run_on_terminal(), which puts a pseudo-terminal under the
// program's input and error streams and collects what appears on the master side held in terminal.
// Standard output stays a separate pipe, so results and messages can be checked apart. The derived
// classes feed tables of commands and expected messages through the same helpers.
class CliGuidanceTest : public CliProcessTest {
protected:
    void TearDown() override {
        if (terminal >= 0)
            ::close(terminal);
        CliProcessTest::TearDown();
    }

    // Parses the whole of standard output; text after the document is a parse error too, so this
    // also proves that just one document was printed. A failure is recorded but does not stop the
    // test: the caller then gets a null document, whose object() and array() are empty.
    static QJsonDocument json(const CliResult& r) {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &parse);
        EXPECT_EQ(parse.error, QJsonParseError::NoError)
            << parse.errorString().toStdString() << "\n"
            << r.out.toStdString();
        return doc;
    }

    // Starts korinte-cli with a pseudo-terminal as its standard input and standard error, as
    // in a terminal window; terminal is its master.
    void start_on_terminal(QProcess& cli, const QStringList& arguments) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's own controlling
        // terminal.
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        // The follower side can be opened only after grantpt() and unlockpt() have both succeeded
        // on the master.
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
        // ptsname() returns a static buffer, so the name is copied now and the child's function
        // captures its own copy.
        const QByteArray follower = ::ptsname(terminal);
        prepare(cli, arguments);
        // This runs in the child between fork and exec, so it keeps to plain system calls.
        // QProcess has already set up its pipes by then: standard input and error are replaced
        // here, while standard output still goes to the pipe.
        cli.setChildProcessModifier([follower] {
            const int fd = ::open(follower.constData(), O_RDWR | O_NOCTTY);
            // If the terminal cannot be attached, the child leaves with 98 instead of running the
            // program on the wrong streams.
            if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                ::_exit(98);
            ::close(fd);
        });
        cli.start();
        ASSERT_TRUE(cli.waitForStarted(5000));
    }

    // What the program wrote on the terminal so far.
    QByteArray read_terminal() {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            // A zero timeout makes this a drain of what is already there; it does not wait for
            // more.
            pollfd fd{terminal, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0)
                break;
            // Once the program has closed its side, poll() keeps reporting a hang-up at once, so
            // it is the failed or empty read that ends the loop. On Linux that read gives EIO, the
            // normal end here.
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<qsizetype>(n));
        }
        return got;
    }

    // Runs the program on the terminal to its end, reading the terminal as it writes.
    CliResult run_on_terminal(const QStringList& arguments, QByteArray& shown,
                              const char* answer = nullptr, const char* question = "[y/N]") {
        QProcess cli;
        start_on_terminal(cli, arguments);
        // The answer is typed only after the question has been seen, so it cannot be taken for an
        // earlier prompt. Without an answer the program simply runs to its end.
        if (answer != nullptr) {
            EXPECT_TRUE(wait_for(
                [&] {
                    shown += read_terminal();
                    return shown.contains(question);
                },
                10000))
                << shown.toStdString();
            EXPECT_EQ(::write(terminal, answer, std::strlen(answer)),
                      static_cast<ssize_t>(std::strlen(answer)));
        }
        // Reading goes on while waiting, because a full terminal buffer would block the program's
        // next write and it would not finish.
        wait_for(
            [&] {
                shown += read_terminal();
                return cli.state() == QProcess::NotRunning;
            },
            30000);
        CliResult r = finish(cli);
        // The program may write between the last read in the loop and its exit; this picks up the
        // remainder.
        shown += read_terminal();
        return r;
    }

    // It stays -1 in tests that do not use a terminal, and TearDown() then has nothing to close.
    int terminal = -1;
};

// A device that stays silent: the message names what to check and where each setting came from.
struct SilentCase {
    // These go before the command; an empty list leaves port and speed at their defaults.
    QStringList options;
    const char* speed_line;
};

class CliSilentDeviceTest : public CliGuidanceTest,
                            public ::testing::WithParamInterface<SilentCase> {};

TEST_P(CliSilentDeviceTest, SaysWhatToCheckAndWhereThePortAndSpeedCameFrom) {
    start_sim({"--fault", "silence-after=0"});
    // No port option is given in either case, so the port hint must always name COM1 as the
    // default, whatever the speed hint says.
    const CliResult r = run_cli(GetParam().options + QStringList{"list", "S1"});
    EXPECT_EQ(r.exit_code, 4) << ::testing::PrintToString(r);
    const QString err = r.err_text();
    EXPECT_TRUE(err.contains(QStringLiteral("S1:*.*: the device did not answer")))
        << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("PC Link mode"))) << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("port: COM1 (the default, as there is no settings "
                                            "file), opened as ") +
                             pty_path))
        << r.err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().speed_line))) << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("'korinte-cli doctor'"))) << r.err.toStdString();
    // COM1 has its link: the machine's own serial port is not the one to blame.
    EXPECT_FALSE(err.contains(QStringLiteral("this machine's serial port"))) << r.err.toStdString();
    // The failure goes to standard error alone, so a script reading the listing does not find
    // message text in it.
    EXPECT_TRUE(r.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliSilentDeviceTest,
    ::testing::Values(
        SilentCase{{},
                   "speed: 9600 bit/s over the cable (the default, as there is no settings "
                   "file)"},
        SilentCase{{"--speed", "4800"}, "speed: 4800 bit/s over the cable (from --speed)"}));

TEST_F(CliGuidanceTest, ASilentDeviceGivesScriptsTheErrorDocument) {
    start_sim({"--fault", "silence-after=0"});
    const CliResult r = run_cli({"--json", "list", "S1"});
    EXPECT_EQ(r.exit_code, 4) << ::testing::PrintToString(r);
    const QJsonObject doc = json(r).object();
    EXPECT_EQ(doc.value("exit_code").toInt(-1), 4) << r.out.toStdString();
    const QJsonObject error = doc.value("error").toObject();
    // Compared for equality: the advice on what to check, which a user sees on standard error,
    // must not be mixed into the document's message.
    EXPECT_EQ(error.value("message").toString(),
              QStringLiteral("S1:*.*: the device did not answer"));
    EXPECT_EQ(error.value("cause").toString(), QStringLiteral("the device did not answer"));
}

TEST_F(CliGuidanceTest, ADeviceThatVanishesMidTransferIsThePortGoingAwayWithoutQtsLogLine) {
    // Big enough to be cut off: with the simulator paced at the default 9600 bit/s, 20000 bytes
    // take some 20 seconds, far longer than the half second waited below.
    const QByteArray big(20000, 'z');
    ASSERT_TRUE(write_all(device_file("S1/BIG.BIN"), big));
    // The second round shows that the serial warning really is raised and that a user can still
    // ask for it. Without that round, its absence in the first would prove little.
    for (const bool log_asked : {false, true}) {
        SCOPED_TRACE(log_asked ? "QT_LOGGING_RULES asks for the serial log" : "no log asked");
        start_sim();
        QProcess cli;
        prepare(cli, {"get", "S1", "BIG.BIN", "-o", temp.path()});
        if (log_asked) {
            QProcessEnvironment env = environment();
            env.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("korinte.serial.warning=true"));
            cli.setProcessEnvironment(env);
        }
        cli.start();
        // With its input at end of file, the program cannot sit waiting for an answer.
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForStarted(5000));
        // The listing is done and the copy under way: the device goes.
        ASSERT_TRUE(wait_for([&] { return sim_log.contains("RFF S1:BIG.BIN"); }, 15000))
            << sim_log.constData();
        // The log entry marks only the request; the pause lets part of the file's data cross
        // before the device disappears.
        QThread::msleep(500);
        sim.kill();
        sim.waitForFinished(5000);
        const CliResult r = finish(cli);
        EXPECT_EQ(r.exit_code, 4) << ::testing::PrintToString(r);
        const QString err = r.err_text();
        EXPECT_TRUE(err.contains(QStringLiteral("S1:BIG.BIN: the port went away (")))
            << r.err.toStdString();
        // A silent device and a vanished port both end with exit code 4, so the message is what
        // tells them apart.
        EXPECT_FALSE(err.contains(QStringLiteral("did not answer"))) << r.err.toStdString();
        // This is the system's text for EAGAIN, which would tell a user nothing about a port that
        // has gone.
        EXPECT_FALSE(err.contains(QStringLiteral("Resource temporarily unavailable")))
            << r.err.toStdString();
        EXPECT_EQ(err.contains(QStringLiteral("korinte.serial")), log_asked) << r.err.toStdString();
        // The copy was cut short, so no partial file may be left under the real name.
        EXPECT_FALSE(QFile::exists(temp.filePath("BIG.BIN")));
        // Without this, the second round's wait would match the first round's RFF entry at once,
        // before its own copy had begun.
        sim_log.clear();
        // Drops whatever is connected to the signals of sim, so that nothing from this round is
        // still attached when start_sim() starts the same object again.
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
    }
}

// Every failure before a command starts is one JSON document too.
struct EarlyFailure {
    // The word TEMP stands for a path that does not exist inside the test's temporary folder,
    // which is known only at run time.
    QStringList arguments;
    int exit_code;
    const char* message_has;
};

// GoogleTest finds this by argument-dependent lookup and shows the command line in a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const EarlyFailure& c, std::ostream* out) {
    *out << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class CliEarlyJsonTest : public CliGuidanceTest,
                         public ::testing::WithParamInterface<EarlyFailure> {};

TEST_P(CliEarlyJsonTest, PrintsOneErrorDocumentWithTheExitCode) {
    const EarlyFailure& c = GetParam();
    QStringList arguments;
    for (const QString& a : c.arguments)
        arguments << (a == QLatin1String("TEMP") ? temp.filePath("nowhere") : a);
    // No simulator is started, as each of these commands must fail before it needs a device.
    const CliResult r = run_cli(arguments);
    EXPECT_EQ(r.exit_code, c.exit_code) << ::testing::PrintToString(r);
    const QJsonDocument doc = json(r);
    ASSERT_TRUE(doc.isObject()) << r.out.toStdString();
    EXPECT_EQ(doc.object().value("exit_code").toInt(-1), c.exit_code);
    const QJsonObject error = doc.object().value("error").toObject();
    EXPECT_TRUE(error.value("message").toString().contains(QString::fromUtf8(c.message_has)))
        << r.out.toStdString();
    const QJsonValue cause = error.value("cause");
    // Either null or a real text is accepted. An empty string fails, and so does a missing key,
    // which is undefined and not null.
    EXPECT_TRUE(cause.isNull() || (cause.isString() && !cause.toString().isEmpty()))
        << r.out.toStdString();
    // The message is still told on standard error.
    EXPECT_TRUE(r.err_text().contains(QString::fromUtf8(c.message_has))) << r.err.toStdString();
}

// The unknown option stands before --json on purpose: the output form must be known even when
// parsing stops earlier. The delete has no --yes and no terminal to ask on, so it ends as a usage
// error, 2, instead of waiting.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliEarlyJsonTest,
    ::testing::Values(
        EarlyFailure{{"--json", "--port", "COM2", "list", "S1"}, 3, "cannot open the serial port"},
        EarlyFailure{{"--json", "get", "S1", "MEMO.TXT", "-o", "TEMP"}, 5, "no such folder"},
        EarlyFailure{{"--json", "list"}, 2, "usage: korinte-cli [options] list"},
        EarlyFailure{{"--bogus", "--json", "list", "S1"}, 2, "Unknown option 'bogus'"},
        EarlyFailure{{"--json", "prune", "--keep", "0"}, 2, "--keep 0"},
        EarlyFailure{{"--json", "verify", "TEMP"}, 1, "cannot be verified"},
        EarlyFailure{{"--json", "delete", "S1", "MEMO.TXT"}, 2, "not asked on a terminal"},
        EarlyFailure{{"--json", "ports", "--assign", "LPT1", "/dev/null"}, 2, "ports --assign"},
        EarlyFailure{{"--json", "raw", "XYZ"}, 2, "raw: give one of"}));

TEST_F(CliGuidanceTest, VerifyAndPruneGiveOneDocumentAndCausesAreNullWhenThereAreNone) {
    start_sim({"--pace", "off"});
    const QString root = temp.filePath("backups");
    // Nothing has changed on the device yet; the steps that follow compare against this backup, so
    // their order matters.
    const CliResult saved = run_cli({"--json", "backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    const QJsonObject backup = json(saved).object();
    const QJsonArray files = backup.value("files").toArray();
    // An empty array would let the loop below pass without checking anything.
    ASSERT_FALSE(files.isEmpty()) << saved.out.toStdString();
    for (const QJsonValue& file : files)
        EXPECT_TRUE(file.toObject().value("cause").isNull()) << saved.out.toStdString();
    const QString folder = backup.value("folder").toString();

    const CliResult verified = run_cli({"--json", "verify", folder});
    EXPECT_EQ(verified.exit_code, 0) << ::testing::PrintToString(verified);
    const QJsonObject check = json(verified).object();
    EXPECT_EQ(check.value("folder").toString(), folder);
    EXPECT_TRUE(check.value("complete").toBool());
    EXPECT_EQ(check.value("files_matching").toInt(), files.size());
    EXPECT_EQ(check.value("problems").toArray().size(), 0);
    // Null means that the device was not compared; with --device, as below, the same key holds an
    // array.
    EXPECT_TRUE(check.value("device_changes").isNull());

    // Removing one file after the backup gives the comparison exactly one difference to report.
    ASSERT_EQ(run_cli({"delete", "S1", "MEMO.TXT", "--yes"}).exit_code, 0);
    const CliResult against = run_cli({"--json", "verify", folder, "--device"});
    // A change on the device since the backup is information, not a fault in the backup, so the
    // exit code stays 0.
    EXPECT_EQ(against.exit_code, 0) << ::testing::PrintToString(against);
    const QJsonArray changes = json(against).object().value("device_changes").toArray();
    ASSERT_EQ(changes.size(), 1) << against.out.toStdString();
    EXPECT_EQ(changes[0].toObject().value("kind").toString(), QStringLiteral("deleted"));
    EXPECT_EQ(changes[0].toObject().value("name").toString(), QStringLiteral("MEMO.TXT"));

    // A second backup is needed for --keep 1 to have something to remove. Without --json, standard
    // output holds just the new folder's path, which is compared with "kept" below.
    const CliResult second = run_cli({"backup", "-o", root});
    ASSERT_EQ(second.exit_code, 0) << ::testing::PrintToString(second);
    const CliResult pruned = run_cli({"--json", "prune", "--keep", "1", "--yes", "-o", root});
    EXPECT_EQ(pruned.exit_code, 0) << ::testing::PrintToString(pruned);
    const QJsonObject prune = json(pruned).object();
    // Comparing whole arrays also proves that no other folder was listed as removed.
    EXPECT_EQ(prune.value("removed").toArray(), QJsonArray{folder}) << pruned.out.toStdString();
    EXPECT_EQ(prune.value("kept").toArray(), QJsonArray{second.out_text().trimmed()});
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The device answers a put to a drive it lacks, and a delete of a missing file, as it answers
// a refusal; the messages say which it was, or what the answer may mean.
struct RefusalCase {
    // Extra simulator options, such as a fault that makes it refuse one kind of request; empty for
    // the device's ordinary behaviour.
    QStringList sim_options;
    QStringList arguments;
    const char* says;
    // The outcome as a script sees it in the JSON, while the text above is looked for on standard
    // error.
    const char* state;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class CliRefusalTest : public CliGuidanceTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CliRefusalTest, SaysWhatTheAnswerMeans) {
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(write_all(temp.filePath("NEW.TXT"), "a new memo"));
    start_sim(QStringList{"--pace", "off"} + c.sim_options);
    const CliResult r = run_cli(QStringList{"--json"} + c.arguments);
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    // The general wording must not appear, since each of these cases has a more exact explanation.
    EXPECT_FALSE(r.err_text().contains(QStringLiteral("refused the request")))
        << r.err.toStdString();
    // A command that got as far as its files prints an array with one outcome per file, not the
    // single error object of an early failure.
    const QJsonArray outcomes = json(r).array();
    ASSERT_EQ(outcomes.size(), 1) << r.out.toStdString();
    EXPECT_EQ(outcomes[0].toObject().value("state").toString(), QString::fromUtf8(c.state));
}

// The two deletes show why the answer needs explaining: NOPE.TXT is reported as "missing", but
// MEMO.TXT, still on the device after the refusal, as "refused".
INSTANTIATE_TEST_SUITE_P(
    Answers, CliRefusalTest,
    ::testing::Values(
        RefusalCase{{}, {"put", "S9", "NEW.TXT"}, "S9:NEW.TXT: no such drive", "refused"},
        RefusalCase{{"--fault", "refuse=RFD"},
                    {"put", "S1", "NEW.TXT"},
                    "S1:NEW.TXT: the device refused the file (S1: may be full",
                    "refused"},
        RefusalCase{{}, {"delete", "S1", "NOPE.TXT", "--yes"}, "S1:NOPE.TXT: not found", "missing"},
        RefusalCase{{"--fault", "refuse=RFC"},
                    {"delete", "S1", "MEMO.TXT", "--yes"},
                    "S1:MEMO.TXT: the device refused to delete it (DER): the file is there",
                    "refused"}));

TEST_F(CliGuidanceTest, ANoAtTheQuestionEndsWellAndSaysNothingWasDone) {
    start_sim({"--pace", "off"});
    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    QByteArray shown;
    // The newline is part of the answer: a terminal in its usual line mode hands input over only
    // when the line is complete.
    const CliResult r = run_on_terminal({"delete", "S1", "MEMO.TXT"}, shown, "n\n");
    // Saying no is a valid choice, not an error, hence 0.
    EXPECT_EQ(r.exit_code, 0) << shown.toStdString();
    EXPECT_TRUE(shown.contains("nothing deleted")) << shown.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), memo);
    // The unchanged file alone could also mean a failed delete; the log shows that no RFC request
    // was sent at all.
    EXPECT_FALSE(sim_log.contains("RFC")) << sim_log.constData();
}

TEST_F(CliGuidanceTest, TheProgressLineNamesEachFileAndItsPlaceInTheBatch) {
    start_sim();
    QByteArray shown;
    const CliResult r =
        run_on_terminal({"get", "S1", "MEMO.TXT", "PROGRAM.BAS", "-o", temp.path()}, shown);
    EXPECT_EQ(r.exit_code, 0) << shown.toStdString();
    EXPECT_TRUE(shown.contains("S1:MEMO.TXT 1/2 [")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("S1:PROGRAM.BAS 2/2 [")) << shown.toStdString();

    // run_on_terminal() appends to this buffer, so the first run's text would otherwise satisfy
    // the checks on the second.
    shown.clear();
    const CliResult one = run_on_terminal({"get", "S1", "MEMO.TXT", "-o", temp.path()}, shown);
    EXPECT_EQ(one.exit_code, 0) << shown.toStdString();
    // The bar's bracket directly after the name shows that a single file has no count.
    EXPECT_TRUE(shown.contains("S1:MEMO.TXT [")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("1/1")) << shown.toStdString();
}

TEST_F(CliGuidanceTest, CheckPrintsTheFileAsListDoes) {
    start_sim({"--pace", "off"});
    const CliResult listed = run_cli({"list", "S1"});
    ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    QString memo_line;
    for (const QString& line : listed.out_text().split('\n'))
        if (line.startsWith(QStringLiteral("MEMO.TXT\t")))
            memo_line = line + QLatin1Char('\n');
    ASSERT_FALSE(memo_line.isEmpty()) << listed.out.toStdString();
    // The name is given in lower case and must still find MEMO.TXT.
    const CliResult checked = run_cli({"check", "S1", "memo.txt"});
    EXPECT_EQ(checked.exit_code, 0) << ::testing::PrintToString(checked);
    EXPECT_EQ(checked.out_text(), memo_line);
}

TEST_F(CliGuidanceTest, APcFileCountIsSaidWithItsNounInTheRightNumber) {
    start_sim({"--pace", "off"});
    ASSERT_TRUE(write_all(temp.filePath("ONE.TXT"), "1"));
    const CliResult r = run_cli({"put", "S1", temp.filePath("ONE.TXT")});
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // The newline belongs to the check: "1 bytes" would also contain "1 byte".
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:ONE.TXT: 1 byte\n")))
        << r.err.toStdString();

    const QString root = temp.filePath("backups");
    const CliResult saved = run_cli({"backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    const QString folder = saved.out_text().trimmed();
    // One backup exists and three may stay, so there is nothing to remove and no --yes is needed.
    const CliResult kept = run_cli({"prune", "--keep", "3", "-o", root});
    EXPECT_TRUE(kept.err_text().contains(QStringLiteral("; it keeps 1 backup\n")))
        << kept.err.toStdString();
    // ONE.TXT was on the device when the backup was made, so deleting it now yields a count of
    // exactly one change, while the untouched backup has zero problems, which takes the plural.
    ASSERT_EQ(run_cli({"delete", "S1", "ONE.TXT", "--yes"}).exit_code, 0);
    const CliResult verified = run_cli({"verify", folder, "--device"});
    EXPECT_TRUE(verified.err_text().contains(QStringLiteral(", 0 problems\n")))
        << verified.err.toStdString();
    EXPECT_TRUE(verified.err_text().contains(QStringLiteral("1 change on the device since")))
        << verified.err.toStdString();
}

TEST_F(CliGuidanceTest, PutAsSendsOneFileUnderTheNameGivenCheckedAsEveryName) {
    start_sim({"--pace", "off"});
    // The local name has spaces and is too long for the device; that is allowed because only the
    // name given with --as is sent.
    ASSERT_TRUE(write_all(temp.filePath("notes from today.txt"), "a memo\r\n"));
    const CliResult r = run_cli(
        {"--json", "put", "S1", temp.filePath("notes from today.txt"), "--as", "memo2.txt"});
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // The simulator is a separate process, so its file is polled for up to five seconds instead of
    // being read once.
    EXPECT_TRUE(
        wait_for([&] { return read_all(device_file("S1/MEMO2.TXT")) == "a memo\r\n"; }, 5000));
    const QJsonArray outcomes = json(r).array();
    ASSERT_EQ(outcomes.size(), 1) << r.out.toStdString();
    // The lower-case name given is reported in the upper-case form under which it was stored.
    EXPECT_EQ(outcomes[0].toObject().value("name").toString(), QStringLiteral("MEMO2.TXT"));

    struct Bad {
        QStringList arguments;
        const char* says;
    };
    const Bad bad[] = {
        // Five kanji are ten bytes: a user counts characters, so the message counts both.
        {{"put", "S1", temp.filePath("notes from today.txt"), "--as", "予定表五月.TXT"},
         "at most 8 characters (or 4 in kana/kanji)"},
        {{"put", "S1", temp.filePath("notes from today.txt"), "--as", "a b.txt"},
         "not a device file name"},
        {{"put", "S1", temp.filePath("notes from today.txt"), temp.filePath("notes from today.txt"),
          "--as", "ONE.TXT"},
         "put --as NAME sends one file"},
    };
    for (const Bad& b : bad) {
        const CliResult refused = run_cli(b.arguments);
        // A bad name, or --as with two files, counts as a usage error, so the code is 2 and not
        // the 1 of a refusal by the device.
        EXPECT_EQ(refused.exit_code, 2) << ::testing::PrintToString(refused);
        EXPECT_TRUE(refused.err_text().contains(QString::fromUtf8(b.says)))
            << refused.err.toStdString();
    }
    // The first bad name is run again for the other half of its message: five kanji at two bytes
    // each make 10, and the extension TXT makes 3.
    EXPECT_TRUE(
        run_cli({"put", "S1", temp.filePath("notes from today.txt"), "--as", "予定表五月.TXT"})
            .err_text()
            .contains(QStringLiteral("this name takes 10 bytes and 3 bytes")));
    // Names are turned to upper case on their way to the device, so this is the form that would
    // appear in the log had the refused name been sent.
    EXPECT_FALSE(sim_log.contains("A B.TXT")) << sim_log.constData();
}

TEST_F(CliGuidanceTest, DoctorTakesTheSimulatorOnItsPseudoTerminalForTheDevice) {
    start_sim({"--pace", "off"});
    const CliResult r = run_cli({"doctor"});
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QString out = r.out_text();
    EXPECT_TRUE(out.contains(QStringLiteral("[ok] holder: "))) << r.out.toStdString();
    // A healthy set-up must give no warnings at all: a line that is a pseudo-terminal is not in
    // itself a reason for one.
    EXPECT_FALSE(out.contains(QStringLiteral("[warning]"))) << r.out.toStdString();
    // Advice about udev rules would be of no use for a pseudo-terminal, so it must not be given
    // here.
    EXPECT_FALSE(out.contains(QStringLiteral("udev"))) << r.out.toStdString();
}

} // namespace
} // namespace korinte::testing
