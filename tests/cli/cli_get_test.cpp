// korinte-cli get against korinte-sim: a file appears under its name whole or not at all, with
// the device's date, and a batch fetches every file that exists.
#include "tests/cli/cli_process_fixture.h"
#include "tests/support/child_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// Runs the command-line program as a child process against a simulated device and judges it by
// exit code, both output streams and the files left behind. A typical test prepares the device's
// files, starts the simulator with its faults chosen, runs one command and then inspects the
// output folder or the simulator's log. File dates and fault options are set before the simulator
// starts. The exit codes expected here are 0 for success, 1 for a missing, refused or short file
// or an empty listing, 2 for an unusable name, 4 for a silent device and 5 for a local file or
// folder that cannot be used.
class CliGetTest : public CliProcessTest {
protected:
    // Repeated calls in one test give the same folder, as mkpath also succeeds when the folder is
    // already there.
    QString out_folder() {
        const QString folder = temp.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        return folder;
    }
    // Hidden entries are included so that a leftover temporary file shows up too. The result is
    // sorted by name, which lets tests compare it with a literal list. Without QDir::System,
    // sockets and dangling links are not listed.
    QStringList everything_in(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A file that exists but that no one, not even root, can open: a socket's node.
bool make_socket_node(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // Leaves room for the closing zero that the cleared structure supplies. On Linux, where
    // sun_path holds 108 bytes, a name of 107 bytes passes and one of 108 is refused.
    if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // It is bind that creates the node in the file system. Closing the descriptor does not remove
    // it, so the node outlives this function and a later open of it fails.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST_F(CliGetTest, ANameWithAWildcardIsRefusedBeforeAnythingIsSent) {
    start_sim({"--pace", "off"});
    const QString folder = out_folder();
    for (const char* name : {"FILE?.DAT", "*.TXT", "MEMO.T*"}) {
        // MEMO.TXT is a good name and comes first, so a command that fetched names as it went
        // would leave it in the folder before reaching the bad one.
        const CliResult r = run_cli({"get", "S1", "MEMO.TXT", name, "-o", folder});
        EXPECT_EQ(r.exit_code, 2) << name << ::testing::PrintToString(r);
        EXPECT_TRUE(r.err_text().contains(QStringLiteral("* and ?"))) << r.err.toStdString();
        EXPECT_TRUE(everything_in(folder).isEmpty()) << name;
    }
    // The log is examined once, after all three runs, so one such request from any of them fails
    // the test.
    EXPECT_FALSE(sim_log.contains("CFF")) << sim_log.constData();
    EXPECT_FALSE(sim_log.contains("CFU")) << sim_log.constData();
}

TEST_F(CliGetTest, EveryFileThatExistsIsFetchedAndEachMissingOneReported) {
    start_sim({"--pace", "off"});
    const QString folder = out_folder();
    const CliResult r =
        run_cli({"get", "S1", "NOPE.TXT", "MEMO.TXT", "GONE.BAS", "PROGRAM.BAS", "-o", folder});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:NOPE.TXT: not found")));
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:GONE.BAS: not found")));
    EXPECT_EQ(read_all(folder + "/MEMO.TXT"), read_all(device_file("S1/MEMO.TXT")));
    EXPECT_EQ(read_all(folder + "/PROGRAM.BAS"), read_all(device_file("S1/PROGRAM.BAS")));
    // Compared whole: standard output holds just the paths of fetched files, in argument order,
    // one per line. The misses go to standard error, so a script can read the paths unfiltered.
    EXPECT_EQ(r.out_text(), folder + "/MEMO.TXT\n" + folder + "/PROGRAM.BAS\n");
    EXPECT_EQ(everything_in(folder), (QStringList{"MEMO.TXT", "PROGRAM.BAS"}));
}

// As cp -p does: the copy carries the date the device lists for the file, to the minute.
TEST_F(CliGetTest, TheCopyCarriesTheDevicesDate) {
    const QDateTime listed(QDate(1998, 7, 6), QTime(5, 4));
    {
        // setFileTime needs an open file, and the inner scope closes it again before the simulator
        // starts.
        QFile device(device_file("S1/MEMO.TXT"));
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        // The device's file is dated 05:04:37 while the copy is expected at 05:04:00. The odd 37
        // seconds prove that the date comes from the listing, which has no seconds, and not from
        // the file itself.
        ASSERT_TRUE(device.setFileTime(listed.addSecs(37), QFileDevice::FileModificationTime));
    }
    start_sim({"--pace", "off"});
    const QString folder = out_folder();
    const CliResult r = run_cli({"get", "S1", "MEMO.TXT", "-o", folder});
    ASSERT_EQ(r.exit_code, 0) << ::testing::PrintToString(r);
    EXPECT_EQ(QFileInfo(folder + "/MEMO.TXT").lastModified(), listed);
}

TEST_F(CliGetTest, JsonGivesEachFilesNameSizeDateStateAndCause) {
    const QDateTime listed(QDate(2024, 1, 2), QTime(3, 4));
    {
        QFile device(device_file("S1/MEMO.TXT"));
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        ASSERT_TRUE(device.setFileTime(listed, QFileDevice::FileModificationTime));
    }
    start_sim({"--pace", "off"});
    const QString folder = out_folder();
    const CliResult r = run_cli({"get", "S1", "MEMO.TXT", "NOPE.TXT", "-o", folder, "--json"});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    ASSERT_TRUE(doc.isArray()) << r.out.toStdString();
    const QJsonArray files = doc.array();
    ASSERT_EQ(files.size(), 2) << r.out.toStdString();
    const QJsonObject memo = files[0].toObject();
    EXPECT_EQ(memo["name"].toString(), "MEMO.TXT");
    // The name's bytes as lower-case hex, here 4d454d4f2e545854.
    EXPECT_EQ(memo["name_hex"].toString(), QString::fromLatin1(QByteArray("MEMO.TXT").toHex()));
    EXPECT_EQ(memo["size"].toInteger(), QFileInfo(device_file("S1/MEMO.TXT")).size());
    EXPECT_EQ(memo["date"].toString(), "2024-01-02T03:04:00");
    EXPECT_EQ(memo["state"].toString(), "ok");
    // isNull() is false for an absent key, so the record must carry the key with an explicit null.
    // The same holds for the size of the missing file below.
    EXPECT_TRUE(memo["cause"].isNull());
    EXPECT_EQ(memo["path"].toString(), folder + "/MEMO.TXT");
    const QJsonObject nope = files[1].toObject();
    EXPECT_EQ(nope["state"].toString(), "missing");
    EXPECT_EQ(nope["cause"].toString(), "not found");
    EXPECT_TRUE(nope["size"].isNull());
}

// A device that falls silent in the middle of a file: nothing short under the real name. A
// new file's prefix is kept as NAME.part and the message says so; beside an earlier file it is
// removed and the earlier file stays whole.
TEST_F(CliGetTest, ACopyCutShortNeverAppearsUnderTheRealName) {
    // Each byte is the low byte of 13 times its index, so index 20 holds 260 - 256 = 4. Neighbours
    // differ and the pattern repeats every 256 bytes, so a lost or doubled stretch shows unless
    // its length is a multiple of 256.
    QByteArray big(6000, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 13);
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), big));
    for (const bool earlier : {false, true}) {
        // On the second pass the simulator of the first is still there and has used up its fault.
        // It must be gone before a new one starts with a fresh count.
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
        sim_log.clear();
        start_sim({"--pace", "off", "--fault", "silence-after=3000"});
        // Each pass has its own folder, so the .part file kept by the first cannot upset the exact
        // listing of the second.
        const QString folder = temp.filePath(earlier ? "with-earlier" : "new");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (earlier) {
            ASSERT_TRUE(write_all(folder + "/BIG.DAT", "the earlier BIG.DAT"));
        }
        const CliResult r = run_cli({"get", "S1", "BIG.DAT", "-o", folder}, "C", 60000);
        EXPECT_EQ(r.exit_code, 4) << ::testing::PrintToString(r);
        EXPECT_TRUE(r.err_text().contains(QStringLiteral("S1:BIG.DAT: the device did not answer")))
            << r.err.toStdString();
        if (earlier) {
            EXPECT_EQ(read_all(folder + "/BIG.DAT"), QByteArray("the earlier BIG.DAT"));
            // The exact listing also proves that no .part file stays beside the earlier copy.
            EXPECT_EQ(everything_in(folder), QStringList{"BIG.DAT"});
            EXPECT_TRUE(r.err_text().contains(QStringLiteral("bytes that arrived are removed")))
                << r.err.toStdString();
        } else {
            EXPECT_EQ(everything_in(folder), QStringList{"BIG.DAT.part"});
            const QByteArray part = read_all(folder + "/BIG.DAT.part");
            EXPECT_GT(part.size(), 0);
            EXPECT_LT(part.size(), big.size());
            // The number of bytes kept is left open between 1 and 5999, but whatever was kept must
            // be the true beginning of the file.
            EXPECT_EQ(part, big.left(part.size()));
            EXPECT_TRUE(
                r.err_text().contains(QStringLiteral("are kept as %1/BIG.DAT.part").arg(folder)))
                << r.err.toStdString();
        }
    }
}

