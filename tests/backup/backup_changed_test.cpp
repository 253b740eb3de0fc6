// Which files a continued backup keeps and a --changed backup takes from the earlier backup,
// with the device's clock set by the test (also hours apart from the PC's); a --changed backup
// interrupted and continued; and the window's question before a backup.

#include "backup/backup_layout.h"
#include "backup/backup_names.h"
#include "backup/device_backup.h"
#include "backup/device_restore.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "tests/backup/backup_world.h"
#include "ui/backup_words.h"

#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace korinte::testing {
namespace {

// Returns 0 when stat fails, so a missing file has no usable number. stat follows symbolic links:
// for a link this gives the number of the file it points to, which the symbolic link test relies
// on.
ino_t inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The PC's clock in this world: the macros' fixed time.
const QDateTime kPcNow(QDate(2024, 5, 6), QTime(7, 8, 9));

// Continue runs again into the first backup's own folder with its manifest as the earlier record.
// Changed runs into a new folder and takes unchanged files from the first.
enum class Mode { Continue, Changed };

// One row of the decision table: an edit made on the device or to the first copy, and whether the
// next run must then fetch MEMO.TXT again.
struct ChangeCase {
    const char* what;
    // Changes the device after the first backup; device_now is the device clock's "now".
    std::function<void(sim::DeviceFiles&, const QDateTime& device_now)> change;
    // Spoils the first backup's copy of MEMO.TXT.
    bool corrupt_copy = false;
    // Also settles the expected count of files taken or kept: GAME.BAS alone when true (1),
    // GAME.BAS and MEMO.TXT when false (2).
    bool memo_fetched = false;
};

// The tests make a first backup of dated files, change the device or the first copy, then run
// again and compare three things: the RFU events the device logged, the new manifest's rows and
// the files on disk.
class BackupChangedTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        common_start();
    }
    // MEMO.TXT and EMPTY.DAT two hours old, GAME.BAS one hour old, NEWEST.TXT carrying the
    // device's "now".
    static sim::DeviceFiles dated_files(const QDateTime& device_now) {
        // store dates a file by now_for_new_files, so the clock is set ahead of each group of
        // files. It is left at device_now, the date of whatever a test stores next without setting
        // it.
        sim::DeviceFiles files = empty_drives();
        files.now_for_new_files = device_now.addSecs(-7200);
        files.store("S1", "MEMO.TXT", "hello\r\n");
        files.store("FM0", "EMPTY.DAT", QByteArray());
        files.now_for_new_files = device_now.addSecs(-3600);
        files.store("FM0", "GAME.BAS", binary(600));
        files.now_for_new_files = device_now;
        files.store("S1", "NEWEST.TXT", "newest\r\n");
        return files;
    }
    // The two optional arguments choose the kind of run: neither makes a full backup, earlier
    // continues the one in that folder, reference takes unchanged files from another folder.
    BackupOutcome backup(const QString& folder, std::optional<Manifest> earlier = std::nullopt,
                         std::optional<EarlierBackup> reference = std::nullopt) {
        TransferContext ctx{world.channel, bench, world.monitor, pclink, &bench};
        BackupRequest request;
        request.drives = view.drives;
        request.folder = folder;
        request.earlier = std::move(earlier);
        request.reference = std::move(reference);
        common_start();
        return run_backup(ctx, request);
    }
    // A manifest that cannot be read becomes an empty one, so a later entry() finds no row and
    // gives nullptr instead of stopping here.
    Manifest manifest(const QString& folder) const {
        return read_manifest(BackupLayout(folder).manifest()).value_or(Manifest{});
    }
    // Compares names as the CP932 bytes the device uses. The pointer leads into m and is valid
    // only as long as m lives; a temporary manifest will do only within a single expression.
    static const ManifestEntry* entry(const Manifest& m, const QString& drive,
                                      const QString& name) {
        for (const ManifestEntry& e : m.entries)
            if (e.drive == drive && e.device_name == to_cp932(name))
                return &e;
        return nullptr;
    }
    // Covers the confirm dialogs shown since the test's world was made, not just those of the last
    // run.
    QList<RecordingDialogs::Shown> questions() const {
        QList<RecordingDialogs::Shown> asked;
        for (const RecordingDialogs::Shown& shown : world.dialogs.shown)
            if (shown.kind == QLatin1String("confirm"))
                asked.append(shown);
        return asked;
    }
    QString folder(const QString& name) const {
        const QString path = work.filePath(name);
        QDir().mkpath(path);
        return path;
    }
};

