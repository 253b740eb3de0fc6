// korinte-cli's backup and restore as a script uses them: --json, --changed, the device's dates
// on the files, and a restore of named files only.
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

namespace korinte::testing {
namespace {

// Judges korinte-cli by its exit code, its output, the folders it writes and what the sim logs.
// One test backs everything up, repeats that with --changed and compares the two folders and JSON
// documents. Another deletes two device files, then restores one by name and afterwards the whole
// backup. The last runs restore on a hand-written manifest without calling start_sim. Shared
// helpers look up rows in the JSON and count commands in the sim's log, which keeps growing during
// a test, so counts are compared as differences or expected to be zero.
const QDateTime kOld(QDate(2024, 1, 2), QTime(3, 4));
// Both times are whole minutes because the manifest writes dates as 24-01-02 03:04, without
// seconds; the exact comparison with kOld below depends on that.
const QDateTime kNewest(QDate(2024, 1, 2), QTime(9, 30));

class CliBackupTest : public CliProcessTest {
protected:
    // Every device file two dates: old, and the newest for FM0/PHOTO.DAT.
    void date_device_files() {
        QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // setFileTime needs an open file, and ReadWrite opens it without truncating, so the
            // contents stay. A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const bool newest = file.fileName().endsWith(QLatin1String("FM0/PHOTO.DAT"));
            ASSERT_TRUE(
                file.setFileTime(newest ? kNewest : kOld, QFileDevice::FileModificationTime));
        }
    }
    // Output that is not JSON is recorded as a failure but does not stop the test: the caller gets
    // an empty object, whose lookups give empty values.
    static QJsonObject json(const CliResult& r) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        return doc.object();
    }
    // The drive is compared with its colon, as in "S1:", although the folders are plain S1.
    // Without a match the result is an empty object, so its "state" reads as an empty string and
    // not as "ok".
    static QJsonObject file_named(const QJsonObject& doc, const QString& drive,
                                  const QString& name) {
        for (const QJsonValue& v : doc.value(QStringLiteral("files")).toArray())
            if (v[QStringLiteral("drive")].toString() == drive &&
                v[QStringLiteral("name")].toString() == name)
                return v.toObject();
        return {};
    }
    // Two paths on one file system with the same inode number are hard links to one file. 0 stands
    // for a path that stat fails on.
    static ino_t inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    // What the sim has said by now (its output is read while events run).
    qsizetype count_in_sim_log(const char* text) {
        // The condition is never true, so this spends the full 300 ms letting the sim's pending
        // output reach sim_log.
        wait_for([] { return false; }, 300);
        return sim_log.count(text);
    }
};

TEST_F(CliBackupTest, BackupAnswersJsonAndChangedTakesOnlyWhatChanged) {
    // Dates have to be set before the first backup lists the files, since both the JSON dates and
    // the choice made by --changed rest on them.
    date_device_files();
    start_sim({"--pace", "off"});
    const QString root = temp.filePath("backups");
    const CliResult full = run_cli({"backup", "--json", "-o", root});
    ASSERT_EQ(full.exit_code, 0) << ::testing::PrintToString(full);
    const QJsonObject first = json(full);
    const QString first_folder = first.value("folder").toString();
    EXPECT_TRUE(first.value("complete").toBool());
    const QJsonObject memo = file_named(first, "S1:", "MEMO.TXT");
    // name_hex holds the name's bytes, two digits each: 4d is M, 45 is E, and 2e is the dot.
    EXPECT_EQ(memo.value("name_hex").toString(), QStringLiteral("4d454d4f2e545854"));
    EXPECT_EQ(memo.value("size").toInteger(), QFileInfo(device_file("S1/MEMO.TXT")).size());
    EXPECT_EQ(memo.value("state").toString(), QStringLiteral("ok"));
    EXPECT_EQ(memo.value("cause").toString(), QString());
    EXPECT_EQ(memo.value("date").toString(), QStringLiteral("2024-01-02T03:04:00"));
    EXPECT_EQ(file_named(first, "S1:", QStringLiteral("予定表.TXT")).value("state").toString(),
              QStringLiteral("ok"));
    // The device's date on the file in the backup folder.
    EXPECT_EQ(QFileInfo(first_folder + "/S1/MEMO.TXT").lastModified(), kOld);

    // The full backup's uploads are already in the log, so this count is subtracted later. Nothing
    // on the device changes between the runs, yet PHOTO.DAT at 09:30 is fetched again while the
    // files at 03:04 are not.
    const qsizetype uploads = count_in_sim_log("CFU");
    const CliResult changed = run_cli({"backup", "--changed", "--json", "-o", root});
    ASSERT_EQ(changed.exit_code, 0) << ::testing::PrintToString(changed);
    const QJsonObject second = json(changed);
    const QString second_folder = second.value("folder").toString();
    EXPECT_NE(second_folder, first_folder);
    EXPECT_EQ(count_in_sim_log("CFU") - uploads, 1) << "only PHOTO.DAT, carrying the newest date";
    // "from" names the earlier backup by its folder name alone, not by its full path.
    const QString stamp = QFileInfo(first_folder).fileName();
    EXPECT_EQ(file_named(second, "S1:", "MEMO.TXT").value("from").toString(), stamp);
    EXPECT_FALSE(file_named(second, "FM0:", "PHOTO.DAT").contains("from"));
    // The same inode in both folders shows that the unchanged file was hard-linked, not copied or
    // fetched again.
    EXPECT_EQ(inode(second_folder + "/S1/MEMO.TXT"), inode(first_folder + "/S1/MEMO.TXT"));
    EXPECT_EQ(read_all(second_folder + "/FM0/PHOTO.DAT"), read_all(device_file("FM0/PHOTO.DAT")));
    EXPECT_TRUE(read_all(second_folder + "/manifest.tsv").contains("\tfrom=" + stamp.toUtf8()));
    EXPECT_TRUE(changed.err_text().contains(QStringLiteral("taken from the earlier backup")))
        << changed.err.toStdString();
}