// A file that arrives shorter than the device lists it is not put in place, and the message says
// what became of the bytes that came.
TEST_F(CliGetTest, AFileShorterThanItsListingSaysWhatBecameOfTheBytesThatCame) {
    ASSERT_TRUE(write_all(device_file("S1/BIG.DAT"), QByteArray(6000, 'b')));
    start_sim({"--pace", "off", "--fault", "short=BIG.DAT:1000"});
    const QString folder = out_folder();
    const CliResult r = run_cli({"get", "S1", "BIG.DAT", "-o", folder});
    // The transfer itself ended normally, so this is a failed file with code 1, unlike the silent
    // device's code 4.
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(
        QStringLiteral("S1:BIG.DAT: 1000 bytes arrived, but the device lists 6000")))
        << r.err.toStdString();
    // arg() replaces both places marked %1 with the same folder.
    EXPECT_TRUE(r.err_text().contains(
        QStringLiteral("S1:BIG.DAT: the 1000 bytes that arrived are kept as %1/BIG.DAT.part; "
                       "%1/BIG.DAT was not written")
            .arg(folder)))
        << r.err.toStdString();
    EXPECT_EQ(everything_in(folder), QStringList{"BIG.DAT.part"});
}

// The writability check fails (the folder takes no new file), and its message is made from the
// check's own cause: the dangling link in the folder is never followed, so its target is never
// created.
TEST_F(CliGetTest, AFailedWritabilityCheckNeverCreatesADanglingLinksTarget) {
    const QString folder = out_folder();
    const QString elsewhere = temp.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Anyone may create files here. Otherwise the target's absence at the end could be due to
    // permissions and would prove nothing about the link.
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(elsewhere + "/created", folder + "/MEMO.TXT"));
    // Has to follow the making of the link, as a folder with mode 0555 takes no new entry from an
    // ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The child may run as another user, who must be able to pass through the temporary folder to
    // reach the two inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);

    QProcess cli;
    prepare(cli, {"get", "S1", "MEMO.TXT", "-o", folder});
    // Runs in the child between fork and exec, so the test itself keeps its rights. Root ignores
    // mode bits, and the 0555 folder would not stop it. _exit skips the exit handlers and buffers
    // copied from the parent, and 99 cannot be mistaken for the expected 5.
    cli.setChildProcessModifier([] {
        if (!without_root()())
            ::_exit(99);
    });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    // The folder's mode is restored right after this, ahead of the checks, so that its contents
    // can be removed again.
    const CliResult r = finish(cli);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(r.exit_code, 5) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("cannot write %1/MEMO.TXT").arg(folder)))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/created"));
    // The link must also survive as a link, not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(folder + "/MEMO.TXT").isSymLink());
}

