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
#include <functional>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// A device that tells the test when each fetch begins.
class WatchedDevice : public FakeDevice {
public:
    using FakeDevice::FakeDevice;
    // The callback runs before the base class answers, so a test sees the bench as it stands at
    // the moment the fetch is asked for. The base's status goes back unchanged, refusals included.
    DeviceStatus fetch(const QByteArray& drive, const QByteArray& name,
                       const QString& local_path) override {
        // Calling an empty std::function throws, and most tests here set no callback.
        if (on_fetch)
            on_fetch();
        return FakeDevice::fetch(drive, name, local_path);
    }
    std::function<void()> on_fetch;
};

// One folder, one bench and one device for a single test. Two runs on the same object write into
// the same folder, which is how the continued run below finds what the first one left.
struct FakeBackup {
    FakeBackup() {
        device.add_file({"S1:", "A.TXT", "first\r\n"});
        device.add_file({"S1:", "B.TXT", "second\r\n"});
        device.add_file({"S1:", "C.TXT", "third\r\n"});
        device.add_file({"FM0:", "D.DAT", QByteArray(700, 'd')});
    }
    // The three drives are asked for although the device has files on S1 and FM0 only, so a run
    // through this helper also meets an absent drive. Pass the manifest of a former run to
    // continue it.
    BackupOutcome run(std::optional<Manifest> earlier = std::nullopt) {
        // The bench goes in twice: by reference, and as the last, optional pointer, which may be
        // null as the final test shows.
        TransferContext ctx{w.channel, bench, w.monitor, device, &bench};
        BackupRequest request;
        request.drives = {QStringLiteral("S1:"), QStringLiteral("S2:"), QStringLiteral("FM0:")};
        request.folder = dir.path();
        request.earlier = std::move(earlier);
        return run_backup(ctx, request);
    }
    // Reads the manifest back from disk, so the tests judge what was written and not what the run
    // reported. An unreadable one fails the test but still returns an empty manifest, because
    // ASSERT cannot be used in a function that returns a value.
    Manifest record() const {
        ManifestProblem why;
        const std::optional<Manifest> manifest =
            read_manifest(BackupLayout(dir.path()).manifest(), &why);
        EXPECT_TRUE(manifest) << manifest_problem_text(why).toStdString();
        return manifest.value_or(Manifest{});
    }
    // The marker keeps a file that could not be opened apart from one that was saved empty.
    QByteArray saved(const QString& relative) const {
        QFile f(dir.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    VirtualWorld w;
    RecordingWindow bench;
    // Takes a pointer into w, so it has to stay declared after it: members are built in this order
    // and destroyed in reverse.
    WatchedDevice device{&w.monitor};
};

TEST(BackupWithFakeDevice, AFileTheDeviceDoesNotSendFailsAloneWithItsCause) {
    for (const FailureCause cause : {FailureCause::kRefused, FailureCause::kNotFound}) {
        SCOPED_TRACE(static_cast<int>(cause));
        // A fresh fixture for each cause, so neither the fault nor the recorded calls of one round
        // reach the next.
        FakeBackup b;
        b.device.add_fault({FakeDevice::Op::kFetch, "S1:", "B.TXT", cause});
        const BackupOutcome outcome = b.run();

        // The two answers differ on purpose: the transfer ran to its end, yet the backup is not
        // complete because a file is missing from it.
        EXPECT_EQ(outcome.end, TransferEnd::Complete);
        EXPECT_FALSE(outcome.complete());
        EXPECT_EQ(outcome.drives_present, 2); // S2 is absent
        // Three files on S1 and one on FM0; the saved and the failed ones below add up to this.
        EXPECT_EQ(outcome.files_listed, 4);
        EXPECT_EQ(outcome.files_saved, 3);
        EXPECT_EQ(outcome.files_failed, 1);
        ASSERT_EQ(outcome.failures.size(), 1);
        EXPECT_EQ(backup_failure_line(outcome.failures[0]),
                  QStringLiteral("S1:B.TXT: ") + device_cause_text(cause));
        EXPECT_EQ(b.saved("S1/A.TXT"), "first\r\n");
        EXPECT_EQ(b.saved("S1/C.TXT"), "third\r\n");
        EXPECT_EQ(b.saved("FM0/D.DAT"), QByteArray(700, 'd'));
        // Nothing may lie under the final name, where it would look like a saved file.
        EXPECT_FALSE(QFile::exists(b.dir.filePath("S1/B.TXT")));
        // The order is part of the check: all drives are listed before the first fetch, B.TXT is
        // asked for once and not again, and the files after it are still fetched.
        EXPECT_EQ(b.device.calls(),
                  QStringList({"list S1:*.*", "list S2:*.*", "list FM0:*.*", "fetch S1:A.TXT",
                               "fetch S1:B.TXT", "fetch S1:C.TXT", "fetch FM0:D.DAT"}));

        ManifestProblem why;
        const std::optional<Manifest> manifest =
            read_manifest(BackupLayout(b.dir.path()).manifest(), &why);
        ASSERT_TRUE(manifest) << manifest_problem_text(why).toStdString();
        EXPECT_FALSE(manifest->complete);
        // The name check in the loop would pass on a manifest without failed rows, so the rows are
        // counted too.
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
    // The absent S2 does not keep the backup from being complete.
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.files_saved, 4);
    // The line ends count: "first\r\n" is 7 bytes, "second\r\n" 8 and "third\r\n" 7, which with
    // D.DAT makes 722.
    EXPECT_EQ(outcome.bytes_saved, 7 + 8 + 7 + 700);
    EXPECT_EQ(b.saved("S1/B.TXT"), "second\r\n");
}

// A continued run that breaks off before it has listed every drive keeps the earlier run's rows
// of the files still whole in the folder, and only those: a file changed since is not vouched for.
TEST(BackupWithFakeDevice, AContinuedRunStoppedWhileListingKeepsOnlyTheEarlierFilesStillWhole) {
    FakeBackup b;
    b.device.add_fault({FakeDevice::Op::kFetch, "S1:", "B.TXT", FailureCause::kRefused});
    ASSERT_FALSE(b.run().complete());
    const Manifest earlier = b.record();
    // Nine bytes now stand where the manifest recorded seven, so the row for A.TXT no longer
    // describes the file.
    QFile changed(b.dir.filePath("S1/A.TXT"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("changed\r\n");
    changed.close();

    // FM0 is the last drive asked for, so S1 has been listed by the time this run breaks off.
    b.device.add_fault({FakeDevice::Op::kList, "FM0:", {}, FailureCause::kTimedOut});
    const BackupOutcome outcome = b.run(earlier);
    EXPECT_FALSE(outcome.complete());
    const Manifest kept = b.record();
    EXPECT_FALSE(kept.complete);
    QStringList ok_rows;
    for (const ManifestEntry& e : kept.entries)
        if (e.state == ManifestEntry::State::Ok)
            ok_rows << e.drive + QLatin1Char('/') + QString::fromLatin1(e.device_name);
    // A.TXT was changed and B.TXT was never saved. D.DAT stays although its own drive is the one
    // that could not be listed this time.
    EXPECT_EQ(ok_rows, (QStringList{"S1/C.TXT", "FM0/D.DAT"}));
}

// The bench, when there is one, names each file as it is fetched; the command line's backup runs
// without one.
TEST(BackupWithFakeDevice, TheBenchNamesEachFileAsItArrivesAndABackupNeedsNoBench) {
    FakeBackup b;
    QStringList named;
    // The name is read as the fetch begins, so the bench must be given it beforehand; setting it
    // afterwards would shift the list by one.
    b.device.on_fetch = [&] { named << b.bench.response; };
    EXPECT_TRUE(b.run().complete());
    EXPECT_EQ(named, (QStringList{"A.TXT", "B.TXT", "C.TXT", "D.DAT"}));

    FakeBackup unbenched;
    // Built by hand because run() passes the bench as the last argument; here that pointer is
    // null.
    TransferContext ctx{unbenched.w.channel, unbenched.bench, unbenched.w.monitor, unbenched.device,
                        nullptr};
    BackupRequest request;
    request.drives = {QStringLiteral("S1:"), QStringLiteral("FM0:")};
    request.folder = unbenched.dir.path();
    EXPECT_TRUE(run_backup(ctx, request).complete());
    EXPECT_EQ(unbenched.saved("FM0/D.DAT"), QByteArray(700, 'd'));
}

} // namespace
} // namespace korinte::testing
