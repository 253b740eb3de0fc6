// How a whole-device backup ends when a file, a drive or the PC fails: nothing cut short under a
// device file's own name, each file judged by its own cause, and the device's dates on the files.

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/manifest.h"
#include "link/cp932.h"
#include "tests/backup/backup_world.h"
#include "ui/backup_words.h"

#include <QFileInfo>

namespace korinte::testing {
namespace {

class BackupFailuresTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        common_start();
    }
    Manifest manifest(const QString& folder) const {
        ManifestProblem why;
        const std::optional<Manifest> m = read_manifest(BackupLayout(folder).manifest(), &why);
        EXPECT_TRUE(m.has_value()) << manifest_problem_text(why).toStdString();
        return m.value_or(Manifest{});
    }
    static const ManifestEntry* entry(const Manifest& m, const QString& drive,
                                      const QString& name) {
        for (const ManifestEntry& e : m.entries)
            if (e.drive == drive && e.device_name == to_cp932(name))
                return &e;
        return nullptr;
    }
    QString saved(const QString& name) const {
        return QDir(backup_folder()).filePath(QStringLiteral("S1/") + name);
    }
    // A backup of S1, S2 (absent) and FM0 into a folder of the test's own, outside the macros.
    BackupOutcome backup_into(const QString& folder) {
        QDir().mkpath(folder);
        TransferContext ctx{world.channel, bench, world.monitor, pclink, &bench};
        BackupRequest request;
        request.drives = view.drives;
        request.folder = folder;
        return run_backup(ctx, request);
    }
    QString own_folder() const { return work.filePath(QStringLiteral("own")); }
};

// What arrived of a file that did not arrive whole lies beside it as NAME.part, named by its
// manifest row; the next --continue fetches the file again and the part goes away.
TEST_F(BackupFailuresTest, AFileCutShortStaysOnlyAsItsPartAndIsFetchedAgain) {
    const struct {
        const char* what;
        bool silence; // else the file shrinks between its listing and its upload
        qint64 part_min, part_max;
    } cases[] = {{"a device silent after 1200 of 6000 bytes", true, 1200, 5999},
                 {"an upload that ends at 600 bytes of a file listed at 1000", false, 600, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(macros->backup_root()).removeRecursively();
        sim::DeviceFiles files = empty_drives();
        files.store("S1", "A.TXT", "first\r\n");
        files.store("S1", "B.DAT", binary(c.silence ? 6000 : 1000));
        new_device(std::move(files));
        common_start();
        if (c.silence) {
            when([this] { return world.monitor.done_bytes >= 1200 + 7; },
                 [this] { device->faults().silence_after_bytes = 0; });
        } else {
            device->on_event = [this](const QString& line) {
                events.append(line);
                if (line.startsWith(QLatin1String("RFF FM0")))
                    device->files().store("S1", "B.DAT", binary(600));
            };
        }
        macros->full_backup();

        const Manifest first = manifest(backup_folder());
        EXPECT_FALSE(first.complete);
        const ManifestEntry* b = entry(first, "S1", "B.DAT");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->state, ManifestEntry::State::Failed);
        EXPECT_EQ(b->part_name, QStringLiteral("B.DAT.part"));
        EXPECT_FALSE(QFile::exists(saved("B.DAT"))) << "nothing short under the file's own name";
        const QByteArray part = read(saved("B.DAT.part"));
        EXPECT_GE(part.size(), c.part_min);
        EXPECT_LE(part.size(), c.part_max);
        EXPECT_EQ(b->received_size, part.size());
        EXPECT_TRUE(binary(c.silence ? 6000 : 600).startsWith(part));
        EXPECT_EQ(entry(first, "S1", "A.TXT")->state, ManifestEntry::State::Ok);

        // The device's user starts the link again on the device.
        settle(12'000);
        new_device(device->files());
        common_start();
        const int uploads_before = count_events("RFU S1:B.DAT");
        macros->full_backup(); // continues: Yes is the answer by default
        const Manifest second = manifest(backup_folder());
        EXPECT_TRUE(second.complete) << bench.status.toStdString();
        EXPECT_EQ(count_events("RFU S1:B.DAT") - uploads_before, 1);
        EXPECT_EQ(read(saved("B.DAT")), device->files().find("S1", "B.DAT")->data);
        EXPECT_FALSE(QFile::exists(saved("B.DAT.part")));
        EXPECT_TRUE(entry(second, "S1", "B.DAT")->part_name.isEmpty());
    }
}

// A time-out while drives are listed makes a failed backup: a drive is recorded absent only on
// the device's own Not Found, and nothing after the time-out is recorded at all.
TEST_F(BackupFailuresTest, ADeviceSilentWhileListingMakesAFailedBackup) {
    const struct {
        const char* what;
        const char* silent_after; // the device falls silent after this event
        bool s2_absent;
    } cases[] = {{"before S2 answers its listing", "CFF", false},
                 {"after S2 answered Not Found", "RFF S2", true}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        new_device(sample_files());
        common_start();
        int cff = 0;
        device->on_event = [this, &c, &cff](const QString& line) {
            events.append(line);
            const bool second_cff = line.startsWith(QLatin1String("CFF")) && ++cff == 2;
            if (line.startsWith(QLatin1String(c.silent_after)) &&
                (second_cff || !line.startsWith(QLatin1String("CFF"))))
                device->faults().silence_after_bytes = 0;
        };
        const QString folder = own_folder() + QString::number(run++);
        const BackupOutcome outcome = backup_into(folder);
        EXPECT_EQ(outcome.end, TransferEnd::NoAnswer);
        EXPECT_FALSE(outcome.complete());
        const Manifest m = manifest(folder);
        EXPECT_FALSE(m.complete);
        int s2_rows = 0;
        for (const ManifestEntry& e : m.entries) {
            EXPECT_NE(e.drive, QStringLiteral("FM0")) << "FM0 was never listed";
            s2_rows += e.drive == QLatin1String("S2") ? 1 : 0;
        }
        EXPECT_EQ(s2_rows, c.s2_absent ? 1 : 0);
        EXPECT_EQ(count_events("RFU "), 0);
        events.clear();
    }
}

// The absent S2 records "not found" on the channel before FM0 is fetched; a PC file FM0's file
// cannot be written to is still a PC file error that stops the backup.
TEST_F(BackupFailuresTest, AFileThePcCannotWriteAfterAnAbsentDriveIsAPcFileError) {
    ASSERT_TRUE(QDir().mkpath(own_folder() + QStringLiteral("/FM0/EMPTY.DAT.part")));
    const BackupOutcome outcome = backup_into(own_folder());
    EXPECT_EQ(outcome.end, TransferEnd::LocalError);
    EXPECT_FALSE(backup_stop_text(outcome.stopped_by).isEmpty());
    const Manifest m = manifest(own_folder());
    const ManifestEntry* empty = entry(m, "FM0", "EMPTY.DAT");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->state, ManifestEntry::State::Failed);
    EXPECT_EQ(entry(m, "S1", "MEMO.TXT")->state, ManifestEntry::State::Ok);
    const QStringList failures = backup_failure_lines(outcome);
    const bool named = std::any_of(failures.begin(), failures.end(), [](const QString& f) {
        return f.startsWith(QLatin1String("FM0:EMPTY.DAT: ")) &&
               !f.contains(QStringLiteral("送りませんでした"));
    });
    EXPECT_TRUE(named) << failures.join('\n').toStdString();
}