// A name typed with control characters reaches the terminal escaped.
TEST_F(CliGetTest, NamesInMessagesReachTheTerminalEscaped) {
    start_sim({"--pace", "off"});
    // The name carries the terminal sequence that clears the screen. The expected message shows
    // the escape byte as the four visible characters \x1b.
    const CliResult r = run_cli({"check", "S1", QStringLiteral("A\x1b[2JB.TXT")});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_FALSE(r.err.contains('\x1b')) << r.err.toStdString();
    // The device refuses a name with a control character in it.
    EXPECT_TRUE(
        r.err_text().contains(QStringLiteral("S1:A\\x1b[2JB.TXT: the device refused the request")))
        << r.err.toStdString();
}

TEST_F(CliGetTest, PutChecksEveryNameAndSaysWhatIsAFolder) {
    start_sim({"--pace", "off"});
    ASSERT_TRUE(write_all(temp.filePath("OK.TXT"), "ok"));
    ASSERT_TRUE(write_all(temp.filePath("verylongname.txt"), "long"));
    ASSERT_TRUE(write_all(temp.filePath("TWO.DOT.TXT"), "dots"));
    ASSERT_TRUE(QDir().mkpath(temp.filePath("FOLDER")));
    ASSERT_TRUE(write_all(temp.filePath(".PROFILE"), "dot"));
    ASSERT_TRUE(make_socket_node(temp.filePath("SOCKET")));
    // Some names appear twice because each row checks one piece of the message. The byte counts
    // are those before and after the dot: verylongname.txt gives 12 and 3, .PROFILE gives 0 and 7.
    const struct {
        const char* second;
        int exit_code;
        const char* says;
    } cases[] = {
        {"verylongname.txt", 2, "verylongname.txt: not a device file name"},
        {"TWO.DOT.TXT", 2, "TWO.DOT.TXT: not a device file name"},
        {"FOLDER", 5, "FOLDER: is a folder"},
        {"verylongname.txt", 2, "this name takes 12 bytes and 3 bytes"},
        {".PROFILE", 2, ".PROFILE: not a device file name"},
        {".PROFILE", 2, "this name takes 0 bytes and 7 bytes"},
        {"SOCKET", 5, "SOCKET: cannot read: "},
    };
    for (const auto& c : cases) {
        const CliResult r =
            run_cli({"put", "S1", temp.filePath("OK.TXT"), temp.filePath(c.second)});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.second << ::testing::PrintToString(r);
        EXPECT_TRUE(r.err_text().contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(device_file("S1/OK.TXT")));
    EXPECT_FALSE(sim_log.contains("CFD")) << sim_log.constData();
}

// One command line and its expected answer. An @ in the arguments stands for the temporary folder,
// files is the length of the JSON array, and state applies to each element, so it goes unused when
// files is 0.
struct JsonCase {
    QStringList arguments;
    int exit_code;
    int files;
    const char* state;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its command line
// instead of dumping raw bytes.
void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.arguments.join(' ').toStdString();
}

// Adds GetParam() to the fixture. Deriving does not run the TEST_F tests of the base again.
class CliJsonTest : public CliGetTest, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(CliJsonTest, EveryFileCommandAnswersOneJsonDocument) {
    start_sim({"--pace", "off"});
    ASSERT_TRUE(write_all(temp.filePath("NEW.TXT"), "new\r\n"));
    const JsonCase& c = GetParam();
    // The parameter is const and was built before any temporary folder existed, so the real path
    // is filled into a copy: @/NEW.TXT becomes the folder's path followed by /NEW.TXT.
    QStringList arguments = c.arguments;
    for (QString& a : arguments)
        a.replace("@", temp.path());
    const CliResult r = run_cli(arguments + QStringList{"--json"});
    EXPECT_EQ(r.exit_code, c.exit_code) << ::testing::PrintToString(r);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    ASSERT_TRUE(doc.isArray()) << r.out.toStdString();
    ASSERT_EQ(doc.array().size(), c.files) << r.out.toStdString();
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        EXPECT_EQ(o["state"].toString(), QString::fromLatin1(c.state)) << r.out.toStdString();
        // Only the presence of the keys is required, so a null size or cause passes.
        for (const char* key : {"name", "name_hex", "size", "date", "state", "cause"})
            EXPECT_TRUE(o.contains(QLatin1String(key))) << key << r.out.toStdString();
    }
}