const ChangeCase kChangeCases[] = {
    {"nothing changed: the same row", [](sim::DeviceFiles&, const QDateTime&) {}, false, false},
    {"size differs",
     [](sim::DeviceFiles& f, const QDateTime& now) {
         // Two hours back again, as for the first copy, so the date stays the same and only the
         // size tells: 15 bytes against 7.
         f.now_for_new_files = now.addSecs(-7200);
         f.store("S1", "MEMO.TXT", "hello, longer\r\n");
     },
     false, true},
    {"date differs, same content",
     [](sim::DeviceFiles& f, const QDateTime& now) {
         // Half an hour old instead of two hours, with the same 7 bytes. The differing date alone
         // is enough to fetch the file again.
         f.now_for_new_files = now.addSecs(-1800);
         f.store("S1", "MEMO.TXT", "hello\r\n");
     },
     false, true},
    {"the device's clock set back: an edit dated earlier",
     [](sim::DeviceFiles& f, const QDateTime& now) {
         // Six hours back, four hours before the first copy's date, and still 7 bytes. A rule that
         // looked only for later dates would keep the old "hello".
         f.now_for_new_files = now.addSecs(-3 * 7200);
         f.store("S1", "MEMO.TXT", "HELLO\r\n");
     },
     false, true},
    {"the earlier copy was corrupted", [](sim::DeviceFiles&, const QDateTime&) {}, true, true},
};

