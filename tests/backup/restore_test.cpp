// The whole-device restore against the virtual device, in virtual time: a backup put back onto
// a device file by file, and a backup folder that was tampered with refused before anything is
// sent.

#include "backup/backup_names.h"
#include "backup/device_restore.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "tests/backup/backup_world.h"
#include "tests/backup/made_backup_folder.h"
#include "ui/backup_words.h"

#include <QDirIterator>
#include <functional>

namespace korinte::testing {
namespace {

// Drive folder and name of each file in the backup that SetUp takes, three on S1 and two on FM0.
// The order is also the order of the rows, which tests that index the plan's files rely on.
const QStringList kSampleFiles = {"S1/MEMO.TXT", "S1/GAME.BAS", "S1/予定表.TXT", "FM0/PHOTO.DAT",
                                  "FM0/EMPTY.DAT"};

// Starts each test with a finished backup made through the same macro a user runs, and keeps a
// copy of what the device held then. A test may swap in another device afterwards and still
// compare with that copy.
class FullRestoreTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        common_start();
        macros->full_backup();
        // Every test here needs a complete backup. A fatal failure in SetUp keeps the test body
        // from running, so a broken backup does not show up as a failed restore.
        ASSERT_TRUE(read_manifest(QDir(backup_folder()).filePath("manifest.tsv"))->complete);
        original = device->files();
        // Dialogs of the backup are dropped, so the first one a test sees comes from the restore.
        world.dialogs.shown.clear();
        settle(1000);
    }
    // Takes "S1/MEMO.TXT", splits it at the slash and looks in the device as it is now, not in the
    // copy. Gives null when the drive has no such file.
    const sim::DeviceFiles::File* on_device(const QString& drive_and_name) const {
        const QString drive = drive_and_name.section('/', 0, 0);
        return device->files().find(drive, drive_and_name.section('/', 1));
    }
    // A copy, not a reference: it keeps the files after new_device has replaced the device they
    // were on.
    sim::DeviceFiles original;
};

TEST_F(FullRestoreTest, ABackupGoesBackOntoAnEmptyDeviceFileByFile) {
    sim::DeviceFiles blank = empty_drives();
    // A file the backup does not know, put there to show that a restore adds files and leaves the
    // others alone.
    blank.store("S1", "OTHER.TXT", "not in the backup\r\n");
    new_device(std::move(blank));
    common_start();
    // Forgets the settings used so far, so the loop below judges only how the restore opens the
    // line.
    world.port.opened_settings.clear();
    view.folder_to_choose = backup_folder();
    world.dialogs.confirm_answers = {true};
    macros->full_restore();

    // The listing that checks the files afterwards opens the line as every command does: no
    // XON/XOFF, whose characters the frames' binary bytes would be taken for.
    ASSERT_FALSE(world.port.opened_settings.isEmpty());
    for (const LineSettings& line : world.port.opened_settings)
        EXPECT_EQ(line.flow, FlowControl::None);
    // The folder chooser starts at the folder holding the backups and offers the one just taken
    // first.
    EXPECT_EQ(view.chooser_start, macros->backup_root());
    ASSERT_FALSE(view.candidates.isEmpty());
    EXPECT_EQ(view.candidates.first(), backup_folder());
    ASSERT_FALSE(world.dialogs.shown.isEmpty());
    EXPECT_EQ(world.dialogs.shown.first().kind, QStringLiteral("confirm"));
    EXPECT_EQ(world.dialogs.shown.first().title, QStringLiteral("レストアの確認"));
    // The confirmation names the number of files, the total bytes and the drives before anything
    // is written, in the order in which the drives come in the backup.
    EXPECT_TRUE(world.dialogs.shown.first().text.contains(
        QStringLiteral("5 ファイル（3613 バイト）をドライブ S1:, FM0: に書き込みます")));
    for (const QString& file : kSampleFiles) {
        const sim::DeviceFiles::File* restored = on_device(file);
        ASSERT_NE(restored, nullptr) << file.toStdString();
        const QString drive = file.section('/', 0, 0);
        EXPECT_EQ(restored->data, original.find(drive, file.section('/', 1))->data)
            << file.toStdString();
    }
    // Nothing else on the device was deleted.
    ASSERT_NE(on_device("S1/OTHER.TXT"), nullptr);
    // The three counts are restored, failed and differing. The last can be trusted to be 0 only
    // after the drives were listed again.
    EXPECT_TRUE(bench.status.startsWith(QStringLiteral("■完全ﾚｽﾄｱ完了　復元 5　失敗 0　不一致 0")))
        << bench.status.toStdString();
    EXPECT_EQ(bench.response, QStringLiteral("Restore OK"));
    // The monitor has counted the same 5 files and 3613 bytes the confirmation announced.
    EXPECT_EQ(world.monitor.done_bytes, 3613);
    EXPECT_EQ(world.monitor.done_count, 5);
    // Each drive was listed again afterwards to check the files.
    EXPECT_EQ(count_events("RFF S1:"), 2);
    EXPECT_EQ(count_events("RFF FM0:"), 2);
}