// The cause in a file's JSON record is the message without the file's name in front of it.
TEST_F(CliGetTest, ARefusedCheckNamesItsCauseInTheJsonRecord) {
    start_sim({"--pace", "off", "--fault", "refuse-file=MEMO.TXT"});
    const CliResult r = run_cli({"check", "S1", "MEMO.TXT", "--json"});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    const QJsonDocument doc = QJsonDocument::fromJson(r.out);
    ASSERT_TRUE(doc.isArray()) << r.out.toStdString();
    ASSERT_EQ(doc.array().size(), 1) << r.out.toStdString();
    const QJsonObject record = doc.array().first().toObject();
    EXPECT_EQ(record["state"].toString(), QStringLiteral("failed")) << r.out.toStdString();
    // Equality, not contains, is what shows that the S1:MEMO.TXT prefix is absent here. Standard
    // error still carries the prefixed message, even with --json.
    EXPECT_EQ(record["cause"].toString(), QStringLiteral("the device refused the request"))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.err_text().contains(QStringLiteral("S1:MEMO.TXT: the device refused the request")))
        << r.err.toStdString();
}

// A listing that matches nothing exits with 1 yet still answers an empty array. Unlike get, list
// accepts wildcards.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliJsonTest,
    ::testing::Values(JsonCase{{"check", "S1", "MEMO.TXT"}, 0, 1, "ok"},
                      JsonCase{{"check", "S1", "NOPE.TXT"}, 1, 1, "missing"},
                      JsonCase{{"put", "S1", "@/NEW.TXT"}, 0, 1, "ok"},
                      JsonCase{{"delete", "S1", "PROGRAM.BAS", "--yes"}, 0, 1, "ok"},
                      JsonCase{{"delete", "S1", "NOPE.TXT", "--yes"}, 1, 1, "missing"},
                      JsonCase{{"list", "S1", "NOTHING.*"}, 1, 0, "ok"},
                      JsonCase{{"list", "S1", "*.TXT"}, 0, 2, "ok"}));

} // namespace
} // namespace korinte::testing