// Runs 2 modes by 3 clock offsets by 5 changes, 30 in all, each with a device and folder of its
// own (r0 to r29).
TEST_F(BackupChangedTest, TheRuleDecidesAsATableForEveryDeviceClock) {
    int run = 0;
    for (const Mode mode : {Mode::Continue, Mode::Changed})
        for (const qint64 offset_hours : {-5, 0, 5})
            for (const ChangeCase& c : kChangeCases) {
                // The offsets show that file dates are weighed against each other and not against
                // the PC's clock. At -5 h NEWEST.TXT is dated 02:08, which by the PC's 07:08 would
                // look long settled; at +5 h GAME.BAS is dated 11:08, in the PC's future.
                const QDateTime device_now = kPcNow.addSecs(offset_hours * 3600);
                SCOPED_TRACE(std::string(mode == Mode::Continue ? "--continue, " : "--changed, ") +
                             c.what + ", device clock " + std::to_string(offset_hours) + " h");
                new_device(dated_files(device_now));
                const QString first = folder(QStringLiteral("r%1/2024-05-06_070809").arg(run));
                ASSERT_TRUE(backup(first).complete());
                const QString memo_copy = BackupLayout(first).file("S1", "MEMO.TXT").value();
                if (c.corrupt_copy) {
                    QFile f(memo_copy);
                    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                    // Overwrites the first byte, making "Jello". The size stays 7 and the device's
                    // row is unchanged, so only a check of the copy's content can find it.
                    f.write("J");
                }
                // The same-minute edit: NEWEST.TXT gets new content of its size at its date.
                device->files().now_for_new_files = device_now;
                // Both size (8 bytes) and date match the first backup's row, so the listing cannot
                // show this edit. That is why a file with the newest recorded date has to be
                // fetched even when its row looks the same.
                device->files().store("S1", "NEWEST.TXT", "NEWEST\r\n");
                c.change(device->files(), device_now);
                // The change above may have moved the clock back; NEW.TXT must carry the device's
                // present time.
                device->files().now_for_new_files = device_now;
                device->files().store("S1", "NEW.TXT", "a new file\r\n");
                device->files().remove("FM0", "EMPTY.DAT");

                // The event list also holds the uploads of the first backup and of earlier table
                // rows, so only what follows this position is counted.
                const int before = static_cast<int>(events.size());
                // Read before the second run, because in Continue mode that run writes its own
                // manifest into the same folder.
                const Manifest earlier = manifest(first);
                const QString second =
                    mode == Mode::Continue
                        ? first
                        : folder(QStringLiteral("r%1/2024-05-07_070809").arg(run));
                const BackupOutcome outcome =
                    mode == Mode::Continue
                        ? backup(second, earlier)
                        : backup(
                              second, std::nullopt,
                              EarlierBackup{first, QStringLiteral("2024-05-06_070809"), earlier});
                ++run;
                EXPECT_TRUE(outcome.complete())
                    << backup_failure_lines(outcome).join('\n').toStdString();
                const QStringList asked = events.mid(before).filter(QStringLiteral("RFU "));
                // The closing colon ends the file name, so a longer name that starts the same way
                // cannot match.
                const auto fetched = [&](const char* name) {
                    return !asked.filter(QString::fromLatin1(name) + QLatin1Char(':')).isEmpty();
                };
                EXPECT_EQ(fetched("S1:MEMO.TXT"), c.memo_fetched);
                EXPECT_FALSE(fetched("FM0:GAME.BAS")) << "an hour old and unchanged";
                EXPECT_TRUE(fetched("S1:NEWEST.TXT")) << "carries the newest date";
                EXPECT_TRUE(fetched("S1:NEW.TXT"));
                const Manifest m = manifest(second);
                EXPECT_EQ(entry(m, "FM0", "EMPTY.DAT"), nullptr) << "deleted on the device";
                // Whichever way a file got there, its bytes must equal what the device holds now.
                // This also proves that the corrupted copy was replaced.
                for (const char* name :
                     {"S1/MEMO.TXT", "S1/NEWEST.TXT", "S1/NEW.TXT", "FM0/GAME.BAS"}) {
                    const QString drive = QString::fromLatin1(name).section('/', 0, 0);
                    const QString file = QString::fromLatin1(name).section('/', 1);
                    EXPECT_EQ(read(BackupLayout(second).file(drive, file.toLatin1()).value()),
                              device->files().find(drive, file)->data)
                        << name;
                }
                const ManifestEntry* game = entry(m, "FM0", "GAME.BAS");
                ASSERT_NE(game, nullptr);
                // A file taken from another folder names that backup in its row and shares its
                // inode. A file kept in place by Continue has no from_backup and is counted in
                // files_kept instead.
                if (mode == Mode::Changed) {
                    EXPECT_EQ(game->from_backup, QStringLiteral("2024-05-06_070809"));
                    EXPECT_EQ(inode(BackupLayout(second).file("FM0", "GAME.BAS").value()),
                              inode(BackupLayout(first).file("FM0", "GAME.BAS").value()))
                        << "a hard link";
                    EXPECT_EQ(outcome.files_taken, c.memo_fetched ? 1 : 2);
                    EXPECT_TRUE(entry(m, "S1", "NEWEST.TXT")->from_backup.isEmpty());
                } else {
                    EXPECT_TRUE(game->from_backup.isEmpty());
                    EXPECT_EQ(outcome.files_kept, c.memo_fetched ? 1 : 2);
                }
            }
}