TEST_F(FullRestoreTest, FilesForADriveTheDeviceLacksFailAndTheRestStillGoBack) {
    // The device has S1 alone. Of the five files the three on S1 can go back and the two on FM0
    // cannot, which gives the 3 and 2 in the status.
    sim::DeviceFiles only_s1;
    only_s1.add_drive("S1");
    new_device(std::move(only_s1));
    common_start();
    view.folder_to_choose = backup_folder();
    world.dialogs.confirm_answers = {true};
    macros->full_restore();
    EXPECT_TRUE(
        bench.status.startsWith(QStringLiteral("■完全ﾚｽﾄｱ：失敗あり　復元 3　失敗 2　不一致 0")))
        << bench.status.toStdString();
    EXPECT_NE(on_device("S1/GAME.BAS"), nullptr);
    // The closing message names the files that failed, not just their number.
    EXPECT_TRUE(world.dialogs.messages().last().contains(QStringLiteral("FM0:PHOTO.DAT")));
}

TEST_F(FullRestoreTest, AnsweredNoNothingIsSent) {
    view.folder_to_choose = backup_folder();
    // The backup in SetUp wrote to the port too, so that is cleared to leave just what the restore
    // sends.
    world.port.clear_written();
    macros->full_restore(); // the confirmation's default answer is No
    EXPECT_TRUE(world.port.written().isEmpty());
    EXPECT_EQ(count_events("RFD"), 0);
}

// Copies a folder with everything in it, hidden entries included. The given paths must not end in
// a slash, since the part cut from each path has to begin with one.
void copy_tree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // With from "/b/x" and path "/b/x/S1/MEMO.TXT" the rest is "/S1/MEMO.TXT", which is put
        // behind the target folder.
        const QString target = to + path.mid(from.size());
        // QFile::copy makes no folders, so they are created as they are met, empty ones too.
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Reads a file whole, passes the bytes through change and writes the result back in its place.
void rewrite(const QString& path, const std::function<QByteArray(QByteArray)>& change) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray changed = change(file.readAll());
    file.close();
    // Truncating matters when the new text is shorter: without it the old tail would remain behind
    // it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(changed);
}

// Finds the row by its name_hex field and gives it without its line end, or empty when there is
// none. The tabs on both sides keep a longer name that contains these digits from matching.
QByteArray line_of(const QByteArray& manifest, const QByteArray& hex_name) {
    for (const QByteArray& line : manifest.split('\n'))
        if (line.contains("\t" + hex_name + "\t"))
            return line;
    return {};
}

