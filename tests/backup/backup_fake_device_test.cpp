// A whole-device backup against a device that answers from a table: a file the device refuses
// or no longer has fails alone, with its own cause, and every other file is still saved whole.

#include "backup/backup_layout.h"
#include "backup/device_backup.h"
#include "backup/manifest.h"
#include "tests/soak/recording_window.h"
#include "tests/support/fake_device.h"
#include "tests/support/virtual_world.h"
#include "ui/backup_words.h"
#include "ui/failure_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

struct FakeBackup {
    FakeBackup() {
        device.add_file({"S1:", "A.TXT", "first\r\n"});
        device.add_file({"S1:", "B.TXT", "second\r\n"});
        device.add_file({"S1:", "C.TXT", "third\r\n"});
        device.add_file({"FM0:", "D.DAT", QByteArray(700, 'd')});
    }
    BackupOutcome run() {
        TransferContext ctx{w.channel, bench, w.monitor, device, &bench};
        BackupRequest request;
        request.drives = {QStringLiteral("S1:"), QStringLiteral("S2:"), QStringLiteral("FM0:")};
        request.folder = dir.path();
        return run_backup(ctx, request);
    }
    QByteArray saved(const QString& relative) const {
        QFile f(dir.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    VirtualWorld w;
    RecordingWindow bench;
    FakeDevice device{&w.monitor};
};

TEST(BackupWithFakeDevice, AFileTheDeviceDoesNotSendFailsAloneWithItsCause) {
    for (const FailureCause cause : {FailureCause::kRefused, FailureCause::kNotFound}) {
        SCOPED_TRACE(static_cast<int>(cause));
        FakeBackup b;
        b.device.add_fault({FakeDevice::Op::kFetch, "S1:", "B.TXT", cause});
        const BackupOutcome outcome = b.run();

        EXPECT_EQ(outcome.end, TransferEnd::Complete);
        EXPECT_FALSE(outcome.complete());
        EXPECT_EQ(outcome.drives_present, 2); // S2 is absent
        EXPECT_EQ(outcome.files_listed, 4);
        EXPECT_EQ(outcome.files_saved, 3);
        EXPECT_EQ(outcome.files_failed, 1);
        ASSERT_EQ(outcome.failures.size(), 1);
        EXPECT_EQ(backup_failure_line(outcome.failures[0]),
                  QStringLiteral("S1:B.TXT: ") + device_cause_text(cause));
        EXPECT_EQ(b.saved("S1/A.TXT"), "first\r\n");
        EXPECT_EQ(b.saved("S1/C.TXT"), "third\r\n");
        EXPECT_EQ(b.saved("FM0/D.DAT"), QByteArray(700, 'd'));
        EXPECT_FALSE(QFile::exists(b.dir.filePath("S1/B.TXT")));
        EXPECT_EQ(b.device.calls(),
                  QStringList({"list S1:*.*", "list S2:*.*", "list FM0:*.*", "fetch S1:A.TXT",
                               "fetch S1:B.TXT", "fetch S1:C.TXT", "fetch FM0:D.DAT"}));

        ManifestProblem why;
        const std::optional<Manifest> manifest =
            read_manifest(BackupLayout(b.dir.path()).manifest(), &why);
        ASSERT_TRUE(manifest) << manifest_problem_text(why).toStdString();
        EXPECT_FALSE(manifest->complete);
        int failed_rows = 0;
        for (const ManifestEntry& e : manifest->entries)
            if (e.state == ManifestEntry::State::Failed) {
                ++failed_rows;
                EXPECT_EQ(e.device_name, "B.TXT");
            }
        EXPECT_EQ(failed_rows, 1);
    }
}

TEST(BackupWithFakeDevice, AnEveryFileBackupIsCompleteAndSavesTheListedBytes) {
    FakeBackup b;
    const BackupOutcome outcome = b.run();
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.files_saved, 4);
    EXPECT_EQ(outcome.bytes_saved, 7 + 8 + 7 + 700);
    EXPECT_EQ(b.saved("S1/B.TXT"), "second\r\n");
}

} // namespace
} // namespace korinte::testing