// The monitor of a run that the user cancels as its first file begins.
class CancellingMonitor : public MonitorView {
public:
    CancellingMonitor(MonitorView& shown, SerialChannel& channel)
        : shown_(shown), channel_(channel) {}
    // Asks for the cancel before passing the update on, and asks again at later receive updates
    // with a count above 0. bytes is handed on by reference, so the wrapped monitor can still
    // change the caller's value.
    void update_monitor(MonitorMode mode, qint32& bytes, qint32 total_bytes, qint32 count,
                        qint16 total_count) override {
        if (mode == MonitorMode::kReceiveProgress && count > 0)
            channel_.request_cancel();
        shown_.update_monitor(mode, bytes, total_bytes, count, total_count);
    }
    void compute_rate(qint32 start_seconds, qint32 end_seconds, qint32 bytes) override {
        shown_.compute_rate(start_seconds, end_seconds, bytes);
    }

private:
    MonitorView& shown_;
    SerialChannel& channel_;
};

// A cancel that comes while a file is taken from the earlier backup, with no transfer to see it,
// stops the run at the next file the device must send: that file is in the outcome as failed.
TEST_F(BackupChangedTest, ACancelWhileAFileIsTakenFromTheEarlierBackupRecordsTheNextFile) {
    new_device(dated_files(kPcNow));
    ASSERT_TRUE(backup(folder(QStringLiteral("2024-05-06_070809"))).complete());
    std::optional<EarlierBackup> reference = newest_complete_backup(work.path());
    ASSERT_TRUE(reference.has_value());

    // The context is built here instead of through backup(), which would pass the world's own
    // monitor.
    CancellingMonitor monitor(world.monitor, world.channel);
    TransferContext ctx{world.channel, bench, monitor, pclink, &bench};
    BackupRequest request;
    request.drives = view.drives;
    request.folder = folder(QStringLiteral("2024-05-06_080000"));
    request.reference = std::move(reference);
    common_start();
    const BackupOutcome outcome = run_backup(ctx, request);
    EXPECT_EQ(outcome.end, TransferEnd::Cancelled);
    EXPECT_EQ(outcome.files_taken, 1); // MEMO.TXT, older than the newest file recorded
    // Files after the stop may be listed as failed too, so only the first is checked: NEWEST.TXT,
    // the first one that had to come from the device.
    QStringList failed;
    for (const BackedUpFile& file : outcome.files)
        if (file.cause.kind != BackupCause::Kind::kNone)
            failed << file.entry.drive + QLatin1Char(':') + file.entry.name;
    ASSERT_FALSE(failed.isEmpty());
    EXPECT_EQ(failed.first(), QStringLiteral("S1:NEWEST.TXT")) << failed.join(' ').toStdString();
}

TEST_F(BackupChangedTest, AChangedBackupStandsAloneAfterItsEarlierBackupIsGone) {
    const QDateTime device_now = kPcNow.addSecs(-3 * 3600);
    new_device(dated_files(device_now));
    const QString first = folder(QStringLiteral("2024-05-06_070809"));
    ASSERT_TRUE(backup(first).complete());
    const QString second = folder(QStringLiteral("2024-05-07_070809"));
    ASSERT_TRUE(backup(second, std::nullopt,
                       EarlierBackup{first, QStringLiteral("2024-05-06_070809"), manifest(first)})
                    .complete());
    // Removing a hard-linked file's first name leaves its data reachable through the second, so
    // the new folder must pass the restore check with all 4 files.
    QDir(first).removeRecursively();
    const RestoreCheck check = check_backup_folder(second);
    ASSERT_TRUE(check.plan.has_value()) << restore_problems(check).join('\n').toStdString();
    EXPECT_EQ(check.plan->files.size(), 4);
}

