// korinte-cli's PC-link commands against korinte-sim: what each prints and how it ends.
#include "tests/cli/cli_process_fixture.h"
#include "tests/platform/pty_pair.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// Runs korinte-cli as a process of its own against the simulated device and compares its exit
// code, standard output and standard error with the files on both sides. The fixture starts one
// unpaced sim before the test body, and the runs within a test share it, so what one command
// changes on the device is there for the next. Tests that must place device files before the sim
// starts, or need a paced line, use the base fixture and call start_sim themselves. Where a
// command must send nothing, the sim's log is searched as well as the device folder.
class CliFilesTest : public CliProcessTest {
protected:
    void SetUp() override {
        CliProcessTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this test the sim
        // would still be started for a test that will not run.
        if (IsSkipped())
            return;
        // Unpaced, so transfers do not last as long as the line speed would make them.
        start_sim({"--pace", "off"});
    }
    // Makes the folder on the first call and returns the same path on later ones, since mkpath
    // accepts a folder that is already there. A test that never calls it has no such folder.
    QString out_folder() {
        const QString folder = temp.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        return folder;
    }
};

TEST_F(CliFilesTest, ListPrintsNameSizeAndDateOfEveryFile) {
    const CliResult r = run_cli({"list", "S1"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // The output ends with a line break, which would otherwise count as one more, empty line.
    const QStringList lines = r.out_text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An exact count: a file added to S1 in the device folder breaks this test.
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    const qint64 memo_size = QFileInfo(device_file(QStringLiteral("S1/MEMO.TXT"))).size();
    // The whole line is compared, since contains on a string list wants an equal element. The date
    // expected is the modification time of the device's file on the PC, in local time and to the
    // minute.
    EXPECT_TRUE(lines.contains(QStringLiteral("MEMO.TXT\t%1\t").arg(memo_size) +
                               QFileInfo(device_file(QStringLiteral("S1/MEMO.TXT")))
                                   .lastModified()
                                   .toString(QStringLiteral("yy-MM-dd hh:mm"))))
        << r.out.toStdString();
    // A Japanese name takes two bytes a character in the listing's columns; the size is read
    // from the right columns all the same.
    const qint64 jp_size = QFileInfo(device_file(QStringLiteral("S1/予定表.TXT"))).size();
    // Only the name and the size are matched here, so the date of this line is left unchecked.
    bool found = false;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("予定表.TXT\t%1\t").arg(jp_size)))
            found = true;
    EXPECT_TRUE(found) << r.out.toStdString();
}

