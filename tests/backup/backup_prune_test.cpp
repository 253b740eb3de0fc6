// The list of backups under a root, and pruning it down to the newest complete ones.
#include "backup/backup_catalog.h"
#include "backup/backup_prune.h"
#include "backup/backup_verify.h"

#include "tests/backup/made_backup_folder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace korinte::testing {
namespace {

// 7 and 600 bytes, the 607 that the catalog test expects for one backup.
const QList<MadeFile> kFiles = {
    {QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), QByteArray("hello\r\n")},
    {QStringLiteral("S1"), QStringLiteral("GAME.BAS"), QByteArray(600, 'g')},
};

// The root is a folder inside the temporary one, so a test can put things beside it and check that
// they are left alone. It does not exist until a test makes something in it.
class BackupRootTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString at(const QString& name) const { return QDir(root).filePath(name); }
    // A backup under root; complete, unfinished (ended so), part (a run that never ended).
    void backup(const QString& name, const char* kind) {
        // Both other kinds get a manifest that ends unfinished; "part" is then turned into its own
        // state below.
        make_backup_folder(at(name), kFiles, QByteArray(kind) == "complete");
        // Wrapped in QByteArray to compare the text; comparing the bare pointers would compare
        // addresses.
        if (QByteArray(kind) == "part") {
            ASSERT_TRUE(QFile::rename(at(name) + "/manifest.tsv", at(name) + "/manifest.tsv.part"));
        }
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well.
    QStringList names(const QList<BackupSummary>& backups) const {
        QStringList list;
        for (const BackupSummary& b : backups)
            list << b.name;
        return list;
    }

    QTemporaryDir temp;
    // Initialised from temp, so it must stay declared after it.
    QString root = temp.filePath(QStringLiteral("backup"));
};

TEST_F(BackupRootTest, TheCatalogListsEveryBackupNewestFirstWithWhatItHolds) {
    // Made out of date order, so the expected order cannot come from the order of creation.
    backup("2024-05-01_030000", "complete");
    backup("2024-05-03_030000", "part");
    backup("2024-05-02_030000", "unfinished");
    backup("2024-05-02_030000_2", "complete");
    ASSERT_TRUE(QDir().mkpath(at("2024-05-04_030000")));                        // no manifest
    // The link leads to a good backup and bears the latest date of all, so a catalog that followed
    // it would show it first.
    ASSERT_TRUE(QFile::link(at("2024-05-01_030000"), at("2024-05-05_030000"))); // a link
    ASSERT_TRUE(QDir().mkpath(at("holiday")));                                  // not dated

    const QList<BackupSummary> catalog = backup_catalog(root);
    // Of two folders with the same stamp the numbered one counts as the newer. The link and the
    // undated folder do not appear.
    EXPECT_EQ(names(catalog),
              (QStringList{"2024-05-04_030000", "2024-05-03_030000", "2024-05-02_030000_2",
                           "2024-05-02_030000", "2024-05-01_030000"}));
    QStringList states;
    for (const BackupSummary& b : catalog)
        states << state_name(b.state);
    // A dated folder without a manifest is still listed, as unreadable. A manifest left under its
    // .part name reads the same as one that ended unfinished.
    EXPECT_EQ(states,
              (QStringList{"unreadable", "unfinished", "complete", "unfinished", "complete"}));
    const BackupSummary& oldest = catalog.last();
    EXPECT_EQ(oldest.files, 2);
    EXPECT_EQ(oldest.bytes, 607);
    EXPECT_EQ(oldest.started, QDateTime(QDate(2024, 5, 1), QTime(3, 0)));
    EXPECT_EQ(oldest.path, QFileInfo(at("2024-05-01_030000")).absoluteFilePath());
    EXPECT_FALSE(catalog.first().has_manifest);
    // A root that does not exist gives an empty list.
    EXPECT_TRUE(backup_catalog(temp.filePath("nowhere")).isEmpty());
}

TEST(BackupCatalog, RowsTakenFromAnEarlierBackupAreThoseWithAFromColumn) {
    // Only the first and fourth rows count. The second has "from=" in its name and date columns,
    // not among the extra fields after the state; the third has the field but with nothing in it.
    // The fourth shows that another extra field may come before it.
    const QByteArray manifest =
        "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate\n"
        "S1\t41\tA\t1\td\t1\tab\tok\tfrom=2024-05-01_030000\n"
        "S1\t42\tfrom=B\t1\tfrom=d\t1\tab\tok\n"
        "S1\t43\tC\t1\td\t1\tab\tok\tfrom=\n"
        "S1\t44\tD\t1\td\t1\tab\tok\tnote=x\tfrom=2024-05-01_030000\n"
        "#end\tcomplete\n";
    EXPECT_EQ(rows_taken_from_earlier(manifest), 2);
    EXPECT_EQ(rows_taken_from_earlier(QByteArray()), 0);
}