// An earlier backup's file replaced by a symbolic link (to a copy outside it, byte for byte
// what its row records) is never linked into the new backup: the link would lead outside it.
TEST_F(BackupChangedTest, AReferenceFileThatIsASymbolicLinkIsFetchedAgain) {
    new_device(dated_files(kPcNow));
    const QString first = folder(QStringLiteral("2024-05-06_070809"));
    ASSERT_TRUE(backup(first).complete());
    const QString earlier_game = BackupLayout(first).file("FM0", "GAME.BAS").value();
    const QString outside = work.filePath(QStringLiteral("outside-GAME.BAS"));
    // The move and the link leave the same bytes readable under the old name. Size and content
    // would both match the row, so only the link itself can give it away.
    ASSERT_TRUE(QFile::rename(earlier_game, outside));
    ASSERT_TRUE(QFile::link(outside, earlier_game));

    const QString second = folder(QStringLiteral("2024-05-07_070809"));
    const BackupOutcome outcome =
        backup(second, std::nullopt,
               EarlierBackup{first, QStringLiteral("2024-05-06_070809"), manifest(first)});
    ASSERT_TRUE(outcome.complete());
    const QString game = BackupLayout(second).file("FM0", "GAME.BAS").value();
    EXPECT_FALSE(QFileInfo(game).isSymLink()) << "the new backup leads outside itself";
    // Since inode() follows links, this rules out a hard link to the outside file as well as a
    // symbolic one.
    EXPECT_NE(inode(game), inode(outside));
    EXPECT_EQ(read(game), binary(600));
    EXPECT_TRUE(entry(manifest(second), "FM0", "GAME.BAS")->from_backup.isEmpty())
        << "a file behind a link counted as taken from the earlier backup";
    EXPECT_EQ(entry(manifest(second), "S1", "MEMO.TXT")->from_backup,
              QStringLiteral("2024-05-06_070809"))
        << "the other unchanged files are still taken";
}

// Where no hard link can be made (the earlier backup on another file system), the file is copied,
// checked, and given the device's date.
TEST_F(BackupChangedTest, AcrossFileSystemsTheUnchangedFileIsACheckedCopy) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/korinte-backup-XXXXXX"));
    struct stat here {
    }, there{};
    // Differing st_dev values prove that the two folders are on different file systems, where a
    // hard link cannot be made. On a single one the copying path would not be reached, so the test
    // is skipped.
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(work.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    new_device(dated_files(kPcNow));
    const QString first = elsewhere.path() + QStringLiteral("/2024-05-06_070809");
    QDir().mkpath(first);
    ASSERT_TRUE(backup(first).complete());
    const QString second = folder(QStringLiteral("2024-05-07_070809"));
    const BackupOutcome outcome =
        backup(second, std::nullopt,
               EarlierBackup{first, QStringLiteral("2024-05-06_070809"), manifest(first)});
    ASSERT_TRUE(outcome.complete());
    // MEMO.TXT, EMPTY.DAT and GAME.BAS; NEWEST.TXT has the newest date and comes from the device.
    EXPECT_EQ(outcome.files_taken, 3);
    const QString game = BackupLayout(second).file("FM0", "GAME.BAS").value();
    EXPECT_NE(inode(game), inode(BackupLayout(first).file("FM0", "GAME.BAS").value()));
    EXPECT_EQ(read(game), binary(600));
    // The device's dates stop at the minute: an hour before 07:08:09 is 06:08:09, recorded as
    // 06:08:00, hence the 9 seconds taken off.
    EXPECT_EQ(QFileInfo(game).lastModified(), kPcNow.addSecs(-3600).addSecs(-9));
    EXPECT_FALSE(QFile::exists(game + QStringLiteral(".part")));
    EXPECT_EQ(entry(manifest(second), "FM0", "GAME.BAS")->from_backup,
              QStringLiteral("2024-05-06_070809"));
}