TEST_F(CliFilesTest, ListAsJsonCarriesTheRawNameBytes) {
    const CliResult r = run_cli({"list", "S1:", "*.TXT", "--json"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    ASSERT_TRUE(doc.isArray()) << r.out.toStdString();
    QMap<QString, QJsonObject> by_name;
    // Keyed by name, so the checks below do not depend on the order in which the files are
    // printed.
    for (const QJsonValue& v : doc.array())
        by_name.insert(v.toObject().value("name").toString(), v.toObject());
    // The map sorts its keys by UTF-16 code unit, which puts M before the Japanese name.
    // PROGRAM.BAS, also on S1, must be kept out by the *.TXT pattern.
    EXPECT_EQ(by_name.keys(), (QStringList{"MEMO.TXT", "予定表.TXT"}));
    // The name in Shift-JIS: 975c, 92e8 and 955c are the three characters, 2e is the dot and
    // 545854 is TXT. Two of the characters have 5c, the ASCII backslash, as their second byte, so
    // code that treats single bytes as characters would damage this name.
    EXPECT_EQ(by_name["予定表.TXT"].value("name_hex").toString(),
              QStringLiteral("975c92e8955c2e545854"));
    EXPECT_EQ(by_name["MEMO.TXT"].value("size").toInteger(),
              QFileInfo(device_file(QStringLiteral("S1/MEMO.TXT"))).size());
}

// A size of 0 is a size: only a size the listing does not give is null.
class CliEmptyFileTest : public CliProcessTest {};

TEST_F(CliEmptyFileTest, ListAsJsonGivesAnEmptyFileTheSizeZero) {
    // Written before start_sim, so the file is on the device from the sim's first moment.
    ASSERT_TRUE(write_all(device_file(QStringLiteral("S1/EMPTY.TXT")), QByteArray()));
    start_sim({"--pace", "off"});
    const CliResult r = run_cli({"list", "S1:", "*.TXT", "--json"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    ASSERT_TRUE(doc.isArray()) << r.out.toStdString();
    // Without this flag a listing that lacks EMPTY.TXT would pass, as no check in the loop would
    // run.
    bool found = false;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject file = v.toObject();
        if (file.value("name").toString() != QLatin1String("EMPTY.TXT"))
            continue;
        found = true;
        // A null size fails here, because only a JSON number is a double.
        EXPECT_TRUE(file.value("size").isDouble()) << r.out.toStdString();
        // The default of -1 keeps a size that is no integer from passing as 0, which is what
        // toInteger gives without a default.
        EXPECT_EQ(file.value("size").toInteger(-1), 0) << r.out.toStdString();
    }
    EXPECT_TRUE(found) << r.out.toStdString();
}

TEST_F(CliEmptyFileTest, ListGivesAnEmptyFileTheSizeZero) {
    ASSERT_TRUE(write_all(device_file(QStringLiteral("S1/EMPTY.TXT")), QByteArray()));
    start_sim({"--pace", "off"});
    const CliResult r = run_cli({"list", "S1:", "EMPTY.TXT"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // The tab after the 0 closes the size column, so neither an empty size nor a longer number
    // matches.
    EXPECT_TRUE(r.out_text().startsWith(QStringLiteral("EMPTY.TXT\t0\t"))) << r.out.toStdString();
}

TEST_F(CliFilesTest, ListOfADriveTheDeviceDoesNotHaveIsNotFound) {
    const CliResult r = run_cli({"list", "S5"});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    // Standard output stays empty on failure, so a script that reads the listing gets no error
    // text in it. The message names S5:*.*, the pattern that stands in when the command line gives
    // none.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S5:*.*: not found"))) << r.err.toStdString();
}

TEST_F(CliFilesTest, CheckEndsZeroForAFileThatExistsAndOneForOneThatDoesNot) {
    // Asked for in lower case; the answer below carries the name as the device has it, MEMO.TXT.
    const CliResult found = run_cli({"check", "S1", "memo.txt"});
    EXPECT_EQ(found.exit_code, 0) << ::testing::PrintToString(found);
    // The file as list prints it: name, size, date.
    EXPECT_TRUE(found.out_text().startsWith(QStringLiteral("MEMO.TXT\t")))
        << found.out.toStdString();
    const CliResult missing = run_cli({"check", "S1", "NOPE.TXT"});
    EXPECT_EQ(missing.exit_code, 1) << ::testing::PrintToString(missing);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(CliFilesTest, GetCopiesEachFileIntoTheFolderAndPrintsItsPath) {
    const QString folder = out_folder();
    const CliResult r = run_cli({"get", "S1", "MEMO.TXT", "予定表.TXT", "-o", folder});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(read_all(folder + "/MEMO.TXT"), read_all(device_file("S1/MEMO.TXT")));
    EXPECT_EQ(read_all(folder + "/予定表.TXT"), read_all(device_file("S1/予定表.TXT")));
    // Compared as a whole: the paths come in the order of the arguments, and nothing about
    // progress may reach standard output.
    EXPECT_EQ(r.out_text(), folder + "/MEMO.TXT\n" + folder + "/予定表.TXT\n");
    // Not a terminal: one line per file on standard error.
    EXPECT_TRUE(r.err_text().contains(
        QStringLiteral("S1:MEMO.TXT: %1 bytes").arg(QFileInfo(folder + "/MEMO.TXT").size())))
        << r.err.toStdString();
}

TEST_F(CliFilesTest, GetDefaultsToTheCurrentFolder) {
    const CliResult r = run_cli({"get", "S1", "PROGRAM.BAS"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // With no -o the copy is looked for in temp, so this holds only while the program runs with
    // temp as its working folder.
    EXPECT_EQ(read_all(temp.filePath("PROGRAM.BAS")), read_all(device_file("S1/PROGRAM.BAS")));
}

TEST_F(CliFilesTest, GetOfAFileTheDeviceDoesNotHaveKeepsTheEarlierLocalFile) {
    const QString folder = out_folder();
    // A local file under the name of the missing one: a get that opened its target before the
    // device answered would empty it.
    ASSERT_TRUE(write_all(folder + "/NOPE.TXT", "earlier"));
    const CliResult r = run_cli({"get", "S1", "MEMO.TXT", "NOPE.TXT", "-o", folder});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:NOPE.TXT: not found")));
    EXPECT_EQ(read_all(folder + "/NOPE.TXT"), QByteArray("earlier"));
    // The file fetched before the failure is kept, although the exit code reports the failure.
    EXPECT_EQ(read_all(folder + "/MEMO.TXT"), read_all(device_file("S1/MEMO.TXT")));
}

TEST_F(CliFilesTest, GetIntoAFolderThatDoesNotExistIsAPcFileError) {
    const CliResult r = run_cli({"get", "S1", "MEMO.TXT", "-o", temp.filePath("nowhere")});
    // Get does not create the folder it is given; 5 is the code for a file on the PC, as against 1
    // for one the device lacks.
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(temp.filePath("nowhere")));
}

TEST_F(CliFilesTest, PutSendsEveryFile) {
    ASSERT_TRUE(write_all(temp.filePath("new1.txt"), "first\r\n"));
    ASSERT_TRUE(write_all(temp.filePath("NEW2.BAS"), QByteArray(600, 'x')));
    // One path is absolute and one is relative to the working folder. The lower-case new1.txt must
    // arrive as NEW1.TXT, and 600 bytes are too many for a single 253-byte frame: 253 + 253 + 94.
    const CliResult r = run_cli({"put", "S1", temp.filePath("new1.txt"), "NEW2.BAS"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(r.out_text(), QStringLiteral("S1:NEW1.TXT\nS1:NEW2.BAS\n"));
    // Not on a terminal, each file sent is told with its size.
    EXPECT_EQ(r.err_text(), QStringLiteral("S1:NEW1.TXT: 7 bytes\nS1:NEW2.BAS: 600 bytes\n"));
    // The file may appear in the device folder a little after the program has ended, so the check
    // polls for up to five seconds.
    EXPECT_TRUE(
        wait_for([&] { return read_all(device_file("S1/NEW1.TXT")) == "first\r\n"; }, 5000));
    EXPECT_EQ(read_all(device_file("S1/NEW2.BAS")), QByteArray(600, 'x'));
}

TEST_F(CliFilesTest, PutChecksEveryFileBeforeSendingAny) {
    ASSERT_TRUE(write_all(temp.filePath("ONE.TXT"), "one"));
    // The good file comes first: a program that checked each file only when its turn came would
    // have sent ONE.TXT before it found GONE.TXT missing.
    const CliResult r = run_cli({"put", "S1", temp.filePath("ONE.TXT"), temp.filePath("GONE.TXT")});
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("GONE.TXT: no such file")));
    // An empty name names no file either.
    const CliResult empty = run_cli({"put", "S1", temp.filePath("ONE.TXT"), ""});
    EXPECT_EQ(empty.exit_code, 5) << ::testing::PrintToString(empty);
    // The two colons are the program's prefix and the message with the empty name between them.
    EXPECT_TRUE(empty.err_text().contains(QStringLiteral("korinte-cli: : no such file")))
        << empty.err.toStdString();
    EXPECT_FALSE(QFile::exists(device_file("S1/ONE.TXT")));
    // A transfer that was begun and given up might leave no file, so the log is searched too. One
    // sim serves both runs, so this covers both.
    EXPECT_FALSE(sim_log.contains("CFD")) << sim_log.constData();
}

TEST_F(CliFilesTest, DeleteRefusesWithoutYesWhenNotOnATerminal) {
    const CliResult r = run_cli({"delete", "S1", "MEMO.TXT"});
    // 2 tells a command the program would not carry out from one the device refused, which ends
    // with 1.
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("--yes")));
    EXPECT_TRUE(QFile::exists(device_file("S1/MEMO.TXT")));
}

// On a terminal the progress is one line drawn in place: a bar, the bytes, the rate, time left.
TEST_F(CliProcessTest, ProgressOnATerminalIsABarWithRateAndTimeLeft) {
    const QByteArray data(4000, 'z');
    ASSERT_TRUE(write_all(device_file("S1/SLOW.DAT"), data));
    start_sim(); // paced: 4000 bytes take about two seconds at 19200
    PtyPair terminal;
    ASSERT_TRUE(terminal.ok());
    const QByteArray slave = QFile::encodeName(terminal.slave_path());
    QProcess cli;
    // At ten bits a byte, 19200 bit/s carries 1920 bytes a second, so 4000 bytes take about 2.1
    // seconds, long enough for the bar to be drawn with a rate and a time left.
    prepare(cli, {"--speed", "19200", "get", "S1", "SLOW.DAT"});
    // Runs in the child between fork and exec, where only async-signal-safe calls may be made. The
    // path is therefore encoded beforehand and captured by value, and the body uses nothing but
    // open, dup2 and _exit.
    cli.setChildProcessModifier([slave] {
        // O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
        // Puts the terminal in place of the pipe QProcess made for standard error, so the progress
        // is read from the terminal's master side and not from r.err. Exit code 99 marks a failed
        // setup, apart from the program's own codes.
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
            ::_exit(99);
    });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    const CliResult r = finish(cli);
    const QByteArray shown = terminal.read_master(1 << 20, std::chrono::milliseconds(500));
    EXPECT_EQ(r.exit_code, 0) << ::testing::PrintToString(r) << shown.toStdString();
    EXPECT_EQ(read_all(temp.filePath("SLOW.DAT")), data);
    // The carriage return goes back to the start of the line and ESC [K erases to its end, so a
    // shorter redraw leaves nothing of a longer one behind.
    EXPECT_TRUE(shown.contains("\r\x1b[KS1:SLOW.DAT [")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/4000 B  ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(" left")) << shown.toStdString();
    // The last drawing must be the full bar with the full count; a program that stopped redrawing
    // before the last block would fail here.
    EXPECT_TRUE(shown.contains("[########################] 4000/4000 B")) << shown.toStdString();
    // A terminal gets the bar, not the line per file that a log gets.
    EXPECT_FALSE(shown.contains("S1:SLOW.DAT: 4000 bytes")) << shown.toStdString();
}

// On a terminal the question is asked, and only a yes deletes.
TEST_F(CliFilesTest, DeleteAsksOnATerminal) {
    // The order matters: both rounds use the same file, so the no has to come first, while
    // PROGRAM.BAS is still there for the yes to delete.
    for (const auto& [answer, deleted] : {std::pair{"n\n", false}, std::pair{"y\n", true}}) {
        PtyPair terminal;
        ASSERT_TRUE(terminal.ok());
        const QByteArray slave = QFile::encodeName(terminal.slave_path());
        QProcess cli;
        prepare(cli, {"delete", "S1", "PROGRAM.BAS"});
        // Only standard input becomes the terminal; standard output and standard error stay pipes.
        // The question must therefore depend on the input alone, and its text can be read from the
        // pipe.
        cli.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0)
                ::_exit(99);
        });
        QByteArray err;
        QObject::connect(&cli, &QProcess::readyReadStandardError,
                         [&] { err += cli.readAllStandardError(); });
        cli.start();
        ASSERT_TRUE(cli.waitForStarted(5000));
        // The program now waits for the answer, so the question has to be collected while it runs.
        // The answer is typed only once the prompt has been seen.
        ASSERT_TRUE(wait_for([&] { return err.contains("[y/N]"); }, 5000)) << err.toStdString();
        EXPECT_TRUE(err.contains("Delete PROGRAM.BAS from the device?")) << err.toStdString();
        ASSERT_TRUE(terminal.write_master(answer));
        const CliResult r = finish(cli);
        // A no is an answer: the program ends well, having deleted nothing.
        EXPECT_EQ(r.exit_code, 0) << answer << ::testing::PrintToString(r);
        if (!deleted) {
            // What the handler has already read is no longer in the pipe for finish to return, so
            // the two pieces are joined.
            EXPECT_TRUE((err + r.err).contains("nothing deleted")) << (err + r.err).toStdString();
        }
        // After a no, deleted is false and the condition holds as long as the file exists, so it
        // is met at once. After a yes it is met when the file is gone.
        EXPECT_TRUE(
            wait_for([&] { return QFile::exists(device_file("S1/PROGRAM.BAS")) != deleted; }, 5000))
            << answer;
    }
}

TEST_F(CliFilesTest, DeleteWithYesRemovesTheFilesAndARefusalEndsWithOne) {
    const CliResult r = run_cli({"delete", "S1", "MEMO.TXT", "PROGRAM.BAS", "--yes"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(r.out_text(), QStringLiteral("S1:MEMO.TXT\nS1:PROGRAM.BAS\n"));
    // Waits for the last file named, after which the first one is checked without a wait.
    EXPECT_TRUE(wait_for([&] { return !QFile::exists(device_file("S1/PROGRAM.BAS")); }, 5000));
    EXPECT_FALSE(QFile::exists(device_file("S1/MEMO.TXT")));
    // The same file again, now gone from the device.
    const CliResult again = run_cli({"delete", "S1", "MEMO.TXT", "--yes"});
    EXPECT_EQ(again.exit_code, 1) << ::testing::PrintToString(again);
    // The device answers DER for a file it does not have; a check tells that from a refusal.
    EXPECT_TRUE(again.err_text().contains(QStringLiteral("S1:MEMO.TXT: not found")))
        << again.err.toStdString();
}

TEST_F(CliFilesTest, BackupAndRestoreBringTheDeviceBack) {
    const QString root = temp.filePath("backups");
    const CliResult saved = run_cli({"backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    // Standard output is the new backup's folder and nothing else, so it serves as a path once the
    // line break is trimmed.
    const QString folder = saved.out_text().trimmed();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), root);
    EXPECT_TRUE(QFile::exists(folder + "/manifest.tsv"));
    // Every file of every drive folder of the device (datacomm/ is not a drive).
    QStringList files;
    for (const QString& drive : QDir(device_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QRegularExpression(QStringLiteral("^(S|FM|F)[0-9]$")).match(drive).hasMatch())
            for (const QString& name : QDir(device_folder + "/" + drive).entryList(QDir::Files))
                files << drive + "/" + name;
    // Keeps the loop below from passing on an empty list: three files on S1, one on FM0 and one on
    // FM1 make five.
    ASSERT_GE(files.size(), 5);
    for (const QString& file : files)
        EXPECT_EQ(read_all(folder + "/" + file), read_all(device_file(file))) << file.toStdString();
    // One arg call fills both %1 places, so five files give "5 of 5 files saved".
    EXPECT_TRUE(saved.err_text().contains(QStringLiteral("%1 of %1 files saved").arg(files.size())))
        << saved.err.toStdString();

    // Both contents are read now, because the deletes below remove them from the device folder.
    // The files are on different drives, so the restore has to write to more than one.
    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    const QByteArray photo = read_all(device_file("FM0/PHOTO.DAT"));
    ASSERT_EQ(run_cli({"delete", "S1", "MEMO.TXT", "--yes"}).exit_code, 0);
    ASSERT_EQ(run_cli({"delete", "FM0", "PHOTO.DAT", "--yes"}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return !QFile::exists(device_file("FM0/PHOTO.DAT")); }, 5000));

    // Not on a terminal and without --yes, nothing is written.
    const CliResult refused = run_cli({"restore", folder});
    EXPECT_EQ(refused.exit_code, 2) << ::testing::PrintToString(refused);
    // MEMO.TXT was deleted above, so its absence shows that the refused restore did not bring it
    // back.
    EXPECT_FALSE(QFile::exists(device_file("S1/MEMO.TXT")));

    const CliResult restored = run_cli({"restore", folder, "--yes"});
    ASSERT_EQ(restored.exit_code, 0) << ::testing::PrintToString(restored);
    // One restored name a line.
    const QStringList names = restored.out_text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Restore names every file of the backup, including those that were still on the device, not
    // just the two that were deleted.
    EXPECT_EQ(names.size(), files.size()) << restored.out.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("S1:MEMO.TXT")));
    EXPECT_TRUE(names.contains(QStringLiteral("FM0:PHOTO.DAT")));
    EXPECT_TRUE(wait_for([&] { return read_all(device_file("FM0/PHOTO.DAT")) == photo; }, 5000));
    EXPECT_EQ(read_all(device_file("S1/MEMO.TXT")), memo);
}

TEST_F(CliFilesTest, RestoreOfAFolderWithoutAManifestSendsNothing) {
    const QString folder = temp.filePath("not-a-backup");
    // The folder has the layout of a backup, with a drive folder and a file in it, and lacks only
    // the manifest. With --yes given below, the refusal cannot come from the missing confirmation.
    ASSERT_TRUE(QDir().mkpath(folder + "/S1"));
    ASSERT_TRUE(write_all(folder + "/S1/EVIL.TXT", "x"));
    const CliResult r = run_cli({"restore", folder, "--yes"});
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("cannot be restored")));
    EXPECT_FALSE(sim_log.contains("CFD")) << sim_log.constData();
}