TEST_F(FullRestoreTest, ATamperedBackupIsRefusedBeforeAnythingIsSent) {
    const QByteArray memo_hex = QByteArray("MEMO.TXT").toHex();
    // Each case changes one thing in a fresh copy of the backup and gives a piece of the text the
    // refusal must contain, so a case refused for some other reason fails.
    const struct {
        const char* what;
        std::function<void(const QString& folder)> tamper;
        const char* problem;
    } cases[] = {
        {"a changed hash",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 // The hash is changed within the one row and the row then put back, so another
                 // file with the same contents would keep its hash.
                 QByteArray changed = line;
                 changed.replace(sha("hello\r\n"), QByteArray(64, 'a'));
                 return m.replace(line, changed);
             });
         },
         "SHA-256"},
        {"a changed file of the same size",
         [&](const QString& f) {
             // The new text has 7 bytes like the old one, so the sizes still agree and only the
             // hash can tell the difference.
             rewrite(f + "/S1/MEMO.TXT", [](QByteArray) { return "HELLO\r\n"; });
         },
         "SHA-256"},
        {"a name with ..",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 QByteArray changed = line;
                 // The name is encoded as proper hex, so the row itself can be parsed. What must
                 // stop it is the check that the decoded name is a plain 8.3 name.
                 changed.replace(memo_hex, QByteArray("../MEMO.TXT").toHex());
                 return m.replace(line, changed);
             });
         },
         "8.3"},
        {"a file replaced by a symbolic link",
         [&](const QString& f) {
             // The target gets the same bytes, so size and hash would match when read through the
             // link. Being a link is the one thing wrong.
             const QString outside = work.filePath("outside.txt");
             QFile::copy(f + "/S1/MEMO.TXT", outside);
             QFile::remove(f + "/S1/MEMO.TXT");
             ASSERT_TRUE(QFile::link(outside, f + "/S1/MEMO.TXT"));
         },
         "リンク"},
        {"a drive folder replaced by a symbolic link",
         [&](const QString& f) {
             const QString outside = work.filePath("outside_s1");
             // The files behind the linked folder are exact copies, so checking the files alone
             // would not do: the drive folder has to be checked as well.
             copy_tree(f + "/S1", outside);
             QDir(f + "/S1").removeRecursively();
             ASSERT_TRUE(QFile::link(outside, f + "/S1"));
         },
         "リンク"},
        {"a missing file", [&](const QString& f) { QFile::remove(f + "/FM0/PHOTO.DAT"); },
         "ファイルがありません"},
        {"no ended manifest",
         [&](const QString& f) { QFile::rename(f + "/manifest.tsv", f + "/manifest.tsv.part"); },
         "manifest.tsv"},
        {"a line cut short",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 // Drops the last field together with its tab, which leaves the row one field
                 // shorter than the header asks for.
                 return m.replace(line, line.left(line.lastIndexOf('\t')));
             });
         },
         "manifest.tsv"},
        {"a drive that leaves the folder",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 // Puts ".." in the drive field and keeps everything from the first tab on. Joined
                 // to the backup's folder it would lead to the folder above.
                 return m.replace(line, "..\t" + line.mid(line.indexOf('\t') + 1));
             });
         },
         "manifest.tsv"},
        {"the same file again under a lower-case drive",
         [&](const QString& f) {
             // Gives the second row files of its own under s1, so the refusal comes from the name
             // being there twice and not from a missing file.
             copy_tree(f + "/S1", f + "/s1");
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 // The row follows itself once more with its first letter replaced: "S1" and the
                 // rest becomes "s1" and the same rest. To the device both are the same file.
                 return m.replace(line, line + "\ns" + line.mid(1));
             });
         },
         "二度記録されています"},
        {"a row whose listed and received sizes disagree",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 QList<QByteArray> fields = line.split('\t');
                 // Field 3 is the listed size and field 5 the received one. With 9 against 7 the
                 // row contradicts itself, whatever the file on the disk holds.
                 fields[3] = "9";
                 return m.replace(line, fields.join('\t'));
             });
         },
         "記録の一覧の大きさ 9 バイトと受信した大きさ 7 バイトが違います"},
        {"a row whose sizes disagree with the file",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 QList<QByteArray> fields = line.split('\t');
                 // Both sizes in the row now say 8, so the row agrees with itself and only the
                 // comparison with the file's 7 bytes finds the error.
                 fields[3] = fields[5] = "8";
                 return m.replace(line, fields.join('\t'));
             });
         },
         "ファイルは 7 バイト、記録では 8 バイトです"},
        {"a drive with a carriage return before it",
         [&](const QString& f) {
             rewrite(f + "/manifest.tsv", [&](QByteArray m) {
                 const QByteArray line = line_of(m, memo_hex);
                 // A carriage return belongs to a line end only right before the line feed. Here
                 // it becomes the first character of the drive field.
                 return m.replace(line, "\r" + line);
             });
         },
         "manifest.tsv"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy under a new name beside the real backup, which stays as it
        // was for the cases after it.
        const QString folder =
            QDir(macros->backup_root()).filePath(QStringLiteral("2030-01-01_00000%1").arg(n++));
        copy_tree(backup_folder(), folder);
        c.tamper(folder);

        // The check is called directly first, for the exact problems, and then the whole macro is
        // run on the same folder to see that it heeds the check.
        const RestoreCheck check = check_backup_folder(folder);
        EXPECT_FALSE(check.plan.has_value());
        const QStringList problems = restore_problems(check);
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_TRUE(problems.join('\n').contains(QString::fromUtf8(c.problem)))
            << problems.join('\n').toStdString();

        world.dialogs.shown.clear();
        world.port.clear_written();
        view.folder_to_choose = folder;
        // A yes is waiting, so if the line stays silent, that is because of the refusal and not
        // because of an unanswered question.
        world.dialogs.confirm_answers = {true};
        macros->full_restore();
        EXPECT_TRUE(world.port.written().isEmpty());
        // One dialog in all, and it is a message: the question whether to write was never put.
        ASSERT_EQ(world.dialogs.shown.size(), 1);
        EXPECT_EQ(world.dialogs.shown[0].kind, QStringLiteral("message"));
        EXPECT_TRUE(world.dialogs.shown[0].text.startsWith(
            QStringLiteral("■このフォルダはレストアできません")));
    }
    // Counted over every case together, and over the backup in SetUp as well.
    EXPECT_EQ(count_events("RFD"), 0);
}

