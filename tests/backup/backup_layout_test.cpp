#include "backup/backup_layout.h"

#include "files/staged_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

// The names on disk are what earlier backups hold and what a restore reads back.
TEST(BackupLayout, NamesEveryPathOfABackup) {
    EXPECT_EQ(backup_root("/w/"), "/w/backup");
    EXPECT_EQ(copy_root("/w/"), "/w/copy");
    const BackupLayout layout("/w/backup/2024-05-06_070809");
    EXPECT_EQ(layout.manifest(), "/w/backup/2024-05-06_070809/manifest.tsv");
    EXPECT_EQ(layout.manifest_part(), "/w/backup/2024-05-06_070809/manifest.tsv.part");
    EXPECT_EQ(layout.listing("S1"), "/w/backup/2024-05-06_070809/listing_S1.txt");
    EXPECT_EQ(layout.drive("FM0"), "/w/backup/2024-05-06_070809/FM0");
    EXPECT_EQ(layout.file("S1", "MEMO.TXT"), "/w/backup/2024-05-06_070809/S1/MEMO.TXT");
    // A name that would lead elsewhere is stored under its escaped form, inside the folder.
    EXPECT_EQ(layout.file("S1", "../ETC.PWD"),
              "/w/backup/2024-05-06_070809/S1/escaped-2e2e2f4554432e505744");
}

// A failed file's part lies beside where it goes, under the name the manifest's note gives; the
// manifest's own part follows the same rule.
TEST(BackupLayout, APartFileIsTheFilesOwnNameWithPartAdded) {
    EXPECT_EQ(part_name_for("MEMO.TXT"), "MEMO.TXT.part");
    EXPECT_EQ(part_name_for("NOEXT."), "NOEXT.part");
    EXPECT_EQ(part_name_for("../ETC.PWD"), "escaped-2e2e2f4554432e505744.part");
    EXPECT_EQ(manifest_part_name(), "manifest.tsv.part");
}

// The listings a folder holds are found by the same file names they are written under, and
// nothing else that lies there counts as one.
TEST(BackupLayout, TheListedDrivesAreThoseWhoseListingLiesThere) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const BackupLayout layout(work.path());
    for (const char* drive : {"S2", "FM0", "S1"}) {
        QFile listing(layout.listing(QLatin1String(drive)));
        ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
    }
    for (const char* other : {"listing_.txt", "listing_S1.txt.part", "listing_TOOLONGNAME.txt",
                              "listing_S-1.txt", "xlisting_S3.txt"}) {
        QFile file(QDir(work.path()).filePath(QLatin1String(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(work.path()).mkdir("listing_S4.txt"));
    EXPECT_EQ(layout.listed_drives(), QStringList({"FM0", "S1", "S2"}));
    EXPECT_EQ(BackupLayout(work.filePath("absent")).listed_drives(), QStringList());
}

TEST(BackupLayout, FoldersMadeInTheSameSecondGetTheirOwnNames) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString root = backup_root(work.path());
    EXPECT_EQ(create_backup_folder(root, at), root + "/2024-05-06_070809");
    EXPECT_EQ(create_backup_folder(root, at), root + "/2024-05-06_070809_2");
    EXPECT_EQ(create_copy_folder(copy_root(work.path()), "S1", at),
              copy_root(work.path()) + "/S1_2024-05-06_070809");
    EXPECT_TRUE(QDir(root + "/2024-05-06_070809_2").exists());
}

} // namespace
} // namespace korinte