// One raw command, the exit code it ends with and its exact standard output.
struct RawCase {
    const char* command;
    int exit_code;
    const char* out;
};

// GoogleTest finds this by argument-dependent lookup and prints the command in its messages
// instead of the bytes of the struct.
void PrintTo(const RawCase& c, std::ostream* out) {
    *out << c.command;
}

// Adds the parameter to CliFilesTest, whose SetUp starts the sim for each case.
class CliRawTest : public CliFilesTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(CliRawTest, SendsOneCommandAndPrintsTheAnswer) {
    const RawCase& c = GetParam();
    const CliResult r = run_cli({"raw", c.command});
    EXPECT_EQ(r.exit_code, c.exit_code) << ::testing::PrintToString(r);
    EXPECT_EQ(r.out, QByteArray(c.out));
}

// The lower-case cle must be answered just as CFV is. XYZ prints nothing and ends with 2, not with
// the 1 of a refusal by the device.
INSTANTIATE_TEST_SUITE_P(Commands, CliRawTest,
                         ::testing::Values(RawCase{"CFV", 0, "DOK\n"}, RawCase{"cle", 0, "DOK\n"},
                                           RawCase{"XYZ", 2, ""}));

TEST_F(CliFilesTest, TraceWritesEveryByteWithATimestamp) {
    const QString trace = temp.filePath("trace.txt");
    const CliResult r = run_cli({"--trace", trace, "list", "S1"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QString text = QString::fromUtf8(read_all(trace));
    // This header takes the first line, so the patterns below can require a line break before the
    // entry they look for.
    EXPECT_TRUE(text.startsWith(QStringLiteral("# korinte-cli trace"))) << text.toStdString();
    // The CFF packet, then the device's ACK.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(
        "\\n +\\d+\\.\\d{3} out 01 01 fe 03 00 43 46 46 cf 00 +\\|\\.\\.\\.\\.\\.CFF\\.\\.\\|\\n"
        " +\\d+\\.\\d{3} in  06 "))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("open COM1 9600 bit/s 8N1")));
    // The port's opening and closing are stamped in the same ten columns as the bytes.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("\\n[ \\d]{5}\\d\\.\\d{3} open COM1 9600 bit/s 8N1"))))
        << text.toStdString();
    // The stamp pattern adds up to ten columns, 5 + 1 + 1 + 3: a time of 0.012 has five spaces
    // before it. The end anchor makes the closing of the port the last line of the trace.
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("\\n[ \\d]{5}\\d\\.\\d{3} close\\n$"))))
        << text.toStdString();
}

