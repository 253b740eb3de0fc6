// Where korinte-cli's copies from the device land when the target is not a plain new file: a
// part an earlier failed get left, a folder or an unwritable place given to receive-data, and a
// read-only file, judged alike by get and receive-data before anything crosses the line.
#include "tests/cli/cli_process_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <sys/stat.h>
#include <utility>

namespace korinte::testing {
namespace {

class CliCopyTargetsTest : public CliProcessTest {
protected:
    void restart_sim(const QStringList& options) {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            ASSERT_TRUE(sim.waitForFinished(5000));
        }
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
        sim_log.clear();
        start_sim(options);
    }
    static mode_t mode_of(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    qsizetype count_in_sim_log(const char* text) {
        wait_for([] { return false; }, 300);
        return sim_log.count(text);
    }
    // receive-data with the device sending its schedule once korinte-cli waits for it.
    CliResult receive(const QStringList& arguments) {
        QProcess cli;
        prepare(cli, QStringList{"--speed", "19200", "receive-data"} + arguments);
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000))
            return {};
        QThread::msleep(300);
        tell_sim("send-text");
        return finish(cli);
    }
};

// A get cut short keeps what arrived as NAME.part; the next get of that name that succeeds
// removes it and says so.
TEST_F(CliCopyTargetsTest, AGetThatSucceedsRemovesThePartAnEarlierOneLeft) {
    start_sim({"--pace", "off", "--fault", "silence-in=PHOTO.DAT:1500"});
    const QString folder = temp.filePath("got");
    ASSERT_TRUE(QDir().mkpath(folder));
    const CliResult cut = run_cli({"get", "FM0", "PHOTO.DAT", "-o", folder});
    ASSERT_EQ(cut.exit_code, 4) << ::testing::PrintToString(cut);
    ASSERT_TRUE(QFile::exists(folder + "/PHOTO.DAT.part"));
    ASSERT_FALSE(QFile::exists(folder + "/PHOTO.DAT"));

    restart_sim({"--pace", "off"});
    const CliResult whole = run_cli({"get", "FM0", "PHOTO.DAT", "-o", folder});
    ASSERT_EQ(whole.exit_code, 0) << ::testing::PrintToString(whole);
    EXPECT_EQ(read_all(folder + "/PHOTO.DAT"), read_all(device_file("FM0/PHOTO.DAT")));
    EXPECT_FALSE(QFile::exists(folder + "/PHOTO.DAT.part"));
    EXPECT_TRUE(whole.err_text().contains("FM0:PHOTO.DAT: removed " + folder + "/PHOTO.DAT.part"))
        << whole.err.toStdString();

    // Without a part beside it, nothing is said of one.
    const CliResult again = run_cli({"get", "FM0", "PHOTO.DAT", "-o", folder});
    ASSERT_EQ(again.exit_code, 0) << ::testing::PrintToString(again);
    EXPECT_FALSE(again.err_text().contains("removed")) << again.err.toStdString();
}

// receive-data -o FOLDER writes into the folder under the default name; a target that cannot be
// written is refused at once, before the device is waited for.
TEST_F(CliCopyTargetsTest, ReceiveDataJudgesItsTargetBeforeItWaits) {
    start_sim({"--pace", "off"});
    const QString folder = temp.filePath("incoming");
    ASSERT_TRUE(QDir().mkpath(folder));
    const CliResult into_folder = receive({"-o", folder});
    ASSERT_EQ(into_folder.exit_code, 0) << ::testing::PrintToString(into_folder);
    EXPECT_EQ(into_folder.out_text().trimmed(), folder + "/rec_data.txt");
    EXPECT_FALSE(read_all(folder + "/rec_data.txt").isEmpty());

    // A place no file can be made in, whoever runs the test: below a file.
    const QString not_a_folder = temp.filePath("not-a-folder");
    ASSERT_TRUE(write_all(not_a_folder, "a file"));
    // Nothing is sent on the sim's side: korinte-cli must end before it waits at all.
    QProcess cli;
    prepare(cli, {"--speed", "19200", "receive-data", "-o", not_a_folder + "/got.txt"});
    QElapsedTimer took;
    took.start();
    cli.start();
    cli.closeWriteChannel();
    const CliResult refused = finish(cli, 5000);
    EXPECT_EQ(refused.exit_code, 5) << ::testing::PrintToString(refused);
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_TRUE(refused.err_text().contains("got.txt: cannot write")) << refused.err.toStdString();
}

// An existing read-only file is replaced by get and by receive-data alike, keeping its
// permissions, and the earlier file stays whole when the copy fails.
TEST_F(CliCopyTargetsTest, GetAndReceiveDataTreatAReadOnlyFileAlike) {
    start_sim({"--pace", "off"});
    const QString folder = temp.filePath("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : {QStringLiteral("MEMO.TXT"), QStringLiteral("rec_data.txt")}) {
        ASSERT_TRUE(write_all(folder + "/" + name, "earlier"));
        ASSERT_EQ(::chmod(QFile::encodeName(folder + "/" + name).constData(), 0400), 0);
    }
    const CliResult got = run_cli({"get", "S1", "MEMO.TXT", "-o", folder});
    const CliResult received = receive({"-o", folder});
    for (const auto& [result, name] : {std::pair{got, QStringLiteral("MEMO.TXT")},
                                       std::pair{received, QStringLiteral("rec_data.txt")}}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(result.exit_code, 0) << ::testing::PrintToString(result);
        EXPECT_NE(read_all(folder + "/" + name), QByteArray("earlier"));
        EXPECT_EQ(mode_of(folder + "/" + name), 0400);
    }
}

} // namespace
} // namespace korinte::testing