// One root to prune. The kind is a word that backup() takes, or "none" for a dated folder without
// a manifest.
struct PruneCase {
    const char* name;
    QList<std::pair<const char*, const char*>> backups; // newest first: name, kind
    // How many complete backups to keep.
    int keep;
    // The names expected in the plan, newest first, as the plan lists them.
    QStringList removed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes. It has to stay in the namespace of PruneCase.
void PrintTo(const PruneCase& c, std::ostream* out) {
    *out << c.name;
}

class PruneTest : public BackupRootTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(PruneTest, RemovesAllButTheNewestCompleteBackupsAndWhatContinuingNeeds) {
    for (const auto& [name, kind] : GetParam().backups) {
        // backup() would write a manifest for any kind, so the bare folder is made here.
        if (QByteArray(kind) == "none")
            ASSERT_TRUE(QDir().mkpath(at(name)));
        else
            backup(name, kind);
    }
    // The plan only names folders; nothing is deleted until the loop below passes them on one at a
    // time.
    const PrunePlan plan = plan_prune(backup_catalog(root), GetParam().keep);
    EXPECT_EQ(names(plan.remove), GetParam().removed);
    for (const BackupSummary& b : plan.remove) {
        PruneProblem why;
        EXPECT_TRUE(remove_backup_folder(root, b.path, why)) << why.path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(b.path));
    }
    // Checked after the removals, so it shows that removing the planned folders took none of the
    // others with it.
    for (const BackupSummary& b : plan.keep + plan.left_alone)
        EXPECT_TRUE(QFileInfo(b.path).isDir()) << b.name.toStdString();
}

// In the second case, with a keep of 1, the complete backup of 05-03 stays, and so do the
// unfinished ones of 05-04 and 05-05, which can still be continued. The unfinished one of 05-02 is
// older than the kept backup and goes along with the complete one of 05-01. A keep of 0 acts as 1,
// and with no complete backup the plan is empty.
INSTANTIATE_TEST_SUITE_P(
    Roots, PruneTest,
    ::testing::Values(
        PruneCase{"keeps the newest two of four",
                  {{"2024-05-04_030000", "complete"},
                   {"2024-05-03_030000", "complete"},
                   {"2024-05-02_030000", "complete"},
                   {"2024-05-01_030000", "complete"}},
                  2,
                  {"2024-05-02_030000", "2024-05-01_030000"}},
        PruneCase{"an unfinished backup newer than the newest complete stays",
                  {{"2024-05-05_030000", "part"},
                   {"2024-05-04_030000", "unfinished"},
                   {"2024-05-03_030000", "complete"},
                   {"2024-05-02_030000", "unfinished"},
                   {"2024-05-01_030000", "complete"}},
                  1,
                  {"2024-05-02_030000", "2024-05-01_030000"}},
        PruneCase{"the only complete backup stays",
                  {{"2024-05-02_030000", "unfinished"}, {"2024-05-01_030000", "complete"}},
                  1,
                  {}},
        PruneCase{"without a complete backup nothing goes",
                  {{"2024-05-02_030000", "unfinished"}, {"2024-05-01_030000", "part"}},
                  1,
                  {}},
        PruneCase{"a keep of zero still keeps the newest complete one",
                  {{"2024-05-02_030000", "complete"}, {"2024-05-01_030000", "complete"}},
                  0,
                  {"2024-05-01_030000"}},
        PruneCase{"a dated folder without a manifest is left alone",
                  {{"2024-05-03_030000", "complete"},
                   {"2024-05-02_030000", "none"},
                   {"2024-05-01_030000", "complete"}},
                  1,
                  {"2024-05-01_030000"}}));

