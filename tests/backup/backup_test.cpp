// The whole-device backup against the virtual device, in virtual time: what lands in the backup
// folder, what the manifest records, and how a stopped backup is continued.

#include "backup/backup_catalog.h"
#include "backup/backup_names.h"
#include "backup/backup_prune.h"
#include "backup/device_backup.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "tests/backup/backup_world.h"
#include "tests/support/zone_for_test.h"
#include "ui/backup_words.h"

namespace korinte::testing {
namespace {

// Starts each test with a device that has answered the common start. Tests that need other files
// or faults replace the device themselves.
class FullBackupTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        common_start();
    }
    // Reads the file anew on each call, so a test can compare the manifests before and after a
    // second run. On failure the test is marked failed and goes on with an empty manifest.
    Manifest manifest() const {
        ManifestProblem why;
        const std::optional<Manifest> m =
            read_manifest(QDir(backup_folder()).filePath(QStringLiteral("manifest.tsv")), &why);
        EXPECT_TRUE(m.has_value()) << manifest_problem_text(why).toStdString();
        return m.value_or(Manifest{});
    }
    // Looks a row up by the raw CP932 bytes of the name and returns null when there is none. The
    // pointer leads into m, so m must be a named object that outlives it, not the temporary that
    // manifest() returns.
    const ManifestEntry* entry(const Manifest& m, const QString& drive, const QString& name) const {
        for (const ManifestEntry& e : m.entries)
            if (e.drive == drive && e.device_name == to_cp932(name))
                return &e;
        return nullptr;
    }
    // Right only for names stored under their own form; escaped names have to be built separately.
    QString saved(const QString& drive, const QString& name) const {
        return QDir(backup_folder()).filePath(drive + QLatin1Char('/') + name);
    }
};