TEST_F(FullRestoreTest, ARestoreStoppedOnAFileCountsThatFileOnce) {
    const RestoreCheck check = check_backup_folder(backup_folder());
    ASSERT_TRUE(check.plan.has_value());
    ASSERT_EQ(check.plan->files.size(), 5);
    common_start();
    // The device falls silent for good once the monitor's count reaches 2, which stops the restore
    // on the second file of the plan.
    when([this] { return world.monitor.done_count == 2; },
         [this] { device->faults().silence_after_bytes = 0; });
    TransferContext ctx{world.channel, bench, world.monitor, pclink, &bench};
    // Runs the restore itself, without the macro around it, to get at the outcome file by file.
    const RestoreOutcome outcome = run_restore(ctx, *check.plan, paths.response_path);

    EXPECT_EQ(outcome.end, TransferEnd::NoAnswer);
    EXPECT_EQ(outcome.failed, 4); // the file it stopped on and the three after it
    // The drive already ends in its colon, so this gives a name like S1:GAME.BAS. The colon added
    // in the filter below ties it to the start of a failure's reason.
    const QString stopped_on = check.plan->files[1].drive + check.plan->files[1].name;
    const QStringList failures = restore_failure_lines(outcome);
    // The stopped file must not be listed a second time among those that were never sent.
    EXPECT_EQ(failures.filter(stopped_on + QLatin1Char(':')).size(), 1)
        << failures.join('\n').toStdString();
    EXPECT_EQ(failures.filter(QStringLiteral("送っていません")).size(), 3);
    ASSERT_EQ(outcome.files.size(), 5);
    EXPECT_EQ(outcome.files[1].state, RestoredFile::State::Failed);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(outcome.files[i].state, RestoredFile::State::NotSent) << i;
    // The first file was sent, but the device stopped answering before the listing that would have
    // confirmed it. It is therefore neither restored nor failed.
    EXPECT_EQ(outcome.files[0].state, RestoredFile::State::Unchecked);
}