TEST_F(CliFilesTest, TraceAlsoWritesTheSupportLogAndOnlyThen) {
    const QString log_file = temp.filePath("state/korinte/korinte.log");
    // The run without --trace has to come first, since the log left by a traced run would make the
    // next check fail.
    ASSERT_EQ(run_cli({"list", "S1"}).exit_code, 0);
    EXPECT_FALSE(QFileInfo::exists(log_file));

    const CliResult r = run_cli({"--trace", temp.filePath("trace.txt"), "list", "S1"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    const QString log = QString::fromUtf8(read_all(log_file));
    EXPECT_TRUE(log.contains(QStringLiteral("-- open COM1 9600 bit/s, 8N1"))) << log.toStdString();
    // The CFF packet as the wire log dumps it, with its ASCII column.
    EXPECT_TRUE(
        log.contains(QRegularExpression(QStringLiteral(">.*01 01 fe 03 00 43 46 46 cf 00.*CFF"),
                                        QRegularExpression::CaseInsensitiveOption)))
        << log.toStdString();
    // The wire log goes to its file only and must not mix with the messages on standard error.
    EXPECT_FALSE(r.err_text().contains(QStringLiteral("korinte.wire"))) << r.err.toStdString();
}

TEST_F(CliFilesTest, ATraceFileThatCannotBeWrittenEndsWithFiveBeforeAnythingIsSent) {
    const QString trace = temp.filePath("no such folder/trace.txt");
    const CliResult r = run_cli({"--trace", trace, "list", "S1"});
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.out.isEmpty());
    // The path first, then why.
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("cannot write the trace file ") + trace +
                                      QStringLiteral(": ")))
        << r.err.toStdString();
    // CFF is in the first packet list sends, as the trace test shows, so a log without it means
    // the program stopped before talking to the device.
    EXPECT_FALSE(sim_log.contains("CFF")) << sim_log.constData();
}