TEST_F(FullBackupTest, EveryFileOfEveryPresentDriveArrivesByteExactWithItsManifest) {
    macros->full_backup();

    const sim::DeviceFiles& files = device->files();
    for (const auto& [drive, name] : QList<std::pair<QString, QString>>{{"S1", "MEMO.TXT"},
                                                                        {"S1", "GAME.BAS"},
                                                                        {"S1", "予定表.TXT"},
                                                                        {"FM0", "PHOTO.DAT"},
                                                                        {"FM0", "EMPTY.DAT"}}) {
        // Compared with what the device holds, not with constants, so the test follows the sample
        // files.
        const QByteArray data = files.find(drive, name)->data;
        EXPECT_EQ(read(saved(drive, name)), data) << drive.toStdString() << name.toStdString();
    }
    const Manifest m = manifest();
    EXPECT_TRUE(m.complete);
    ASSERT_EQ(m.entries.size(), 6); // five files and the absent S2
    const ManifestEntry* game = entry(m, "S1", "GAME.BAS");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->state, ManifestEntry::State::Ok);
    // The size the listing gave and the size that arrived are recorded apart; they differ when a
    // file changes in between.
    EXPECT_EQ(game->listed_size, 600);
    EXPECT_EQ(game->received_size, 600);
    EXPECT_EQ(game->listed_date, QStringLiteral("24-01-02 03:04"));
    EXPECT_EQ(game->sha256, sha(files.find("S1", "GAME.BAS")->data));
    const ManifestEntry* japanese = entry(m, "S1", "予定表.TXT");
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(japanese->name, QStringLiteral("予定表.TXT"));
    bool s2_absent = false;
    // An absent drive gets a row of its own instead of being passed over in silence.
    for (const ManifestEntry& e : m.entries)
        s2_absent |= e.drive == QLatin1String("S2") && e.state == ManifestEntry::State::Absent;
    EXPECT_TRUE(s2_absent);

    // The manifest's text: UTF-8, the raw name in hex beside the decoded one.
    const QByteArray text = read(QDir(backup_folder()).filePath("manifest.tsv"));
    // The columns are drive, name in hex, and name as text. The hex keeps the exact device bytes
    // even where decoding would lose something.
    EXPECT_TRUE(text.contains("S1\t" + to_cp932("予定表.TXT")->toHex() + "\t" +
                              QStringLiteral("予定表.TXT").toUtf8() + "\t"));
    // This closing line is what tells a finished manifest from one that broke off.
    EXPECT_TRUE(text.endsWith("#end\tcomplete\n"));
    // The working name must be gone once the manifest has its final one.
    EXPECT_FALSE(QFile::exists(QDir(backup_folder()).filePath("manifest.tsv.part")));
    // The raw listing of each present drive, as the device sent it.
    EXPECT_TRUE(read(QDir(backup_folder()).filePath("listing_S1.txt"))
                    .contains("GAME     BAS     600 24-01-02 03:04\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(backup_folder()).filePath("listing_S2.txt")));

    // One receive over all drives on the monitor: 3613 bytes, 5 files.
    ASSERT_FALSE(world.monitor.calls.isEmpty());
    // Any one call with the full totals is enough; the calls around it may show other states.
    bool saw_totals = false;
    for (const auto& call : world.monitor.calls)
        saw_totals |= call.mode == 3 && call.total_bytes == 3613 && call.total_count == 5;
    EXPECT_TRUE(saw_totals);
    EXPECT_EQ(world.monitor.done_bytes, 3613);
    EXPECT_EQ(world.monitor.done_count, 5);
    EXPECT_TRUE(bench.status.startsWith(
        QStringLiteral("■完全ﾊﾞｯｸｱｯﾌﾟ完了　保存 5 ファイル 3613 バイト　失敗 0")))
        << bench.status.toStdString();
    // last() on an empty list is undefined, so the test stops here if no message was shown.
    ASSERT_FALSE(world.dialogs.messages().isEmpty());
    EXPECT_TRUE(
        world.dialogs.messages().last().contains(QDir::toNativeSeparators(backup_folder())));
    EXPECT_TRUE(bench.cancel_closing);
    EXPECT_EQ(bench.response, QStringLiteral("Backup OK"));
    // The step line last named the last file received, not a drive's listing.
    EXPECT_EQ(bench.file_name_line,
              transfer_step_text(TransferStep::kReceiving, QStringLiteral("FM0:PHOTO.DAT")));
}

// The copy of one drive: a drive text that names no drive folder is refused before anything
// is made or sent, an empty drive says so and leaves no folder, a drive with files is copied.
TEST_F(FullBackupTest, CopyDriveRefusesANameOfNoDriveAndSaysWhenTheDriveIsEmpty) {
    // Lists the folders under the copy root; a root not yet made gives an empty list, which is
    // what the first check needs.
    const auto copies = [this] {
        return QDir(macros->copy_root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    // Used as a folder name this would lead out of the drive's folder.
    bench.drive = QStringLiteral("S1/..:");
    macros->copy_drive();
    ASSERT_FALSE(world.dialogs.messages().isEmpty());
    EXPECT_EQ(world.dialogs.messages().last(), view.words.bad_drive(bench.drive));
    EXPECT_TRUE(copies().isEmpty()) << copies().join(' ').toStdString();
    // The refusal comes before any talk with the device: not one RFF was sent.
    EXPECT_EQ(count_events(QStringLiteral("RFF")), 0) << events.join('\n').toStdString();

    bench.drive = QStringLiteral("FM0:");
    macros->copy_drive();
    ASSERT_EQ(copies().size(), 1);
    // A copy holds its files directly, without a drive folder between as in a backup.
    EXPECT_EQ(read(QDir(macros->copy_root()).filePath(copies()[0] + QStringLiteral("/PHOTO.DAT"))),
              binary(3000, 11));
    EXPECT_NE(world.dialogs.messages().last(), view.words.no_files_on_drive(bench.drive));
    EXPECT_EQ(bench.response, QStringLiteral("Receive OK"));

    new_device(empty_drives());
    common_start();
    bench.drive = QStringLiteral("S1:");
    macros->copy_drive();
    EXPECT_EQ(world.dialogs.messages().last(), view.words.no_files_on_drive(bench.drive));
    // The one folder is still the FM0 copy from above; the empty S1 added none.
    EXPECT_EQ(copies().size(), 1) << copies().join(' ').toStdString();
}

TEST_F(FullBackupTest, ACancelledBackupIsRecordedAndTheNextOneContinuesIt) {
    // PHOTO.DAT is the newest file; the others are older, so the continued backup keeps them.
    sim::DeviceFiles files = sample_files();
    // An hour later than the sample files, so that PHOTO.DAT, stored next, gets the newest date.
    // Its bytes stay the same, and the totals with them.
    files.now_for_new_files = files.now_for_new_files.addSecs(3600);
    files.store(QStringLiteral("FM0"), QStringLiteral("PHOTO.DAT"), binary(3000, 11));
    new_device(std::move(files));
    common_start();
    // Cancel while the last file (FM0's PHOTO.DAT, 3000 bytes) arrives.
    when([this] { return world.monitor.done_count == 5 && world.monitor.done_bytes > 1613; },
         [this] { world.channel.request_cancel(); });
    // The condition set above fires with more than 1613 bytes done. The four other files make up
    // 613 of the 3613, so at least 1000 bytes of PHOTO.DAT have come by then.
    macros->full_backup();

    EXPECT_TRUE(bench.status.startsWith(QStringLiteral("転送を中断しました")))
        << bench.status.toStdString();
    Manifest first = manifest();
    EXPECT_FALSE(first.complete);
    const ManifestEntry* photo = entry(first, "FM0", "PHOTO.DAT");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->state, ManifestEntry::State::Failed);
    // Strictly between nothing and the whole file: the cancel struck in the middle, and the row
    // records how far it got.
    EXPECT_GT(photo->received_size, 0);
    EXPECT_LT(photo->received_size, 3000);
    // The files received before the cancel stay, recorded ok.
    int ok = 0;
    for (const ManifestEntry& e : first.entries)
        ok += e.state == ManifestEntry::State::Ok ? 1 : 0;
    // The monitor's count already stood at 5 while the fifth file was arriving, but only the four
    // whole ones are recorded ok.
    EXPECT_EQ(ok, 4);

    // The next press offers to continue (Yes by default) and asks only for what is missing.
    settle(1000);
    common_start();
    // The events of both runs pile up in one list, so the second run's uploads are counted as a
    // difference.
    const int uploads_before = count_events("RFU ");
    macros->full_backup();
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_TRUE(view.questions[0].contains(QDir::toNativeSeparators(backup_folder())));
    // Only PHOTO.DAT is fetched again; the four kept files cost no upload.
    EXPECT_EQ(count_events("RFU ") - uploads_before, 1);
    const Manifest second = manifest();
    EXPECT_TRUE(second.complete);
    EXPECT_EQ(read(saved("FM0", "PHOTO.DAT")), device->files().find("FM0", "PHOTO.DAT")->data);
    EXPECT_EQ(read(saved("S1", "GAME.BAS")), device->files().find("S1", "GAME.BAS")->data);
    EXPECT_TRUE(
        world.dialogs.messages().last().contains(QStringLiteral("前回受信済み 4 ファイル")));
    // The monitor shows the whole backup, kept files included: 5 files and 3613 bytes, not the 1
    // file and 3000 bytes that were sent this time.
    EXPECT_EQ(world.monitor.done_count, 5);
    EXPECT_EQ(world.monitor.done_bytes, 3613);
    // A complete backup is not offered for continuing.
    ASSERT_FALSE(newest_unfinished_backup(macros->backup_root()).has_value());
}

TEST_F(FullBackupTest, AFileChangedSinceItsListingIsAFailedFile) {
    // The device's user edits MEMO.TXT between the listing and its upload.
    device->on_event = [this](const QString& line) {
        // The test's handler takes the place of the one before it, so it has to go on recording
        // the events itself.
        events.append(line);
        // FM0 is the last drive listed. By now MEMO.TXT is listed with its old size, and no file
        // has been fetched yet.
        if (line.startsWith(QLatin1String("RFF FM0")))
            device->files().store("S1", "MEMO.TXT", "hello, longer now\r\n");
    };
    macros->full_backup();

    const Manifest m = manifest();
    EXPECT_FALSE(m.complete);
    const ManifestEntry* memo = entry(m, "S1", "MEMO.TXT");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->state, ManifestEntry::State::Failed);
    EXPECT_EQ(memo->listed_size, 7);
    // "hello, longer now\r\n" is 19 bytes against the 7 listed. The transfer itself went well; the
    // mismatch alone makes the row a failed one.
    EXPECT_EQ(memo->received_size, 19);
    // Even a failed row carries the hash of what was received.
    EXPECT_EQ(memo->sha256, sha("hello, longer now\r\n"));
    EXPECT_EQ(entry(m, "S1", "GAME.BAS")->state, ManifestEntry::State::Ok);
    EXPECT_TRUE(bench.status.contains(QStringLiteral("失敗 1"))) << bench.status.toStdString();
    EXPECT_TRUE(world.dialogs.messages().last().contains(
        QStringLiteral("S1:MEMO.TXT: 受信 19 バイト、一覧では 7 バイト")));
    // One failed file is enough for the backup to be offered for continuing.
    EXPECT_TRUE(newest_unfinished_backup(macros->backup_root()).has_value());
}

TEST_F(FullBackupTest, AFileTheDeviceRefusesFailsAloneAndTheBackupGoesOn) {
    // The device's user deletes GAME.BAS after the listing: the device answers its RFU "ANG".
    device->on_event = [this](const QString& line) {
        events.append(line);
        // The same moment as in the test before: GAME.BAS is already on the list but gone when its
        // turn comes.
        if (line.startsWith(QLatin1String("RFF FM0")))
            device->files().remove("S1", "GAME.BAS");
    };
    macros->full_backup();

    // Asked for once; a file that the device says it lacks is not tried again.
    EXPECT_EQ(count_events("RFU S1:GAME.BAS: not found, ANG"), 1);
    const Manifest m = manifest();
    EXPECT_FALSE(m.complete);
    EXPECT_EQ(entry(m, "S1", "GAME.BAS")->state, ManifestEntry::State::Failed);
    // The other files on the same drive are unharmed by the refusal.
    for (const char* name : {"MEMO.TXT", "予定表.TXT"})
        EXPECT_EQ(entry(m, "S1", QString::fromUtf8(name))->state, ManifestEntry::State::Ok) << name;
    EXPECT_EQ(entry(m, "FM0", "PHOTO.DAT")->state, ManifestEntry::State::Ok);
    // Four of the five files are saved, and the status says outright that there were failures.
    EXPECT_TRUE(bench.status.startsWith(QStringLiteral("■完全ﾊﾞｯｸｱｯﾌﾟ：失敗あり　保存 4 ファイル")))
        << bench.status.toStdString();
    EXPECT_TRUE(world.dialogs.messages().last().contains(QStringLiteral("S1:GAME.BAS")));
}

TEST_F(FullBackupTest, ADropInTheMiddleOfAFileEndsTruthfullyAndAContinuedBackupCompletes) {
    sim::DeviceConfig config;
    config.faults.drop_after_bytes = 900; // inside GAME.BAS, the first file
    new_device(sample_files(), config);
    macros->full_backup();

    EXPECT_TRUE(bench.status.startsWith(QStringLiteral("パソコンとザウルスの間で通信ができません")))
        << bench.status.toStdString();
    const Manifest first = manifest();
    EXPECT_FALSE(first.complete);
    // The line dropped inside the first file, so no row may claim a whole file.
    for (const ManifestEntry& e : first.entries)
        EXPECT_NE(e.state, ManifestEntry::State::Ok) << e.name.toStdString();

    // The device comes back at the host's present virtual time, then the host is made ready again;
    // both are needed before the second run can talk.
    device->reconnect(host->now_us());
    host->rearm();
    common_start();
    macros->full_backup();
    EXPECT_TRUE(manifest().complete)
        << bench.status.toStdString() << events.join("\n").toStdString();
    EXPECT_EQ(read(saved("S1", "GAME.BAS")), device->files().find("S1", "GAME.BAS")->data);
}

TEST_F(FullBackupTest, ASilentDeviceEndsTheBackupWithoutHangingOrPassingForSuccess) {
    sim::DeviceConfig config;
    // Less than the 3613 bytes of the files alone, so the device falls silent before the backup
    // can finish.
    config.faults.silence_after_bytes = 2500;
    new_device(sample_files(), config);
    macros->full_backup();
    EXPECT_TRUE(
        bench.status.startsWith(QStringLiteral("パソコンとザウルスの間で通信ができません")));
    EXPECT_FALSE(manifest().complete);
    // Beside the status and the manifest, the bench must not show the answer of a good backup
    // either.
    EXPECT_NE(bench.response, QStringLiteral("Backup OK"));
}

TEST_F(FullBackupTest, HostileNamesStayInsideTheBackupFolderUnderEscapedNames) {
    sim::DeviceConfig config;
    // A step up to the parent folder, an absolute path, a control byte, bytes that are no CP932
    // text, and a name that already looks escaped. The last must be escaped as well, or it could
    // be taken for the escaped form of another name.
    const QList<sim::HostileFile> hostile = {
        {"S1", "../ETC", "PWD", "one"},
        {"S1", "/TMP", "X", "two"},
        {"S1", QByteArray("A\x01B", 3), "TXT", "three"},
        {"S1", "\xFF\xFE", "BIN", "four"},
        {"S1", "escaped-", "41", "five"},
    };
    config.hostile_files = hostile;
    new_device(sample_files(), config);
    // Taken before the run, so any entry written beside the backup folders shows up as a
    // difference.
    const QStringList outside_before =
        QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    macros->full_backup();

    const Manifest m = manifest();
    // An escaped name is no failure: the file is saved whole and the backup counts as complete.
    EXPECT_TRUE(m.complete);
    const QDir s1(QDir(backup_folder()).filePath("S1"));
    for (const sim::HostileFile& h : hostile) {
        // Rows are matched by the raw bytes, since not every one of these names can be decoded.
        const QByteArray wire = h.wire_name();
        const ManifestEntry* e = nullptr;
        for (const ManifestEntry& candidate : m.entries)
            if (candidate.device_name == wire)
                e = &candidate;
        ASSERT_NE(e, nullptr) << wire.toHex().toStdString();
        EXPECT_EQ(e->state, ManifestEntry::State::Ok);
        // The whole name is turned to hex, dot and extension included, so the original can be read
        // back from the file name.
        EXPECT_EQ(read(s1.filePath("escaped-" + QString::fromLatin1(wire.toHex()))), h.data);
    }
    // Only the program's own folders are there; nothing was written beside them.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside_before);
    // Where the absolute name would have landed if it had been used as a path.
    EXPECT_FALSE(QFile::exists("/TMP.X"));
    // The three ordinary files plus one for each hostile name: no two of them fell on the same
    // local name and overwrote each other.
    EXPECT_EQ(s1.entryList(QDir::Files).size(), 3 + hostile.size());
}

TEST(BackupNames, LocalNamesOfDeviceNames) {
    // One unfit byte sends the whole name into hex: "A/B.TXT" becomes 41 2f 42 2e 54 58 54. A
    // separator of either kind, a colon, a control byte, undecodable bytes or the prefix
    // "escaped-" is enough. Japanese text that decodes is kept readable.
    const struct {
        QByteArray device;
        QString local;
    } cases[] = {
        {"MEMO.TXT", "MEMO.TXT"},
        {*to_cp932(QStringLiteral("予定表.TXT")), QStringLiteral("予定表.TXT")},
        {"../ETC.PWD", "escaped-2e2e2f4554432e505744"},
        {"A/B.TXT", "escaped-412f422e545854"},
        {"A\\B.TXT", "escaped-415c422e545854"},
        {"..", "escaped-2e2e"},
        {QByteArray("A\x01.TXT", 6), "escaped-41012e545854"},
        {"\xFF\xFE.BIN", "escaped-fffe2e42494e"},
        {"escaped-.41", "escaped-657363617065642d2e3431"},
        {":", "escaped-3a"},
        {":MEMO.TXT", "escaped-3a4d454d4f2e545854"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup_local_name(c.device), c.local) << c.device.toHex().toStdString();
}

TEST(BackupNames, RestorableDeviceNames) {
    // Stricter than what may be saved: capitals, one dot at most, up to 8 characters before it and
    // 3 after. "README" shows that the extension may be missing; "A.TEXT" fails on its fourth
    // letter and "TOOLONGNAME.TXT" on its 11 characters.
    EXPECT_TRUE(is_restorable_device_name("MEMO.TXT"));
    EXPECT_TRUE(is_restorable_device_name("README"));
    EXPECT_TRUE(is_restorable_device_name(*to_cp932(QStringLiteral("予定表.TXT"))));
    EXPECT_TRUE(is_restorable_device_name("ABCDEFGH.TXT")); // the longest base and extension
    // Control characters in either of the code page's places: its byte 0x1C is U+007F (DEL)
    // and its 0x7F is U+001C.
    for (const QByteArray& bad :
         {QByteArray("../X.TXT"), QByteArray("A/B.TXT"), QByteArray("memo.txt"),
          QByteArray("TOOLONGNAME.TXT"), QByteArray("A.TEXT"), QByteArray("A.B.C"),
          QByteArray(".TXT"), QByteArray("A*.TXT"), QByteArray("\xFF\xFE.BIN"),
          QByteArray("A\x01.TXT", 6), QByteArray("A\x7F.TXT"), QByteArray("A\x1C.TXT"),
          QByteArray()})
        EXPECT_FALSE(is_restorable_device_name(bad)) << bad.toHex().toStdString();
}

TEST(BackupFolders, OnlyAnUnfinishedBackupNewerThanEveryCompleteOneIsContinued) {
    QTemporaryDir root;
    // Writes a folder holding nothing but the given manifest. The file name is a parameter because
    // a run that never ended leaves the .part name. A failed ASSERT leaves only the lambda, not
    // the test.
    const auto make = [&](const QString& name, const QByteArray& manifest, const char* file) {
        QDir(root.path()).mkpath(name);
        QFile f(QDir(root.path()).filePath(name + "/" + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(manifest);
    };
    make("2024-01-01_000000", "#end\tunfinished\n", "manifest.tsv");
    make("2024-02-01_000000", "#end\tcomplete\n", "manifest.tsv");
    // January's backup is unfinished, but February's complete one is newer, so there is nothing
    // worth continuing.
    EXPECT_FALSE(newest_unfinished_backup(root.path()).has_value());
    // No "#end" line and the .part name: a run that was cut off counts as unfinished too.
    make("2024-03-01_000000", "S1\t41\tA\t1\t\t1\t\tfailed\n", "manifest.tsv.part");
    const auto found = newest_unfinished_backup(root.path());
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->folder.endsWith("2024-03-01_000000"));
    EXPECT_EQ(found->manifest.entries.size(), 1);
    make("2024-03-01_000000_2", "#end\tunfinished\n", "manifest.tsv");
    // With equal stamps the numbered folder is the later one, so it takes over from the one found
    // before.
    EXPECT_TRUE(newest_unfinished_backup(root.path())->folder.endsWith("_2"));
    const QList<BackupFolder> folders = backup_folders(root.path());
    // The list holds every folder, complete or not; choosing among them is left to the callers.
    ASSERT_EQ(folders.size(), 4);
    EXPECT_TRUE(folders[0].path.endsWith("2024-03-01_000000_2"));
    EXPECT_TRUE(folders[3].path.endsWith("2024-01-01_000000"));
}

TEST(BackupStamps, NamesReadAsTheMomentTheyStamp) {
    // The names without Z are read in the local zone, so the expected times hold only with the
    // zone fixed.
    const ZoneForTest berlin("Europe/Berlin");
    const struct {
        const char* name;
        QDateTime at; // invalid: not a stamp
        // The number at the end of the name, 1 when there is none.
        int count;
    } cases[] = {
        {"2024-05-06_070809Z", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC), 1},
        {"2024-05-06_070809Z_3", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC), 3},
        // The older local names, in this PC's zone (summer time: UTC+2).
        {"2024-05-06_070809", QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC), 1},
        {"2024-05-06_070809_2", QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC), 2},
        // A local name in this zone's gap was made under another zone: it still reads.
        {"2026-03-29_023000", QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC), 1},
        {"2024-05-06_070809z", {}, 0},
        {"2024-13-06_070809Z", {}, 0},
        {"2024-05-06_076009Z", {}, 0},
        {"2024-05-06_070809Z_", {}, 0},
        {"2024-05-06_070809Z_2_3", {}, 0},
        {"../2024-05-06_070809Z", {}, 0},
        {"2024-05-06_070809Z ", {}, 0},
    };
    for (const auto& c : cases) {
        const std::optional<BackupStamp> stamp = read_backup_stamp(QString::fromLatin1(c.name));
        // The quick test and the full reading must agree on what a stamp is, so each name goes
        // through both.
        EXPECT_EQ(is_backup_stamp(QString::fromLatin1(c.name)), c.at.isValid()) << c.name;
        if (!c.at.isValid()) {
            EXPECT_FALSE(stamp.has_value()) << c.name;
            // There is no value to look into for a name that is no stamp.
            continue;
        }
        ASSERT_TRUE(stamp.has_value()) << c.name;
        // QDateTime compares moments, so it does not matter whether the stamp is held in local
        // time or in UTC.
        EXPECT_EQ(stamp->at, c.at) << c.name;
        EXPECT_EQ(stamp->count, c.count) << c.name;
    }
    // The writing side: new names are made in UTC with the Z, the form that the first case reads
    // back.
    EXPECT_EQ(backup_stamp(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)),
              QStringLiteral("2024-05-06_070809Z"));
}