TEST_F(FullRestoreTest, NamedFilesAreChosenAsTheDeviceComparesNames) {
    const RestoreCheck check = check_backup_folder(backup_folder());
    ASSERT_TRUE(check.plan.has_value());
    QStringList missing;
    // Drive and name are compared without regard to letter case. The result follows the order
    // asked for, not the backup's, and a file named twice is taken once.
    const std::optional<RestorePlan> chosen =
        select_files(*check.plan, {"fm0:photo.dat", "S1:MEMO.TXT", "S1:MEMO.TXT"}, &missing);
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->files.size(), 2);
    EXPECT_EQ(chosen->files[0].device_name, QByteArray("PHOTO.DAT"));
    EXPECT_EQ(chosen->files[1].device_name, QByteArray("MEMO.TXT"));
    EXPECT_EQ(chosen->drives, QStringList({"FM0:", "S1:"}));
    // The 3000 bytes of PHOTO.DAT and the 7 of MEMO.TXT: the total is worked out anew for the
    // chosen files, and the repeated name adds nothing.
    EXPECT_EQ(chosen->total_bytes, 3007);

    // Two files of one drive are two files; only the same file named twice goes once.
    const std::optional<RestorePlan> same_drive =
        select_files(*check.plan, {"S1:MEMO.TXT", "S1:GAME.BAS", "s1:memo.txt"}, &missing);
    ASSERT_TRUE(same_drive.has_value());
    ASSERT_EQ(same_drive->files.size(), 2);
    EXPECT_EQ(same_drive->files[1].device_name, QByteArray("GAME.BAS"));
    EXPECT_EQ(same_drive->drives, QStringList({"S1:"}));

    // A single name not found leaves no plan at all. A name without its drive is not searched for
    // on the drives, so MEMO.TXT is missing although S1 holds one.
    EXPECT_FALSE(select_files(*check.plan, {"S1:MEMO.TXT", "S1:NOPE.TXT", "MEMO.TXT"}, &missing));
    EXPECT_EQ(missing, QStringList({"S1:NOPE.TXT", "MEMO.TXT"}));
}

// A file the backup listed but never received whole is refused with that cause, under the name
// list shows for a file without an extension as under the name the device was sent; a name the
// backup never listed is not held.
TEST(NamedRestoreTest, AFileNeverReceivedIsRefusedUnderEitherFormOfItsName) {
    BackupInventory inventory;
    // A plan without files: none of the names can be found in it, so each ends up refused or not
    // held.
    inventory.plan = RestorePlan{};
    inventory.never_received = {QStringLiteral("S2:NOEXT."), QStringLiteral("S1:MEMO.TXT")};
    // Case and the final dot of a name without an extension make no difference, so the first two
    // names both match "S2:NOEXT.". S1:MEMO does not match S1:MEMO.TXT, because there the
    // extension is part of the name.
    const NamedSelection selection = select_named_files(
        inventory, {"S2:NOEXT", "s2:noext.", "s1:memo.txt", "S1:MEMO", "S2:OTHER"});
    QStringList refused;
    for (const RefusedName& name : selection.refused) {
        refused.append(name.name);
        EXPECT_FALSE(name.damaged.has_value()) << name.name.toStdString(); // never received
    }
    // Names come back as they were typed and in that order, so a user recognises his own words.
    EXPECT_EQ(refused, (QStringList{"S2:NOEXT", "s2:noext.", "s1:memo.txt"}));
    EXPECT_EQ(selection.not_held, (QStringList{"S1:MEMO", "S2:OTHER"}));
    EXPECT_FALSE(selection.plan.has_value());
}

// One name refused, or one not held, is enough for nothing to be sent.
TEST(NamedRestoreTest, ASingleRefusedOrUnheldNameLeavesNoPlan) {
    BackupInventory inventory;
    // The inventory does have a plan, so the missing plan in the selections below is due to the
    // names asked for.
    inventory.plan = RestorePlan{};
    inventory.never_received = {QStringLiteral("S1:MEMO.TXT")};
    const NamedSelection refused = select_named_files(inventory, {"S1:MEMO.TXT"});
    EXPECT_EQ(refused.refused.size(), 1);
    EXPECT_TRUE(refused.not_held.isEmpty());
    EXPECT_FALSE(refused.plan.has_value());
    const NamedSelection unheld = select_named_files(inventory, {"S1:OTHER.TXT"});
    EXPECT_TRUE(unheld.refused.isEmpty());
    EXPECT_EQ(unheld.not_held, QStringList{"S1:OTHER.TXT"});
    EXPECT_FALSE(unheld.plan.has_value());
}

