// Checking a backup folder against its manifest, and the device against a backup.
#include "backup/backup_verify.h"

#include "tests/backup/made_backup_folder.h"
#include "ui/backup_words.h"

#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// The four files total 7 + 600 + 3000 + 0 = 3607 bytes on two drives. Their order matters:
// make_backup_folder writes the manifest rows in it, and expected findings about recorded files
// are listed in it. The empty file covers a recorded size of zero.
const QList<MadeFile> kFiles = {
    {QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), QByteArray("hello\r\n")},
    {QStringLiteral("S1"), QStringLiteral("GAME.BAS"), QByteArray(600, 'g')},
    {QStringLiteral("FM0"), QStringLiteral("PHOTO.DAT"), QByteArray(3000, 'p')},
    {QStringLiteral("FM0"), QStringLiteral("EMPTY.DAT"), QByteArray()},
};

// One way of spoiling a good folder, with the exact findings it must give. An empty findings list
// means the folder has to verify.
struct VerifyCase {
    const char* name;
    // Runs after the folder is complete. An ASSERT inside it returns only from the lambda, so the
    // test body still goes on to the check with the failure already recorded.
    std::function<void(const QString& folder)> spoil;
    QStringList findings; // "kind path", in the order reported
};

// gtest finds this through the type's namespace and prints the case's name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderCheckTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(FolderCheckTest, ReportsEachFileThatDoesNotMatch) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    make_backup_folder(folder, kFiles);
    GetParam().spoil(folder);

    const FolderCheck check = check_backup_files(folder);
    ASSERT_TRUE(check.manifest) << record_problem_text(check.problem).toStdString();
    QStringList found;
    for (const FolderFinding& f : check.findings)
        found << finding_name(f.kind) + QLatin1Char(' ') + f.path;
    EXPECT_EQ(found, GetParam().findings);
    EXPECT_EQ(check.all_match(), GetParam().findings.isEmpty());
    if (GetParam().findings.isEmpty()) {
        EXPECT_EQ(check.files_matching, kFiles.size());
        EXPECT_EQ(check.bytes_matching, 7 + 600 + 3000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderCheckTest,
    ::testing::Values(
        VerifyCase{"good", [](const QString&) {}, {}},
        VerifyCase{"corrupted",
                   [](const QString& f) {
                       QByteArray data(600, 'g');
                       data[300] = 'x';
                       ASSERT_TRUE(write_bytes(f + "/S1/GAME.BAS", data));
                   },
                   {"changed S1/GAME.BAS"}},
        VerifyCase{"truncated",
                   [](const QString& f) {
                       ASSERT_TRUE(write_bytes(f + "/FM0/PHOTO.DAT", QByteArray(1000, 'p')));
                   },
                   {"short FM0/PHOTO.DAT"}},
        VerifyCase{
            "longer",
            [](const QString& f) { ASSERT_TRUE(write_bytes(f + "/S1/MEMO.TXT", "hello\r\nmore")); },
            {"changed S1/MEMO.TXT"}},
        VerifyCase{"missing",
                   [](const QString& f) { ASSERT_TRUE(QFile::remove(f + "/FM0/EMPTY.DAT")); },
                   {"missing FM0/EMPTY.DAT"}},
        VerifyCase{"tampered: a file added, a folder added, a file outside linked in",
                   [](const QString& f) {
                       ASSERT_TRUE(write_bytes(f + "/S1/EXTRA.TXT", "x"));
                       ASSERT_TRUE(write_bytes(f + "/notes.txt", "x"));
                       ASSERT_TRUE(QDir().mkpath(f + "/S9"));
                       ASSERT_TRUE(QDir().mkpath(f + "/S1/SUB"));
                       ASSERT_TRUE(QFile::link("/etc/hostname", f + "/S1/LINK.TXT"));
                   },
                   {"unexpected S1/EXTRA.TXT", "unexpected S1/LINK.TXT", "unexpected S1/SUB/",
                    "unexpected S9/", "unexpected notes.txt"}},
        VerifyCase{"tampered: a recorded file replaced by a link to an identical one outside",
                   [](const QString& f) {
                       const QString outside = f + "/../MEMO.TXT";
                       ASSERT_TRUE(write_bytes(outside, "hello\r\n"));
                       ASSERT_TRUE(QFile::remove(f + "/S1/MEMO.TXT"));
                       ASSERT_TRUE(QFile::link(outside, f + "/S1/MEMO.TXT"));
                   },
                   {"changed S1/MEMO.TXT"}},
        VerifyCase{"tampered: a drive folder replaced by a link",
                   [](const QString& f) {
                       ASSERT_TRUE(QDir(f + "/FM0").removeRecursively());
                       ASSERT_TRUE(QFile::link(f + "/S1", f + "/FM0"));
                   },
                   {"changed FM0/PHOTO.DAT", "changed FM0/EMPTY.DAT"}},
        VerifyCase{"tampered: a named pipe in the place of a drive's listing",
                   [](const QString& f) {
                       ASSERT_TRUE(QFile::remove(f + "/listing_S1.txt"));
                       ASSERT_EQ(
                           ::mkfifo(QFile::encodeName(f + "/listing_S1.txt").constData(), 0600), 0);
                   },
                   {"unexpected listing_S1.txt"}}));

TEST(FolderCheck, AnUnfinishedBackupDoesNotVerifyAndNamesWhatItDidNotReceive) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    // made_entry describes a file received whole; the lines below turn it into a failed row with
    // no hash and nothing received.
    ManifestEntry failed = made_entry({QStringLiteral("S1"), QStringLiteral("BIG.DAT"), "x"});
    failed.state = ManifestEntry::State::Failed;
    failed.sha256.clear();
    failed.received_size = 0;
    // Only MEMO.TXT is really in the folder, and false ends the manifest as unfinished. Extra rows
    // go into the manifest alone, so BIG.DAT has no file on disk.
    make_backup_folder(folder, kFiles.mid(0, 1), false, {failed});
    const FolderCheck check = check_backup_files(folder);
    ASSERT_TRUE(check.manifest);
    // MEMO.TXT matches and gives no finding. BIG.DAT is NotReceived and not missing, because its
    // row already says that it failed.
    ASSERT_EQ(check.findings.size(), 1);
    EXPECT_EQ(check.findings[0].kind, FolderFinding::Kind::NotReceived);
    EXPECT_EQ(check.findings[0].path, QStringLiteral("S1/BIG.DAT"));
    EXPECT_FALSE(check.all_match());
}