TEST_F(BackupFailuresTest, AListingThePcCannotWriteIsAPcFileError) {
    ASSERT_TRUE(QDir().mkpath(BackupLayout(own_folder()).listing(QStringLiteral("S1"))));
    const BackupOutcome outcome = backup_into(own_folder());
    EXPECT_EQ(outcome.end, TransferEnd::LocalError);
    EXPECT_FALSE(backup_stop_text(outcome.stopped_by).isEmpty());
    EXPECT_EQ(count_events("RFU "), 0);
}

TEST_F(BackupFailuresTest, EachFileCarriesTheDevicesDate) {
    sim::DeviceFiles files = empty_drives();
    files.now_for_new_files = QDateTime(QDate(2023, 11, 30), QTime(22, 15));
    files.store("S1", "OLD.TXT", "old\r\n");
    files.now_for_new_files = QDateTime(QDate(2024, 2, 29), QTime(6, 7));
    files.store("S1", "LEAP.TXT", "leap\r\n");
    new_device(std::move(files));
    common_start();
    macros->full_backup();
    EXPECT_EQ(QFileInfo(saved("OLD.TXT")).lastModified(),
              QDateTime(QDate(2023, 11, 30), QTime(22, 15)));
    EXPECT_EQ(QFileInfo(saved("LEAP.TXT")).lastModified(),
              QDateTime(QDate(2024, 2, 29), QTime(6, 7)));
}

// While a stopped backup is continued, its folder's record is the new run's part file alone: the
// ended record of the run it continues is gone, so a stop now never leaves that older record to
// be read in place of the new one.
TEST_F(BackupFailuresTest, AContinuedBackupsFolderHoldsOnlyItsNewRecordWhileItRuns) {
    sim::DeviceFiles files = empty_drives();
    files.store("S1", "A.TXT", "first\r\n");
    files.store("S1", "B.DAT", binary(6000));
    new_device(std::move(files));
    common_start();
    when([this] { return world.monitor.done_bytes >= 1200 + 7; },
         [this] { device->faults().silence_after_bytes = 0; });
    macros->full_backup();
    const QString ended_record = BackupLayout(backup_folder()).manifest();
    ASSERT_TRUE(QFile::exists(ended_record));
    ASSERT_FALSE(manifest(backup_folder()).complete);

    settle(12'000);
    new_device(device->files());
    common_start();
    QList<bool> record_there_at_upload;
    device->on_event = [&](const QString& line) {
        events.append(line);
        if (line.startsWith(QLatin1String("RFU")))
            record_there_at_upload.append(QFile::exists(ended_record));
    };
    macros->full_backup(); // continues: Yes is the answer by default
    device->on_event = [this](const QString& line) { events.append(line); };
    ASSERT_FALSE(record_there_at_upload.isEmpty());
    EXPECT_FALSE(record_there_at_upload.contains(true));
    EXPECT_TRUE(manifest(backup_folder()).complete) << bench.status.toStdString();
}

} // namespace
} // namespace korinte::testing
