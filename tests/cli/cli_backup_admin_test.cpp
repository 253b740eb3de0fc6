// korinte-cli's verify, backups and prune, over backups korinte-cli made of korinte-sim.
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korinte::testing {
namespace {

// Gives each test a running simulator and an unused root for backups. Every command runs as a
// process of its own, so the tests judge exit codes, output and the files left on disk.
class CliBackupAdminTest : public CliProcessTest {
protected:
    void SetUp() override {
        CliProcessTest::SetUp();
        // A skip in the base's SetUp() only returns from that function, so it has to be checked
        // here before the simulator is started.
        if (IsSkipped())
            return;
        start_sim({"--pace", "off"});
    }
    // A whole-device backup under root; its folder.
    QString backup() {
        // The backup command prints the new folder's path on standard output; trimming removes the
        // line end. EXPECT is used because ASSERT cannot return from a function that has a result,
        // so after a failure the test goes on with whatever was printed.
        const CliResult saved = run_cli({"backup", "-o", root});
        EXPECT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
        return saved.out_text().trimmed();
    }
    QString root = temp.filePath(QStringLiteral("backups"));
};

TEST_F(CliBackupAdminTest, VerifyPassesAGoodBackupAndNamesEachFileThatNoLongerMatches) {
    const QString folder = backup();
    const CliResult good = run_cli({"verify", folder});
    EXPECT_EQ(good.exit_code, 0) << ::testing::PrintToString(good);
    EXPECT_EQ(good.out, QByteArray());
    // The leading space matters: without it, 10 problems would match as well.
    EXPECT_TRUE(good.err_text().contains(" 0 problems")) << good.err.toStdString();

    QByteArray photo = read_all(folder + "/FM0/PHOTO.DAT");
    ASSERT_GT(photo.size(), 10);
    // Flipping bits always alters the byte and leaves the size alone, so only the hash can show
    // the damage. The result is "changed", whereas the file cut to two bytes below is "short".
    photo[5] = static_cast<char>(photo[5] ^ 0x55);
    ASSERT_TRUE(write_all(folder + "/FM0/PHOTO.DAT", photo));
    ASSERT_TRUE(write_all(folder + "/S1/MEMO.TXT", read_all(folder + "/S1/MEMO.TXT").left(2)));
    ASSERT_TRUE(QFile::remove(folder + "/S2/CALC.BAS"));
    ASSERT_TRUE(write_all(folder + "/S2/EXTRA.BAS", "10 PRINT\r\n"));
    const CliResult bad = run_cli({"verify", folder});
    EXPECT_EQ(bad.exit_code, 1) << ::testing::PrintToString(bad);
    const QStringList lines = bad.out_text().split('\n', Qt::SkipEmptyParts);
    QStringList kinds;
    // Keeps the kind and the path and drops the detail after them. The sort that follows makes the
    // comparison independent of the order in which verify reports.
    for (const QString& line : lines)
        kinds << line.section('\t', 0, 1);
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"changed\tFM0/PHOTO.DAT", "missing\tS2/CALC.BAS",
                                  "short\tS1/MEMO.TXT", "unexpected\tS2/EXTRA.BAS"}))
        << bad.out.toStdString();
    // verify reads the folder only: nothing went over the line.
    EXPECT_FALSE(sim_log.contains("CFF")) << sim_log.constData();

    // A folder that does not exist gives the same exit code as a damaged backup; only the message
    // tells them apart.
    const CliResult none = run_cli({"verify", temp.filePath("nowhere")});
    EXPECT_EQ(none.exit_code, 1) << ::testing::PrintToString(none);
    EXPECT_TRUE(none.err_text().contains("cannot be verified"));
}