TEST_F(CliFilesTest, PortsShowsWhatEachComOpens) {
    const CliResult r = run_cli({"ports"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.out_text().contains(QStringLiteral("COM1\t%1\texists\tlink ").arg(pty_path)))
        << r.out.toStdString();
    // A COM whose target does not exist is still listed, as missing, and the command ends with 0
    // all the same.
    EXPECT_TRUE(r.out_text().contains(
        QStringLiteral("COM2\t%1\tmissing").arg(temp.filePath("absent/com2"))));
}

TEST_F(CliFilesTest, PortsAssignKeepsTheByIdPathAsTheLinkTarget) {
    // As /dev/serial/by-id names an adapter: a link to its device node.
    const QString by_id = temp.filePath("usb-FTDI_FT232R_USB_UART_A12345-if00-port0");
    // /dev/null stands for the device node because it is always there, which makes the chain com3,
    // by_id, /dev/null complete.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), by_id));
    const CliResult r = run_cli({"ports", "--assign", "COM3", by_id, "--json"});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    // The path is joined without a separator, so settings_folder has to end with a slash. The
    // link's name is in lower case although COM3 was asked for.
    const QFileInfo link(settings_folder + "dosdevices/com3");
    ASSERT_TRUE(link.isSymLink());
    // symLinkTarget follows one link only. Had the program resolved the path before linking,
    // /dev/null would be found here instead of by_id.
    EXPECT_EQ(QFile::symLinkTarget(link.filePath()), by_id);
    const QJsonArray coms = QJsonDocument::fromJson(r.out).object().value("com_ports").toArray();
    // Asserted before coms is indexed; index 2 is COM3, as the array starts with COM1.
    ASSERT_EQ(coms.size(), 8);
    EXPECT_EQ(coms[2].toObject().value("link_target").toString(), by_id);
    EXPECT_TRUE(coms[2].toObject().value("exists").toBool());
}

} // namespace
} // namespace korinte::testing
