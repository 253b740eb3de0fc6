// An arriving file's data is put on the disk by the system's sync, and a sync the system refuses
// is a failure with the system's cause, not a success that leaves the data in memory.
#include "files/disk_sync.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace korinte {
namespace {

TEST(DiskSyncTest, ABufferedFileReachesTheDiskWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("DATA.BIN"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(1000, 'x')), 1000);
    errno = 0;
    EXPECT_TRUE(sync_to_disk(file));
    EXPECT_EQ(QFileInfo(file.fileName()).size(), 1000) << "the buffered bytes were not written";
}

// A pipe takes the write but cannot be synced: the system's sync is what answers.
TEST(DiskSyncTest, ASyncTheSystemRefusesIsAFailureWithItsCause) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    QFile pipe;
    ASSERT_TRUE(pipe.open(ends[1], QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    ASSERT_EQ(pipe.write("abc", 3), 3);
    errno = 0;
    EXPECT_FALSE(sync_to_disk(pipe));
    EXPECT_EQ(errno, EINVAL);
    char taken[3];
    EXPECT_EQ(::read(ends[0], taken, 3), 3) << "the flush before the sync did not happen";
    pipe.close();
    ::close(ends[0]);
}

TEST(DiskSyncTest, AFileThatIsNotOpenIsNeverSynced) {
    QFile closed;
    EXPECT_FALSE(sync_to_disk(closed));
}

} // namespace
} // namespace korinte