TEST(FolderCheck, TheKeptPartOfAFailedFileIsNamedByItsRowNotUnexpected) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    ManifestEntry failed = made_entry({QStringLiteral("S1"), QStringLiteral("BIG.DAT"), "x"});
    failed.state = ManifestEntry::State::Failed;
    failed.sha256.clear();
    // A kept part carries the file's own name with .part added, and the row records that name.
    failed.part_name = QStringLiteral("BIG.DAT.part");
    make_backup_folder(folder, kFiles.mid(0, 1), false, {failed});
    // The part is written here by hand because make_backup_folder creates no files for extra rows.
    QFile part(folder + QStringLiteral("/S1/BIG.DAT.part"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("x");
    part.close();
    const FolderCheck check = check_backup_files(folder);
    // A single finding shows that the .part file on disk is covered by its row and is not reported
    // a second time as unexpected.
    ASSERT_EQ(check.findings.size(), 1);
    EXPECT_EQ(check.findings[0].kind, FolderFinding::Kind::NotReceived);
    EXPECT_EQ(check.findings[0].path, QStringLiteral("S1/BIG.DAT"));
}

TEST(FolderCheck, AStaleRecordBesideTheManifestIsNotReadInItsPlace) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    make_backup_folder(folder, kFiles);
    // What an earlier, broken-off run of the same folder may have left.
    ASSERT_TRUE(write_bytes(folder + "/manifest.tsv.part", "S1\tzz\n"));
    const FolderCheck check = check_backup_files(folder);
    ASSERT_TRUE(check.manifest) << record_problem_text(check.problem).toStdString();
    EXPECT_TRUE(check.all_match());
}