// The window: a complete backup exists, 完全ﾊﾞｯｸｱｯﾌﾟ asks whether to take only what changed.
TEST_F(BackupChangedTest, TheWindowAsksAndEnterGivesAFullBackup) {
    new_device(dated_files(kPcNow.addSecs(5 * 3600)));
    common_start();
    macros->full_backup();
    ASSERT_TRUE(read_manifest(BackupLayout(backup_folder()).manifest())->complete);
    EXPECT_TRUE(questions().isEmpty()) << "no question without a complete backup";

    settle(1000);
    common_start();
    int before = count_events("RFU ");
    macros->full_backup(); // Enter: the default, No
    const QList<RecordingDialogs::Shown> asked = questions();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("完全ﾊﾞｯｸｱｯﾌﾟ"));
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("変わったファイルだけ")));
    EXPECT_TRUE(asked[0].text.contains(QDir::toNativeSeparators(backup_folder())));
    EXPECT_EQ(count_events("RFU ") - before, 4) << "a full backup";
    // The PC's clock stands still in this world, so the second backup would get the first one's
    // folder name and is given the suffix _2.
    const QString second = backup_folder() + QStringLiteral("_2");
    const Manifest full = read_manifest(BackupLayout(second).manifest()).value_or(Manifest{});
    EXPECT_TRUE(full.complete);
    for (const ManifestEntry& e : full.entries)
        EXPECT_TRUE(e.from_backup.isEmpty());

    settle(1000);
    common_start();
    before = count_events("RFU ");
    // Answers Yes this time, so three files come from the earlier backup and only NEWEST.TXT is
    // uploaded.
    world.dialogs.confirm_answers = {true};
    macros->full_backup();
    EXPECT_EQ(count_events("RFU ") - before, 1) << "only the file with the newest date";
    EXPECT_TRUE(world.dialogs.messages().last().contains(
        QStringLiteral("前回のバックアップから写したファイル 3")));
}

// A --changed backup stopped by a cancel is continued and still takes from the earlier backup.
TEST_F(BackupChangedTest, AnInterruptedChangedBackupIsContinued) {
    new_device(dated_files(kPcNow));
    common_start();
    macros->full_backup();
    settle(1000);
    // PHOTO.DAT is a minute newer than anything in the first backup. NEWEST.TXT is still fetched,
    // since the newest date that counts is the one the earlier backup recorded.
    device->files().now_for_new_files = kPcNow.addSecs(60);
    device->files().store("FM0", "PHOTO.DAT", binary(3000, 11));
    common_start();
    // The fifth file is PHOTO.DAT, after the four older ones. Waiting for more than 100 of its
    // 3000 bytes puts the cancel in the middle of its transfer.
    when([this] { return world.monitor.done_count == 5 && world.monitor.done_bytes > 100; },
         [this] { world.channel.request_cancel(); });
    world.dialogs.confirm_answers = {true};
    macros->full_backup();
    const QString second = backup_folder() + QStringLiteral("_2");
    const Manifest stopped = read_manifest(BackupLayout(second).manifest()).value_or(Manifest{});
    EXPECT_FALSE(stopped.complete);
    EXPECT_FALSE(QFile::exists(BackupLayout(second).file("FM0", "PHOTO.DAT").value()));

    settle(1000);
    common_start();
    const int before = count_events("RFU ");
    macros->full_backup(); // continues (Yes by default)
    // Only PHOTO.DAT is left to fetch; the four files the stopped run had finished are not asked
    // for again.
    EXPECT_EQ(count_events("RFU ") - before, 1) << events.join('\n').toStdString();
    const Manifest done = read_manifest(BackupLayout(second).manifest()).value_or(Manifest{});
    EXPECT_TRUE(done.complete);
    EXPECT_EQ(read(BackupLayout(second).file("FM0", "PHOTO.DAT").value()), binary(3000, 11));
    // Rows written before the cancel must keep their from_backup through the continued run:
    // MEMO.TXT, EMPTY.DAT and GAME.BAS make 3, while NEWEST.TXT and PHOTO.DAT came from the
    // device.
    int taken = 0;
    for (const ManifestEntry& e : done.entries)
        taken += e.from_backup == QStringLiteral("2024-05-06_070809") ? 1 : 0;
    EXPECT_EQ(taken, 3);
}

} // namespace
} // namespace korinte::testing