// The files a stopped backup listed but has no row for are those of its saved listing's lines
// that name a file: a base of all eight letters is a name, a base of spaces is none.
TEST(NamedRestoreTest, TheSavedListingsNamesWithoutARowWereNeverReceived) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("2024-05-01_030000"));
    // An unfinished backup with a row for MEMO.TXT alone; what else its listing names was still to
    // come.
    make_backup_folder(folder, {{"S1", "MEMO.TXT", "memo"}}, false);
    QFile listing(BackupLayout(folder).listing(QStringLiteral("S1")));
    // Replaces the simple listing the helper wrote with lines laid out as the device gives them,
    // the base padded to eight characters.
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // MEMO has a row and is left out. ABCDEFGH fills its field, so no blank marks its end. The
    // third line has a base of blanks and names nothing. LOST loses its padding and becomes
    // S1:LOST.TXT.
    listing.write("MEMO    .TXT        4 24-01-02 03:04\r\n"
                  "ABCDEFGH.TXT       12 24-01-02 03:04\r\n"
                  "        .            0 24-01-02 03:04\r\n"
                  "LOST    .TXT        3 24-01-02 03:04\r\n");
    // The lines must have left the buffer before the folder is read again.
    listing.close();
    const BackupInventory inventory = inventory_of(folder);
    EXPECT_EQ(inventory.never_received, (QStringList{"S1:ABCDEFGH.TXT", "S1:LOST.TXT"}));
}

// A row whose listed size is not what was received names a damaged file, a file listed empty
// too: what arrived is not the file the device listed.
TEST(NamedRestoreTest, AFileReceivedAtAnotherSizeThanListedIsDamagedEvenWhenListedEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four bytes arrived in both passes. Listed as 9 the file came short, listed as 0 it came
    // longer. The 0 must count as a size and not as "no size given".
    for (const qint64 listed : {0, 9}) {
        SCOPED_TRACE(listed);
        const QString folder = dir.filePath(QStringLiteral("2024-05-01_03000%1").arg(listed));
        MadeFile grown{"S1", "MEMO.TXT", "memo"};
        ManifestEntry row = made_entry(grown);
        row.listed_size = listed;
        // The changed row goes in as an extra one, since rows made from the files always have
        // equal sizes. The helper then writes no file, so folder and file are made below.
        make_backup_folder(folder, {}, true, {row});
        ASSERT_TRUE(QDir().mkpath(BackupLayout(folder).drive(QStringLiteral("S1"))));
        ASSERT_TRUE(
            write_bytes(*BackupLayout(folder).file(QStringLiteral("S1"), "MEMO.TXT"), grown.data));
        const BackupInventory inventory = inventory_of(folder);
        ASSERT_EQ(inventory.damaged.size(), 1);
        EXPECT_EQ(inventory.damaged[0].shown, QStringLiteral("S1:MEMO.TXT"));
        EXPECT_EQ(inventory.damaged[0].cause, DamagedFile::Cause::ListedSizeDiffers);
        // size is what the device listed, recorded_size what the row says was received.
        EXPECT_EQ(inventory.damaged[0].size, listed);
        EXPECT_EQ(inventory.damaged[0].recorded_size, 4);
        // The damaged file is kept out of the plan, but the plan itself is there, so other files
        // of such a backup could still be restored.
        ASSERT_TRUE(inventory.plan.has_value());
        EXPECT_TRUE(inventory.plan->files.isEmpty());
    }
}