TEST(FolderCheck, AFolderWithoutAReadableManifestIsNotVerified) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    make_backup_folder(folder, kFiles);
    ASSERT_TRUE(write_bytes(folder + "/manifest.tsv", "S1\tzz\n"));
    EXPECT_FALSE(check_backup_files(folder).manifest);

    ASSERT_TRUE(QFile::remove(folder + "/manifest.tsv"));
    ASSERT_TRUE(QFile::link(temp.filePath("elsewhere.tsv"), folder + "/manifest.tsv"));
    const FolderCheck linked = check_backup_files(folder);
    EXPECT_FALSE(linked.manifest);
    EXPECT_TRUE(record_problem_text(linked.problem).contains("manifest.tsv"));
    EXPECT_FALSE(check_backup_files(temp.filePath("nowhere")).manifest);
}

ListedFile listed(const char* name, qint64 size, const char* date) {
    return {QByteArray(name), size, QString::fromLatin1(date), QByteArray(name)};
}

DriveListing present(QList<ListedFile> files) {
    return {DriveListing::State::Listed, std::move(files), {}};
}

TEST(DeviceComparison, NewChangedAndDeletedFilesByNameSizeAndDate) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    // A drive that was absent at backup time has a row with only its drive and state, and no file
    // name.
    ManifestEntry absent;
    absent.drive = QStringLiteral("S2");
    absent.state = ManifestEntry::State::Absent;
    make_backup_folder(folder, kFiles, true, {absent});
    const Manifest manifest = *read_manifest(BackupLayout(folder).manifest());
    // Drives come in the order of their first row, and the absent S2 is among them.
    ASSERT_EQ(manifest_drives(manifest), (QStringList{"S1", "FM0", "S2"}));

    // Each difference stands alone: GAME.BAS keeps its 600 bytes but has a later date, PHOTO.DAT
    // keeps its date but is one byte smaller, and EMPTY.DAT is no longer listed. MEMO.TXT agrees
    // in both and must not appear.
    const QMap<QString, DriveListing> now = {
        {QStringLiteral("S1"), present({listed("MEMO.TXT", 7, "24-01-02 03:04"),
                                        listed("GAME.BAS", 600, "24-01-03 09:00"),
                                        listed("NEW.TXT", 5, "24-01-03 09:01")})},
        {QStringLiteral("FM0"), present({listed("PHOTO.DAT", 2999, "24-01-02 03:04")})},
        {QStringLiteral("S2"), present({listed("CARD.TXT", 1, "24-01-03 10:00")})},
    };
    QStringList changes;
    for (const DeviceChange& c : compare_with_device(manifest, now))
        changes << change_name(c.kind) + QLatin1Char(' ') + c.drive + QLatin1Char(':') +
                       QString::fromLatin1(c.device_name);
    // The changes follow the manifest's drives, S1, FM0, S2, although the map's keys sort as FM0,
    // S1, S2.
    EXPECT_EQ(changes,
              (QStringList{"changed S1:GAME.BAS", "new S1:NEW.TXT", "changed FM0:PHOTO.DAT",
                           "deleted FM0:EMPTY.DAT", "new S2:CARD.TXT"}));
}