TEST_F(BackupRootTest, PruningAnOlderBackupLeavesTheFilesANewerOneHardLinkedWhole) {
    backup("2024-05-01_030000", "complete");
    // The newer backup took its files from the older one as hard links.
    const QString newer = at("2024-05-02_030000");
    ASSERT_TRUE(QDir().mkpath(newer + "/S1"));
    for (const MadeFile& f : kFiles)
        ASSERT_EQ(::link(QFile::encodeName(at("2024-05-01_030000/S1/") + f.name).constData(),
                         QFile::encodeName(newer + "/S1/" + f.name).constData()),
                  0);
    // A byte copy of the older manifest, so the newer folder is later checked against the same
    // sizes and hashes.
    ASSERT_TRUE(QFile::copy(at("2024-05-01_030000/manifest.tsv"), newer + "/manifest.tsv"));
    ASSERT_TRUE(QFile::copy(at("2024-05-01_030000/listing_S1.txt"), newer + "/listing_S1.txt"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(newer + "/S1/GAME.BAS").constData(), &before), 0);
    // Proves that the two folders really share the file. With plain copies the test would pass
    // without testing anything.
    ASSERT_EQ(before.st_nlink, 2u);

    const PrunePlan plan = plan_prune(backup_catalog(root), 1);
    ASSERT_EQ(names(plan.remove), QStringList{"2024-05-01_030000"});
    PruneProblem why;
    ASSERT_TRUE(remove_backup_folder(root, plan.remove[0].path, why)) << why.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("2024-05-01_030000")));
    // A hard-linked file lives on until its last name is gone, so deleting the older names costs
    // the newer folder nothing. Emptying or rewriting a file before deleting it would destroy the
    // shared bytes, and this check would show it.
    const FolderCheck check = check_backup_files(newer);
    EXPECT_TRUE(check.all_match()) << check.findings.size();
    EXPECT_EQ(read_bytes(newer + "/S1/GAME.BAS"), QByteArray(600, 'g'));
}

TEST_F(BackupRootTest, RemovalRefusesWhatIsNotABackupFolderOfTheRoot) {
    backup("2024-05-01_030000", "complete");
    // Well named and complete, but not in the root.
    const QString outside = temp.filePath("elsewhere/2024-05-01_030000");
    make_backup_folder(outside, kFiles);
    ASSERT_TRUE(QFile::link(outside, at("2024-05-02_030000")));
    // Dated and in the root, but without a manifest, so the file in it may be the user's own.
    ASSERT_TRUE(QDir().mkpath(at("2024-05-03_030000/S1")));
    ASSERT_TRUE(write_bytes(at("2024-05-03_030000/S1/KEEP.TXT"), "mine"));
    make_backup_folder(at("undated"), kFiles);
    // A link inside the root, named as a backup, to another backup of the same root.
    ASSERT_TRUE(QFile::link(at("2024-05-01_030000"), at("2024-05-04_030000")));

    // Each folder breaks one rule: a link out of the root, no manifest, a place outside the root,
    // a name that is no date, and a link to a neighbour in the root.
    const QStringList refused = {at("2024-05-02_030000"), at("2024-05-03_030000"), outside,
                                 at("undated"), at("2024-05-04_030000")};
    for (const QString& folder : refused) {
        PruneProblem why;
        EXPECT_FALSE(remove_backup_folder(root, folder, why)) << folder.toStdString();
        // A refusal has to give its reason, not just return false.
        EXPECT_NE(why.kind, PruneProblem::Kind::kNone);
    }
    // The targets of both links are checked too: refusing the link is worth little if the folder
    // behind it has lost files.
    EXPECT_TRUE(check_backup_files(outside).all_match());
    EXPECT_TRUE(check_backup_files(at("2024-05-01_030000")).all_match());
    EXPECT_EQ(read_bytes(at("2024-05-03_030000/S1/KEEP.TXT")), "mine");
    EXPECT_TRUE(QFileInfo::exists(at("undated/manifest.tsv")));
}

TEST_F(BackupRootTest, RemovalDeletesALinkInsideABackupAndNotWhatItPointsTo) {
    backup("2024-05-01_030000", "complete");
    const QString precious = temp.filePath("precious");
    ASSERT_TRUE(QDir().mkpath(precious));
    ASSERT_TRUE(write_bytes(precious + "/DATA.TXT", "keep me"));
    // A recursive removal that went through this link would empty the folder it points to. The
    // second link asks the same about a single file.
    ASSERT_TRUE(QFile::link(precious, at("2024-05-01_030000/S1/DIR")));
    ASSERT_TRUE(QFile::link(precious + "/DATA.TXT", at("2024-05-01_030000/S1/FILE")));
    PruneProblem why;
    ASSERT_TRUE(remove_backup_folder(root, at("2024-05-01_030000"), why)) << why.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("2024-05-01_030000")));
    EXPECT_EQ(read_bytes(precious + "/DATA.TXT"), "keep me");
}

} // namespace
} // namespace korinte::testing
