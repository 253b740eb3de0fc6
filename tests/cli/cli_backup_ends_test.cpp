// How korinte-cli's backup ends when something went wrong: a continued backup that ends as a
// true copy of the device, a refused listing called refused, and a backup the device never
// answered leaving no dated folder behind.
#include "tests/cli/cli_process_fixture.h"

namespace korinte::testing {
namespace {

class CliBackupEndsTest : public CliProcessTest {
protected:
    QStringList folders() const {
        return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    void restart_sim(const QStringList& options) {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            ASSERT_TRUE(sim.waitForFinished(5000));
        }
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
        sim_log.clear();
        start_sim(options);
    }

    QString root = temp.filePath(QStringLiteral("backups"));
};

// A backup stopped by silence in the middle of a file, then files deleted on the device (one of
// them the file it stopped in): the continued backup holds what the device holds at its end, no
// row, file or part of the deleted ones, and passes verify.
TEST_F(CliBackupEndsTest, AContinuedBackupEndsAsATrueCopyOfTheDevice) {
    start_sim({"--pace", "off", "--fault", "silence-in=PHOTO.DAT:1500"});
    const CliResult stopped = run_cli({"backup", "-o", root});
    ASSERT_EQ(stopped.exit_code, 4) << ::testing::PrintToString(stopped);
    ASSERT_EQ(folders().size(), 1);
    const QString folder = root + "/" + folders().constFirst();
    ASSERT_TRUE(QFile::exists(folder + "/S1/MEMO.TXT"));
    ASSERT_TRUE(QFile::exists(folder + "/FM0/PHOTO.DAT.part"));

    restart_sim({"--pace", "off"});
    ASSERT_EQ(run_cli({"delete", "S1", "MEMO.TXT", "--yes"}).exit_code, 0);
    ASSERT_EQ(run_cli({"delete", "FM0", "PHOTO.DAT", "--yes"}).exit_code, 0);

    const CliResult continued = run_cli({"backup", "--continue", "-o", root});
    ASSERT_EQ(continued.exit_code, 0) << ::testing::PrintToString(continued);
    EXPECT_EQ(continued.out_text().trimmed(), folder);
    const QByteArray manifest = read_all(folder + "/manifest.tsv");
    EXPECT_TRUE(manifest.endsWith("#end\tcomplete\n")) << manifest.constData();
    EXPECT_FALSE(manifest.contains("\tMEMO.TXT\t")) << manifest.constData();
    EXPECT_FALSE(manifest.contains("\tPHOTO.DAT\t")) << manifest.constData();
    EXPECT_FALSE(QFile::exists(folder + "/S1/MEMO.TXT"));
    EXPECT_FALSE(QFile::exists(folder + "/FM0/PHOTO.DAT"));
    EXPECT_FALSE(QFile::exists(folder + "/FM0/PHOTO.DAT.part"));
    EXPECT_FALSE(QFile::exists(folder + "/manifest.tsv.part"));
    EXPECT_EQ(read_all(folder + "/S1/PROGRAM.BAS"), read_all(device_file("S1/PROGRAM.BAS")));

    const CliResult verified = run_cli({"verify", folder, "--device"});
    EXPECT_EQ(verified.exit_code, 0) << ::testing::PrintToString(verified);
    EXPECT_EQ(verified.out, QByteArray()) << "no problem, and nothing changed on the device";
}

// Continuing an unfinished backup that the device then refuses to list leaves that backup in
// place: its folder, its files and a record of being unfinished, so a later continue finds it.
TEST_F(CliBackupEndsTest, AContinuedBackupThatListsNothingKeepsTheUnfinishedOne) {
    start_sim({"--pace", "off", "--fault", "silence-in=PHOTO.DAT:1500"});
    const CliResult stopped = run_cli({"backup", "-o", root});
    ASSERT_EQ(stopped.exit_code, 4) << ::testing::PrintToString(stopped);
    ASSERT_EQ(folders().size(), 1);
    const QString folder = root + "/" + folders().constFirst();

    restart_sim({"--pace", "off", "--fault", "refuse=RFF"});
    const CliResult refused = run_cli({"backup", "--continue", "-o", root});
    EXPECT_EQ(refused.exit_code, 1) << ::testing::PrintToString(refused);
    EXPECT_TRUE(read_all(folder + "/manifest.tsv").endsWith("#end\tunfinished\n"));
    EXPECT_TRUE(QFile::exists(folder + "/S1/MEMO.TXT"));

    // The refused run received nothing, and its record keeps what the first run received whole:
    // that file can still be restored from the folder.
    restart_sim({"--pace", "off"});
    const CliResult restored = run_cli({"restore", folder, "S1:MEMO.TXT", "--yes"});
    EXPECT_EQ(restored.exit_code, 0) << ::testing::PrintToString(restored);
    const CliResult continued = run_cli({"backup", "--continue", "-o", root});
    EXPECT_EQ(continued.exit_code, 0) << ::testing::PrintToString(continued);
    EXPECT_EQ(continued.out_text().trimmed(), folder);
    EXPECT_EQ(folders().size(), 1);
}

// A listing the device refuses with a CAN-marked ANG is "refused" (1) in a backup and in the
// listing after a restore, as in list; only a listing that times out is "did not answer" (4).
TEST_F(CliBackupEndsTest, ARefusedListingEndsAsRefusedNotAsSilence) {
    start_sim({"--pace", "off"});
    const CliResult saved = run_cli({"backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    const QString folder = saved.out_text().trimmed();

    restart_sim({"--pace", "off", "--fault", "refuse=RFF"});
    const CliResult list = run_cli({"list", "S1"});
    EXPECT_EQ(list.exit_code, 1) << ::testing::PrintToString(list);
    const CliResult backup = run_cli({"backup", "-o", root});
    EXPECT_EQ(backup.exit_code, 1) << ::testing::PrintToString(backup);
    EXPECT_TRUE(backup.err_text().contains("backup: the device refused the request"))
        << backup.err.toStdString();
    EXPECT_FALSE(backup.err_text().contains("did not answer")) << backup.err.toStdString();
    const CliResult restore = run_cli({"restore", folder, "S1:MEMO.TXT", "--yes"});
    EXPECT_EQ(restore.exit_code, 1) << ::testing::PrintToString(restore);
    EXPECT_TRUE(restore.err_text().contains("restore: the device refused the request"))
        << restore.err.toStdString();

    restart_sim({"--pace", "off", "--fault", "silence-after=0"});
    const CliResult silent = run_cli({"backup", "-o", root});
    EXPECT_EQ(silent.exit_code, 4) << ::testing::PrintToString(silent);
    EXPECT_TRUE(silent.err_text().contains("did not answer")) << silent.err.toStdString();
}

// A backup that fails before its first listing leaves no dated folder: neither a port that
// cannot be opened nor a device that never answers CFF; prune then has nothing to puzzle over.
TEST_F(CliBackupEndsTest, ABackupThatNeverListedLeavesNoFolder) {
    struct Case {
        const char* what;
        QStringList sim_options; // empty: no sim on the port
        QStringList arguments;
        int exit_code;
    } const cases[] = {
        {"the port cannot be opened", {}, {"--port", "COM2"}, 3},
        {"the device does not answer CFF", {"--pace", "off", "--fault", "silence-after=0"}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sim_options.isEmpty())
            restart_sim(c.sim_options);
        const CliResult r = run_cli(c.arguments + QStringList{"backup", "-o", root});
        EXPECT_EQ(r.exit_code, c.exit_code) << ::testing::PrintToString(r);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(folders(), QStringList()) << root.toStdString();
        const CliResult pruned = run_cli({"prune", "--keep", "1", "-o", root, "--yes"});
        EXPECT_EQ(pruned.exit_code, 0) << ::testing::PrintToString(pruned);
        EXPECT_FALSE(pruned.err_text().contains("left alone")) << pruned.err.toStdString();
    }
}

} // namespace
} // namespace korinte::testing