// A backup killed between two files leaves only its record in progress, every row in it whole
// and every file it names good: still not a backup that may pass.
TEST_F(CliBackupAdminTest, VerifyOfAnUnfinishedBackupWithOnlyWholeRowsFails) {
    const QString folder = backup();
    QByteArray record = read_all(folder + "/manifest.tsv");
    // Checked first because chop() removes a number of bytes whatever they are; with another
    // ending it would cut into a row.
    ASSERT_TRUE(record.endsWith("#end\tcomplete\n")) << record.toStdString();
    record.chop(QByteArray("#end\tcomplete\n").size());
    ASSERT_TRUE(write_all(folder + "/manifest.tsv.part", record));
    ASSERT_TRUE(QFile::remove(folder + "/manifest.tsv"));

    const CliResult r = run_cli({"verify", folder});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.err_text().contains("not complete")) << r.err.toStdString();
    // No file is at fault, yet the exit code is 1: a missing end line is enough to fail a backup.
    EXPECT_TRUE(r.err_text().contains(" 0 problems")) << r.err.toStdString();
}

TEST_F(CliBackupAdminTest, VerifyDeviceListsWhatChangedOnTheDeviceAndCopiesNothing) {
    const QString folder = backup();
    // The starting point: an untouched device gives no output, so whatever the second run lists
    // comes from the three commands between.
    const CliResult same = run_cli({"verify", folder, "--device"});
    EXPECT_EQ(same.exit_code, 0) << ::testing::PrintToString(same);
    EXPECT_EQ(same.out, QByteArray());

    // The three commands produce one change of each kind. MEMO.TXT goes, NEW.TXT has no row in the
    // backup, and PROGRAM.BAS replaces a file the backup holds with one of other content.
    ASSERT_EQ(run_cli({"delete", "S1", "MEMO.TXT", "--yes"}).exit_code, 0);
    const QString local = temp.filePath("NEW.TXT");
    ASSERT_TRUE(write_all(local, "fresh\r\n"));
    ASSERT_EQ(run_cli({"put", "S2", local}).exit_code, 0);
    const QString program = temp.filePath("PROGRAM.BAS");
    ASSERT_TRUE(write_all(program, "10 REM longer than before, surely\r\n20 END\r\n"));
    ASSERT_EQ(run_cli({"put", "S1", program}).exit_code, 0);
    // Taken just before the second verify, so the comparison at the end shows whether that run
    // wrote to the record.
    const QByteArray manifest = read_all(folder + "/manifest.tsv");

    const CliResult changed = run_cli({"verify", folder, "--device"});
    // Differences on the device are news, not damage, so the exit code stays 0, unlike a folder
    // whose files no longer match.
    EXPECT_EQ(changed.exit_code, 0) << ::testing::PrintToString(changed);
    QStringList found;
    for (const QString& line : changed.out_text().split('\n', Qt::SkipEmptyParts))
        found << line.section('\t', 0, 1);
    found.sort();
    // Device files are written with a colon after the drive, S1:MEMO.TXT, while files in the
    // folder are written with a slash.
    EXPECT_EQ(found,
              (QStringList{"changed\tS1:PROGRAM.BAS", "deleted\tS1:MEMO.TXT", "new\tS2:NEW.TXT"}))
        << changed.out.toStdString();
    EXPECT_TRUE(changed.err_text().contains("3 changes")) << changed.err.toStdString();
    EXPECT_EQ(read_all(folder + "/manifest.tsv"), manifest);
    EXPECT_FALSE(QFile::exists(folder + "/S2/NEW.TXT"));
}

TEST_F(CliBackupAdminTest, BackupsOfAFolderWithoutBackupsListsNothingAndSaysWhereItLooked) {
    const CliResult text = run_cli({"backups", "-o", root});
    EXPECT_EQ(text.exit_code, 0) << ::testing::PrintToString(text);
    // The notice goes to standard error, so a script reading the list gets nothing rather than a
    // sentence.
    EXPECT_TRUE(text.out.isEmpty()) << text.out.toStdString();
    EXPECT_TRUE(text.err_text().contains("no backups under " + root)) << text.err.toStdString();

    const CliResult json = run_cli({"backups", "-o", root, "--json"});
    EXPECT_EQ(json.exit_code, 0) << ::testing::PrintToString(json);
    const QJsonDocument listed = QJsonDocument::fromJson(json.out);
    // isArray() is needed as well: output that does not parse gives a null document, whose array()
    // is also empty.
    EXPECT_TRUE(listed.isArray() && listed.array().isEmpty()) << json.out.toStdString();
}

