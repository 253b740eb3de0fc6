// An arriving file's data is put on the disk by the system's sync, and a sync the system refuses
// is a failure with the system's cause, not a success that leaves the data in memory.
#include "files/disk_sync.h"
#include "tests/support/child_process.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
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

// A sync that succeeds answers at once, in a process that started with its standard input closed
// (the file then gets descriptor 0) as in one whose errno an earlier interrupted call left at
// EINTR. Each runs in a child with an alarm, so a sync that never returns fails the case.
TEST(DiskSyncTest, ASyncThatSucceedsAnswersTrueWhateverTheProcessLeftBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        std::function<bool()> setup;
        int expected_handle; // -1: any
        int leftover_errno;
    } cases[] = {
        {"standard input closed", [] { return ::close(0) == 0; }, 0, 0},
        {"errno left at EINTR", [] { return true; }, -1, EINTR},
    };
    constexpr int kNotOpened = 2;
    constexpr int kOtherHandle = 3;
    constexpr int kSyncFailed = 4;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what).replace(' ', '_'));
        const int outcome = testing::run_in_child(c.setup, [&] {
            ::alarm(20);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return kNotOpened;
            if (c.expected_handle >= 0 && file.handle() != c.expected_handle)
                return kOtherHandle;
            file.write(QByteArray(100, 'x'));
            errno = c.leftover_errno;
            return sync_to_disk(file) ? 0 : kSyncFailed;
        });
        EXPECT_EQ(outcome, 0) << c.what << " (-1: the sync never returned)";
        EXPECT_EQ(QFileInfo(path).size(), 100) << c.what;
    }
}

} // namespace
} // namespace korinte