TEST_F(CliBackupTest, RestorePrintsWhatItRestoredAndNamedFilesGoBackAlone) {
    start_sim({"--pace", "off"});
    const QString root = temp.filePath("backups");
    const CliResult saved = run_cli({"backup", "-o", root});
    ASSERT_EQ(saved.exit_code, 0) << ::testing::PrintToString(saved);
    const QString folder = saved.out_text().trimmed();
    const QByteArray memo = read_all(device_file("S1/MEMO.TXT"));
    // Two files are deleted so that restoring one by name can be told apart from restoring
    // everything.
    ASSERT_EQ(run_cli({"delete", "S1", "MEMO.TXT", "PROGRAM.BAS", "--yes"}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return !QFile::exists(device_file("S1/PROGRAM.BAS")); }, 5000));

    // A name the backup does not hold: a usage error, and nothing is sent.
    const CliResult unknown = run_cli({"restore", folder, "S1:MEMO.TXT", "S1:NOPE.TXT", "--yes"});
    EXPECT_EQ(unknown.exit_code, 2) << ::testing::PrintToString(unknown);
    EXPECT_TRUE(unknown.err_text().contains(QStringLiteral("S1:NOPE.TXT")));
    EXPECT_TRUE(unknown.out.isEmpty());
    // MEMO.TXT is in the backup and named first, yet it must stay missing: every name is checked
    // before the first file is sent. The count covers the whole log, so zero means no CFD at all.
    EXPECT_EQ(count_in_sim_log("CFD"), 0) << sim_log.constData();
    EXPECT_FALSE(QFile::exists(device_file("S1/MEMO.TXT")));

    // Names match regardless of case, and the output gives the backup's own spelling.
    const CliResult one = run_cli({"restore", folder, "s1:memo.txt", "--yes"});
    ASSERT_EQ(one.exit_code, 0) << ::testing::PrintToString(one);
    EXPECT_EQ(one.out_text(), QStringLiteral("S1:MEMO.TXT\n"));
    EXPECT_TRUE(one.err_text().contains(QStringLiteral("1 of 1 files restored")))
        << one.err.toStdString();
    EXPECT_TRUE(wait_for([&] { return read_all(device_file("S1/MEMO.TXT")) == memo; }, 5000));
    EXPECT_FALSE(QFile::exists(device_file("S1/PROGRAM.BAS"))) << "only the named file";

    const CliResult all = run_cli({"restore", folder, "--yes", "--json"});
    ASSERT_EQ(all.exit_code, 0) << ::testing::PrintToString(all);
    const QJsonObject doc = json(all);
    const QJsonObject program = file_named(doc, "S1:", "PROGRAM.BAS");
    EXPECT_EQ(program.value("state").toString(), QStringLiteral("ok"));
    EXPECT_EQ(program.value("name_hex").toString(), QStringLiteral("50524f4752414d2e424153"));
    EXPECT_EQ(program.value("cause").toString(), QString());
    // toString() gives an empty string for null and for a missing key alike; isNull() holds only
    // when the key is there with a JSON null.
    EXPECT_TRUE(program.value("cause").isNull());
}

TEST_F(CliBackupTest, ARestoreOfOnlyFailedFilesSendsNothingAndEndsWithOne) {
    const QString folder = temp.filePath("failed-backup");
    ASSERT_TRUE(QDir().mkpath(folder + "/S1"));
    // The only row is marked failed, and the S1 folder holds no such file, so restore has a
    // readable manifest but nothing to send. That ends with 1, unlike the 2 for a name the backup
    // lacks.
    ASSERT_TRUE(write_all(folder + "/manifest.tsv",
                          "S1\t4d454d4f2e545854\tMEMO.TXT\t7\t24-01-02 03:04\t3\t\tfailed\t\n"
                          "#end\tunfinished\n"));
    const CliResult r = run_cli({"restore", folder, "--yes"});
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(r);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err_text().contains(QStringLiteral("nothing can be restored")));
}

} // namespace
} // namespace korinte::testing