TEST_F(CliBackupAdminTest, BackupsListsNewestFirstAndPruneKeepsTheNewestComplete) {
    const QString first = backup();
    const QString second = backup();
    // The two backups follow each other directly and must still get separate folders, or the list
    // and the prune below would have one backup too few.
    ASSERT_NE(first, second);
    // An unfinished backup newer than both, as a backup cut short leaves it.
    const QString third = root + "/2999-01-01_000000";
    ASSERT_TRUE(QDir().mkpath(third));
    // Whole rows without the end line, under the name of a record in progress. The year 2999 puts
    // the folder ahead of any backup made during the test.
    ASSERT_TRUE(write_all(third + "/manifest.tsv.part",
                          read_all(second + "/manifest.tsv").replace("#end\tcomplete\n", "")));

    const CliResult listed = run_cli({"backups", "-o", root, "--json"});
    ASSERT_EQ(listed.exit_code, 0) << ::testing::PrintToString(listed);
    const QJsonArray array = QJsonDocument::fromJson(listed.out).array();
    ASSERT_EQ(array.size(), 3) << listed.out.toStdString();
    EXPECT_EQ(array[0].toObject()["folder"].toString(), third);
    EXPECT_EQ(array[0].toObject()["state"].toString(), "unfinished");
    EXPECT_EQ(array[1].toObject()["folder"].toString(), second);
    EXPECT_EQ(array[1].toObject()["state"].toString(), "complete");
    EXPECT_EQ(array[2].toObject()["folder"].toString(), first);
    EXPECT_EQ(array[2].toObject()["files"].toInt(), 9);
    EXPECT_GT(array[2].toObject()["bytes"].toInteger(), 0);
    // The first backup had no earlier one to take files from, so its count must be 0.
    EXPECT_EQ(array[2].toObject()["from_earlier"].toInt(), 0);
    EXPECT_TRUE(array[2].toObject()["started"].toString().contains('T'));
    const CliResult text = run_cli({"backups", "-o", root});
    EXPECT_TRUE(text.out_text().startsWith(third + "\tunfinished\t")) << text.out.toStdString();

    // Not on a terminal and without --yes, nothing is removed.
    const CliResult asked = run_cli({"prune", "--keep", "1", "-o", root});
    // Exit code 2 marks a command refused before it acts. The next two lines expect the same for
    // keeping 0 and for leaving out --keep, even with --yes.
    EXPECT_EQ(asked.exit_code, 2) << ::testing::PrintToString(asked);
    EXPECT_TRUE(QFile::exists(first + "/manifest.tsv"));
    EXPECT_EQ(run_cli({"prune", "--keep", "0", "-o", root, "--yes"}).exit_code, 2);
    EXPECT_EQ(run_cli({"prune", "-o", root, "--yes"}).exit_code, 2);

    // The unfinished third backup does not use up the one place: second is kept as the newest
    // complete one and only first goes. Counting third would have removed the last complete
    // backup.
    const CliResult pruned = run_cli({"prune", "--keep", "1", "-o", root, "--yes"});
    EXPECT_EQ(pruned.exit_code, 0) << ::testing::PrintToString(pruned);
    // Standard output holds exactly the removed folders, here one line.
    EXPECT_EQ(pruned.out_text(), first + '\n');
    EXPECT_FALSE(QFileInfo::exists(first));
    // Backups can share files, so second is verified again after first is gone: removing one must
    // leave the other whole.
    EXPECT_EQ(run_cli({"verify", second}).exit_code, 0);
    EXPECT_TRUE(QFileInfo::exists(third + "/manifest.tsv.part"));
}

} // namespace
} // namespace korinte::testing