TEST(DeviceComparison, ADriveGoneSinceHasDeletedEveryFileAndAnUnchangedDeviceNothing) {
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("2024-05-06_070809"));
    make_backup_folder(folder, kFiles);
    const Manifest manifest = *read_manifest(BackupLayout(folder).manifest());
    // The listing is built from the backup's own sizes and the default date of MadeFile, so S1 has
    // nothing to report.
    QList<ListedFile> s1;
    for (const MadeFile& f : kFiles.mid(0, 2))
        s1.append(listed(f.name.toLatin1().constData(), f.data.size(), "24-01-02 03:04"));
    // Absent means the device was asked and lacks the drive, so both recorded FM0 files count as
    // deleted.
    QMap<QString, DriveListing> now = {
        {QStringLiteral("S1"), present(s1)},
        {QStringLiteral("FM0"), {DriveListing::State::Absent, {}, {}}}};
    QStringList changes;
    for (const DeviceChange& c : compare_with_device(manifest, now))
        changes << change_name(c.kind) + QLatin1Char(' ') + QString::fromLatin1(c.device_name);
    EXPECT_EQ(changes, (QStringList{"deleted PHOTO.DAT", "deleted EMPTY.DAT"}));

    // With no entry at all for FM0, nothing is known about the drive, and its files must not be
    // called deleted.
    now.remove(QStringLiteral("FM0"));
    EXPECT_TRUE(compare_with_device(manifest, now).isEmpty());
}

// A file a later backup shares with earlier ones by hard link is named with the backups that
// hold it, so that damage to it reads as damage in each of them; a file of its own is not named.
TEST(FolderCheck, AFileSharedByHardLinkIsNamedWithEveryBackupThatHoldsIt) {
    QTemporaryDir temp;
    const QString older = temp.filePath(QStringLiteral("2024-05-01_030000Z"));
    const QString middle = temp.filePath(QStringLiteral("2024-05-02_030000Z"));
    const QString newer = temp.filePath(QStringLiteral("2024-05-03_030000Z"));
    for (const QString& folder : {older, middle, newer})
        make_backup_folder(folder, kFiles);
    for (const QString& folder : {middle, newer}) {
        ASSERT_TRUE(QFile::remove(folder + "/S1/GAME.BAS"));
        ASSERT_EQ(::link(QFile::encodeName(older + "/S1/GAME.BAS").constData(),
                         QFile::encodeName(folder + "/S1/GAME.BAS").constData()),
                  0);
    }
    // A folder that is no backup's, holding the same file, is no backup that shares it.
    ASSERT_TRUE(QDir().mkpath(temp.filePath("copies/S1")));
    ASSERT_EQ(::link(QFile::encodeName(older + "/S1/GAME.BAS").constData(),
                     QFile::encodeName(temp.filePath("copies/S1/GAME.BAS")).constData()),
              0);

    const FolderCheck check = check_backup_files(newer);
    EXPECT_TRUE(check.all_match());
    ASSERT_EQ(check.shared.size(), 1);
    EXPECT_EQ(check.shared[0].path, QStringLiteral("S1/GAME.BAS"));
    EXPECT_EQ(check.shared[0].links, 4);
    EXPECT_EQ(check.shared[0].other_backups,
              (QStringList{"2024-05-01_030000Z", "2024-05-02_030000Z"}));

    QByteArray damaged(600, 'g');
    damaged[10] = 'x';
    ASSERT_TRUE(write_bytes(older + "/S1/GAME.BAS", damaged));
    const FolderCheck after = check_backup_files(middle);
    ASSERT_EQ(after.findings.size(), 1);
    EXPECT_EQ(after.findings[0].path, QStringLiteral("S1/GAME.BAS"));
    ASSERT_TRUE(after.findings[0].shared.has_value());
    EXPECT_EQ(after.findings[0].shared->other_backups,
              (QStringList{"2024-05-01_030000Z", "2024-05-03_030000Z"}));
}

// Only a folder is verified: a file or nothing at that path says so.
TEST(FolderCheck, APathThatIsNoFolderIsNotVerified) {
    QTemporaryDir temp;
    ASSERT_TRUE(write_bytes(temp.filePath("2024-05-06_070809"), "not a folder"));
    for (const QString& path : {temp.filePath("2024-05-06_070809"), temp.filePath("nowhere")}) {
        const FolderCheck check = check_backup_files(path);
        EXPECT_FALSE(check.manifest) << path.toStdString();
        EXPECT_EQ(record_problem_text(check.problem), QStringLiteral("フォルダがありません"))
            << path.toStdString();
    }
}

} // namespace
} // namespace korinte::testing
