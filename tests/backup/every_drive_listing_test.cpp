// The bench's "every drive" listing: each drive of the drive box listed in turn, against a
// device that answers from a table. The details hold every drive's files; the file list and the
// response file keep the last drive that answered, as a single listing leaves them.

#include "backup/backup_macros.h"
#include "settings/paths.h"
#include "tests/backup/backup_world.h"
#include "tests/support/fake_device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// A device whose listing of a drive arrives, after which the response file cannot be written
// again (a folder has taken its name).
class ResponseFileTakenDevice : public FakeDevice {
public:
    DeviceResult<QList<ListedFile>> list(const QByteArray& drive, const QByteArray& pattern,
                                         const QString& response_path) override {
        DeviceResult<QList<ListedFile>> listed = FakeDevice::list(drive, pattern, response_path);
        if (drive == take_response_file_after) {
            QFile::remove(response_path);
            QDir().mkpath(response_path);
        }
        return listed;
    }
    QByteArray take_response_file_after;
};

class EveryDriveListing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        paths =
            make_paths(work.filePath(QStringLiteral("win")), work.filePath(QStringLiteral("app")));
        QDir().mkpath(paths.app_dir);
        device.add_file({"S1:", "A.TXT", "first\r\n"});
        device.add_file({"S1:", "B.TXT", "second\r\n"});
        device.add_file({"FM0:", "D.DAT", QByteArray(700, 'd')});
        bench.entries = {{QStringLiteral("earlier line"), {}}};
    }
    void list() {
        BackupMacros macros(w.channel, device, bench, w.monitor, w.dialogs, view, paths);
        macros.list_every_drive();
    }
    static QString line_of(const char* drive, const char* name, qsizetype size) {
        return QString::fromLatin1(FakeDevice::listing_line({drive, name, QByteArray(size, 'x')}));
    }
    QByteArray response_file() const {
        QFile file(paths.response_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entry_texts() const {
        QStringList texts;
        for (const FileListEntry& entry : bench.entries)
            texts << entry.text;
        return texts;
    }

    QTemporaryDir work;
    Paths paths;
    VirtualWorld w;
    RecordingWindow bench;
    RecordingBackupView view; // drives S1:, S2: (which the device lacks), FM0:
    ResponseFileTakenDevice device;
};

TEST_F(EveryDriveListing, DetailsHoldEveryDriveAndTheListKeepsTheLastThatAnswered) {
    list();
    EXPECT_EQ(device.calls(), (QStringList{"list S1:*.*", "list S2:*.*", "list FM0:*.*"}));
    EXPECT_EQ(view.details,
              (QStringList{"S1: " + line_of("S1:", "A.TXT", 7), "S1: " + line_of("S1:", "B.TXT", 8),
                           "FM0: " + line_of("FM0:", "D.DAT", 700)}));
    EXPECT_EQ(entry_texts(), QStringList{line_of("FM0:", "D.DAT", 700)});
    EXPECT_EQ(response_file(), line_of("FM0:", "D.DAT", 700).toLatin1() + "\r\n");
    EXPECT_EQ(bench.response, QStringLiteral("取得完了"));
    EXPECT_TRUE(w.dialogs.shown.isEmpty());
}

TEST_F(EveryDriveListing, ADeviceWithNoFileAnywhereShowsNotFound) {
    ResponseFileTakenDevice empty;
    BackupMacros macros(w.channel, empty, bench, w.monitor, w.dialogs, view, paths);
    macros.list_every_drive();
    EXPECT_EQ(empty.calls().size(), 3);
    EXPECT_EQ(entry_texts(), QStringList{QStringLiteral("Not Found")});
    EXPECT_EQ(bench.response, QStringLiteral("Not Found"));
    EXPECT_TRUE(view.details.isEmpty());
}

TEST_F(EveryDriveListing, AListingThatBreaksOffStopsThereAndLeavesWhatItShowed) {
    for (const FailureCause cause : {FailureCause::kTimedOut, FailureCause::kRefused}) {
        SCOPED_TRACE(static_cast<int>(cause));
        ResponseFileTakenDevice breaking;
        breaking.add_file({"S1:", "A.TXT", "first\r\n"});
        breaking.add_file({"FM0:", "D.DAT", "d"});
        breaking.add_fault({FakeDevice::Op::kList, "S1:", {}, cause});
        view.details = {QStringLiteral("earlier details")};
        BackupMacros macros(w.channel, breaking, bench, w.monitor, w.dialogs, view, paths);
        macros.list_every_drive();
        // No further drive is asked for, and nothing the run found replaces what was shown.
        EXPECT_EQ(breaking.calls(), QStringList{"list S1:*.*"});
        EXPECT_EQ(view.details, QStringList{QStringLiteral("earlier details")});
        EXPECT_EQ(entry_texts(), QStringList{QStringLiteral("earlier line")});
        EXPECT_NE(bench.response, QStringLiteral("取得完了"));
    }
}

TEST_F(EveryDriveListing, AResponseFileThatCannotBeWrittenIsSaidAndTheListStillShows) {
    device.take_response_file_after = "FM0:";
    list();
    ASSERT_EQ(w.dialogs.shown.size(), 1);
    EXPECT_EQ(w.dialogs.shown[0].kind, QStringLiteral("message"));
    EXPECT_FALSE(w.dialogs.shown[0].text.isEmpty());
    EXPECT_EQ(entry_texts(), QStringList{line_of("FM0:", "D.DAT", 700)});
    EXPECT_EQ(bench.response, QStringLiteral("取得完了"));
}

} // namespace
} // namespace korinte::testing