// A row the listing gave no size for is judged by what arrived alone.
TEST(NamedRestoreTest, AFileWithoutAListedSizeIsJudgedByWhatArrived) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("2024-05-01_030000"));
    MadeFile memo{"S1", "MEMO.TXT", "memo"};
    ManifestEntry row = made_entry(memo);
    // -1 stands for no listed size. Compared like a real size it would differ from the 4 bytes
    // received and make a good file damaged.
    row.listed_size = -1;
    make_backup_folder(folder, {}, true, {row});
    ASSERT_TRUE(QDir().mkpath(BackupLayout(folder).drive(QStringLiteral("S1"))));
    ASSERT_TRUE(
        write_bytes(*BackupLayout(folder).file(QStringLiteral("S1"), "MEMO.TXT"), memo.data));
    const BackupInventory inventory = inventory_of(folder);
    EXPECT_TRUE(inventory.damaged.isEmpty());
    ASSERT_TRUE(inventory.plan.has_value());
    // The file on the disk still agrees with the row's received size and hash, which is enough for
    // it to be restored.
    ASSERT_EQ(inventory.plan->files.size(), 1);
    EXPECT_EQ(inventory.plan->files[0].name, QStringLiteral("MEMO.TXT"));
}

// Each problem of a whole restore begins with the file it is about, then says why.
TEST_F(FullRestoreTest, EachProblemNamesItsFileFirst) {
    const QString folder =
        QDir(macros->backup_root()).filePath(QStringLiteral("2030-01-01_000000"));
    copy_tree(backup_folder(), folder);
    // One file with other contents of the same size and one file missing: the check must go on
    // after the first problem to report both.
    rewrite(folder + "/S1/MEMO.TXT", [](QByteArray) { return "HELLO\r\n"; });
    QFile::remove(folder + "/FM0/PHOTO.DAT");
    const RestoreCheck check = check_backup_folder(folder);
    EXPECT_FALSE(check.plan.has_value());
    // The problems come in the order of the backup's files, so S1 is named before FM0.
    EXPECT_EQ(restore_problems(check),
              (QStringList{QStringLiteral("S1:MEMO.TXT：内容が記録（SHA-256）と違います"),
                           QStringLiteral("FM0:PHOTO.DAT：ファイルがありません")}))
        << restore_problems(check).join('\n').toStdString();
}

// A file of the backup that cannot be read when its turn comes stops the restore with the PC's
// cause: nothing after it is sent, and the bytes sent are those of the files before it.
TEST_F(FullRestoreTest, AFileThatCannotBeReadStopsTheRestoreWithItsCause) {
    const RestoreCheck check = check_backup_folder(backup_folder());
    ASSERT_TRUE(check.plan.has_value());
    ASSERT_EQ(check.plan->files.size(), 5);
    // Removed after the check has passed, so the restore meets the loss only when it opens the
    // second file.
    ASSERT_TRUE(QFile::remove(check.plan->files[1].local_path));
    common_start();
    // A value the restore would not set itself, so the change to MON at the end can be seen.
    bench.panel = QStringLiteral("BENCH");
    TransferContext ctx{world.channel, bench, world.monitor, pclink, &bench};
    const RestoreOutcome outcome = run_restore(ctx, *check.plan, paths.response_path);

    // The cause lies on the PC, which must not be reported as a device that gave no answer.
    EXPECT_EQ(outcome.end, TransferEnd::LocalError);
    EXPECT_TRUE(restore_stop_text(outcome).contains(QStringLiteral("が見つかりません")))
        << restore_stop_text(outcome).toStdString();
    // Only the first file went out, so nothing of the unreadable one is counted.
    EXPECT_EQ(outcome.bytes_sent, check.plan->files[0].size);
    // The file that could not be read and the three after it, which are marked as not sent.
    EXPECT_EQ(outcome.failed, 4);
    ASSERT_EQ(outcome.files.size(), 5);
    EXPECT_EQ(outcome.files[1].state, RestoredFile::State::Failed);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(outcome.files[i].state, RestoredFile::State::NotSent) << i;
    EXPECT_EQ(count_events("RFD"), 1) << "only the file before it was sent";
    EXPECT_EQ(bench.panel, QStringLiteral("MON")) << "the restore shows the monitor";
}

} // namespace
} // namespace korinte::testing