// The night the clocks go back in Berlin, a backup at 02:45 summer time and one half an hour
// later, at 02:15 winter time, are told apart by their UTC names; a folder named the old way, in
// local time, sorts by the moment it names too.
TEST(BackupFolders, StampsOrderBackupsAcrossAChangeOfTheClocks) {
    const ZoneForTest berlin("Europe/Berlin");
    QTemporaryDir root;
    const auto make = [&](const QString& name, const QByteArray& manifest) {
        QDir(root.path()).mkpath(name);
        QFile f(QDir(root.path()).filePath(name + "/manifest.tsv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(manifest);
    };
    const QDateTime before_change(QDate(2026, 10, 25), QTime(0, 45), Qt::UTC);
    const QDateTime after_change(QDate(2026, 10, 25), QTime(1, 15), Qt::UTC);
    // Checks the premise: 00:45 UTC is 02:45 by the local clock and 01:15 UTC is 02:15. Without
    // this step back, the test would prove nothing about the change of the clocks.
    ASSERT_GT(before_change.toLocalTime().time(), after_change.toLocalTime().time())
        << "the local clock reads later for the earlier backup";
    make(backup_stamp(before_change), "#end\tcomplete\n");
    make(backup_stamp(after_change), "#end\tcomplete\n");
    make("2026-10-24_120000", "#end\tcomplete\n"); // 10:00 UTC, named the old way
    // Five minutes after the folder above in real time, though its digits are lower: sorting by
    // the text alone would turn the two round.
    make("2026-10-24_100500Z", "#end\tunfinished\n");

    const QList<BackupFolder> folders = backup_folders(root.path());
    QStringList order;
    for (const BackupFolder& folder : folders)
        order << QFileInfo(folder.path).fileName();
    EXPECT_EQ(order, (QStringList{"2026-10-25_011500Z", "2026-10-25_004500Z", "2026-10-24_100500Z",
                                  "2026-10-24_120000"}));
    const std::optional<EarlierBackup> newest = newest_complete_backup(root.path());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->stamp, QStringLiteral("2026-10-25_011500Z"));
    // Both names hold a different kind of time, and the comparison goes by the moment: 10:05 UTC
    // is after 10:00 UTC.
    EXPECT_TRUE(made_later("2026-10-24_100500Z", "2026-10-24_120000"));
    EXPECT_FALSE(made_later("2026-10-24_120000", "2026-10-24_100500Z"));
    // At the same moment the number decides.
    EXPECT_TRUE(made_later("2026-10-24_100500Z_2", "2026-10-24_100500Z"));

    // The one to continue and the ones to prune follow the same order.
    make("2026-10-25_020000Z", "S1\t41\tA\t1\t\t1\t\tfailed\n");
    const std::optional<UnfinishedBackup> unfinished = newest_unfinished_backup(root.path());
    ASSERT_TRUE(unfinished.has_value());
    EXPECT_TRUE(unfinished->folder.endsWith("2026-10-25_020000Z"));
    const PrunePlan plan = plan_prune(backup_catalog(root.path()), 1);
    QStringList removed;
    for (const BackupSummary& backup : plan.remove)
        removed << backup.name;
    // With a keep of 1, the backup of 01:15 UTC stays as the newest complete one and that of 02:00
    // UTC because it can be continued. The unfinished one of 10:05 UTC is older than the kept
    // backup, so it goes too.
    EXPECT_EQ(removed,
              (QStringList{"2026-10-25_004500Z", "2026-10-24_100500Z", "2026-10-24_120000"}));
}

// Names that are no stamps sort after every stamp, among themselves by name, so a folder of
// another name never passes for the newest backup.
TEST(BackupFolders, NamesThatAreNoStampsComeLast) {
    // "zzz" would sort behind any digit by its text, yet it never counts as later than a stamp. A
    // name is not later than itself, which a sort needs from its comparison.
    const struct {
        const char* a;
        const char* b;
        bool later;
    } cases[] = {
        {"2024-05-06_070809Z", "notes", true}, {"notes", "2024-05-06_070809Z", false},
        {"zzz", "2024-05-06_070809Z", false},  {"notes", "archive", true},
        {"archive", "notes", false},           {"notes", "notes", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(made_later(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.later)
            << c.a << " after " << c.b;
}

// A second folder of the same name gets "_2", and so on to "_999"; past that, none is made.
TEST(BackupFolders, AFreshFolderIsNumberedUpTo999ThenRefused) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = QStringLiteral("2024-05-06_070809Z");
    const std::optional<QString> first = create_fresh_folder(root.path(), base);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), base);
    const std::optional<QString> second = create_fresh_folder(root.path(), base);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(QFileInfo(*second).fileName(), base + "_2");
    // Made directly, so that the numbers up to 998 are taken and the next call has to find the
    // last free one.
    for (int n = 3; n <= 998; ++n)
        ASSERT_TRUE(QDir(root.path()).mkdir(base + QStringLiteral("_%1").arg(n)));
    const std::optional<QString> last = create_fresh_folder(root.path(), base);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(QFileInfo(*last).fileName(), base + "_999");
    // With all numbers taken the call returns nothing instead of reusing a folder that belongs to
    // another backup.
    EXPECT_FALSE(create_fresh_folder(root.path(), base).has_value());
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(base + "_1000")));
}

} // namespace
} // namespace korinte::testing
