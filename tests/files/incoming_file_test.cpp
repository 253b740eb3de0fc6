#include "files/incoming_file.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::file_size_limit;
using testing::run_in_child;

class IncomingFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Everything in the folder, hidden files included.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static QByteArray data(qsizetype n) { return QByteArray(n, 'd'); }

    QTemporaryDir dir;
};

TEST_F(IncomingFileTest, ANewFileIsWrittenUnderItsName) {
    IncomingFile file(path("NEW.TXT"));
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(file.replaces_earlier_file());
    ASSERT_TRUE(file.write("abc"));
    ASSERT_TRUE(file.write("def"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read("NEW.TXT"), "abcdef");
    EXPECT_EQ(entries(), QStringList{"NEW.TXT"});
}

TEST_F(IncomingFileTest, AFileThatNeverOpenedNeitherTakesDataNorCommits) {
    IncomingFile file(path("NO-SUCH-FOLDER/NEW.TXT"));
    ASSERT_FALSE(file.open());
    EXPECT_FALSE(file.error_string().isEmpty());
    EXPECT_FALSE(file.write("abc"));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(QFileInfo::exists(path("NO-SUCH-FOLDER/NEW.TXT")));
}

TEST_F(IncomingFileTest, AnEarlierFileIsReplacedOnlyByACommit) {
    write("MEMO.TXT", "earlier");
    {
        IncomingFile abandoned(path("MEMO.TXT"));
        ASSERT_TRUE(abandoned.open());
        EXPECT_TRUE(abandoned.replaces_earlier_file());
        ASSERT_TRUE(abandoned.write("half"));
        EXPECT_EQ(read("MEMO.TXT"), "earlier");
        abandoned.abandon();
    }
    EXPECT_EQ(read("MEMO.TXT"), "earlier");
    EXPECT_EQ(entries(), QStringList{"MEMO.TXT"}) << "no stand-in left behind";

    IncomingFile file(path("MEMO.TXT"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("whole"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read("MEMO.TXT"), "whole");
    EXPECT_EQ(entries(), QStringList{"MEMO.TXT"});
}

// The data is on the disk before the earlier file goes: the sync sees the whole stand-in while
// the earlier file is still in place.
TEST_F(IncomingFileTest, TheNewDataIsSyncedBeforeItReplacesTheEarlierFile) {
    write("MEMO.TXT", "earlier");
    int syncs = 0;
    QByteArray target_at_sync;
    qint64 synced_size = -1;
    IncomingFile file(path("MEMO.TXT"), [&](QFileDevice& device) {
        ++syncs;
        const bool ok = sync_to_disk(device);
        target_at_sync = read("MEMO.TXT");
        synced_size = QFileInfo(device.fileName()).size();
        return ok;
    });
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(data(100)));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(target_at_sync, "earlier");
    EXPECT_EQ(synced_size, 100);
    EXPECT_EQ(read("MEMO.TXT"), data(100));
}

TEST_F(IncomingFileTest, AFailedSyncNeverReplacesTheEarlierFileNorCountsAsSuccess) {
    const auto failing_sync = [](QFileDevice&) {
        errno = EIO;
        return false;
    };
    write("MEMO.TXT", "earlier");
    IncomingFile replacing(path("MEMO.TXT"), failing_sync);
    ASSERT_TRUE(replacing.open());
    ASSERT_TRUE(replacing.write("new"));
    EXPECT_FALSE(replacing.commit());
    EXPECT_FALSE(replacing.error_string().isEmpty());
    EXPECT_EQ(read("MEMO.TXT"), "earlier");
    EXPECT_EQ(entries(), QStringList{"MEMO.TXT"});

    IncomingFile fresh(path("NEW.TXT"), failing_sync);
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.write("new"));
    EXPECT_FALSE(fresh.commit());
    EXPECT_FALSE(fresh.error_string().isEmpty());
}

// A full disk, as a file size limit in a child process: a large write fails at once, a small one
// sits in the buffer and fails at the commit's flush. Either way the earlier file stays, the
// commit fails and the error names the system's reason (the disk took part of the data, so Qt
// itself names none).
TEST_F(IncomingFileTest, AWriteOrFlushThatTheDiskRefusesNeverReplacesTheEarlierFile) {
    const struct {
        const char* name;
        qsizetype bytes;
        bool earlier;
    } cases[] = {
        {"write", 200'000, true},
        {"flush", 4'000, true},
        {"write of a new file", 200'000, false},
        {"flush of a new file", 4'000, false},
    };
    constexpr int kWriteFailed = 1;
    constexpr int kCommitFailed = 2;
    constexpr int kErrorGiven = 4;
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name).replace(' ', '_') + ".DAT";
        if (c.earlier)
            write(name, "earlier");
        const int outcome = run_in_child(file_size_limit(1000), [&] {
            IncomingFile file(path(name));
            if (!file.open())
                return 100;
            int result = 0;
            if (!file.write(data(c.bytes)))
                result |= kWriteFailed;
            else if (!file.commit())
                result |= kCommitFailed;
            if (file.error_string() == QString::fromLocal8Bit(std::strerror(EFBIG)))
                result |= kErrorGiven;
            return result;
        });
        EXPECT_TRUE(outcome == (kWriteFailed | kErrorGiven) ||
                    outcome == (kCommitFailed | kErrorGiven))
            << c.name << ": " << outcome;
        if (QString::fromLatin1(c.name).startsWith("flush")) {
            EXPECT_EQ(outcome, kCommitFailed | kErrorGiven) << c.name;
        }
        if (c.earlier) {
            EXPECT_EQ(read(name), "earlier") << c.name;
        }
    }
    for (const QString& entry : entries())
        EXPECT_FALSE(entry.startsWith('.')) << "stand-in left behind: " << entry.toStdString();
}

// A file that replaces an earlier one keeps its permissions: a file others may read stays so.
TEST_F(IncomingFileTest, AReplacedFileKeepsTheEarlierFilesPermissions) {
    const struct {
        const char* name;
        QFileDevice::Permissions mode;
    } cases[] = {
        {"SHARED.TXT", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther},
        {"RUN.BAS", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup},
        {"PRIVATE.TXT", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        write(name, "earlier");
        ASSERT_TRUE(QFile::setPermissions(path(name), c.mode));
        IncomingFile file(path(name));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.replaces_earlier_file());
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(read(name), "new");
        EXPECT_EQ(QFileInfo(path(name)).permissions() & 0x7077, c.mode & 0x7077) << c.name;
    }
}

// The sync is the one given, and it runs before the rename: a failing sync leaves the earlier
// file and no stand-in, a passing one sees the earlier file still in place.
TEST_F(IncomingFileTest, TheGivenSyncRunsBeforeTheRename) {
    write("MEMO.TXT", "earlier");
    QStringList order;
    IncomingFile file(path("MEMO.TXT"), [&](QFileDevice& device) {
        order << (read("MEMO.TXT") == "earlier" ? QStringLiteral("sync before rename")
                                                : QStringLiteral("sync after rename"));
        return sync_to_disk(device);
    });
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("whole"));
    ASSERT_TRUE(file.commit());
    order << QStringLiteral("renamed");
    EXPECT_EQ(order, (QStringList{"sync before rename", "renamed"}));
    EXPECT_EQ(read("MEMO.TXT"), "whole");
}

// A disk that fills in the middle of a write takes part of it, and Qt reports no error of its
// own: the cause is the system's (here the size limit's "File too large"), never "Unknown error".
TEST_F(IncomingFileTest, AWriteTheDiskTakesOnlyPartOfSaysTheSystemsCause) {
    const QString expected = QString::fromLocal8Bit(std::strerror(EFBIG));
    const int outcome = run_in_child(file_size_limit(1000), [&] {
        IncomingFile file(path("FULL.DAT"));
        if (!file.open())
            return 100;
        if (file.write(data(200'000)))
            return 101;
        if (file.error_string().contains(QStringLiteral("Unknown error")))
            return 102;
        return file.error_string() == expected ? 0 : 103;
    });
    EXPECT_EQ(outcome, 0);
}

// A failed sync is reported with the system's cause when the sync left one in errno, and in
// plain words when it left none (never as "Success").
TEST_F(IncomingFileTest, AFailedSyncSaysTheSystemsCauseOrThatTheDataIsNotOnTheDisk) {
    const struct {
        int cause;
        QString error;
    } cases[] = {
        {EIO, QString::fromLocal8Bit(std::strerror(EIO))},
        {EPERM, QString::fromLocal8Bit(std::strerror(EPERM))},
        {0, QStringLiteral("the data could not be put on the disk")},
    };
    for (const auto& c : cases) {
        const int cause = c.cause;
        IncomingFile file(path(QStringLiteral("SYNC%1.DAT").arg(cause)), [cause](QFileDevice&) {
            errno = cause;
            return false;
        });
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error_string().toStdString(), c.error.toStdString()) << cause;
    }
}

// A link is replaced, never followed: the new file is a file of its own, and neither the
// contents nor the permissions of what the link pointed at reach it or change.
TEST_F(IncomingFileTest, ALinkIsReplacedByAFileOfItsOwn) {
    write("elsewhere.txt", "not ours");
    const auto read_only = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                           QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path("elsewhere.txt"), read_only));
    ASSERT_TRUE(QFile::link(path("elsewhere.txt"), path("MEMO.TXT")));
    IncomingFile file(path("MEMO.TXT"));
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.replaces_earlier_file());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit()) << file.error_string().toStdString();
    EXPECT_FALSE(QFileInfo(path("MEMO.TXT")).isSymLink());
    EXPECT_EQ(read("MEMO.TXT"), "new");
    EXPECT_EQ(read("elsewhere.txt"), "not ours");
    EXPECT_EQ(QFileInfo(path("elsewhere.txt")).permissions() & 0x7077, read_only & 0x7077);
    const auto mode = QFileInfo(path("MEMO.TXT")).permissions();
    EXPECT_TRUE(mode & QFileDevice::WriteOwner) << "the link's target's permissions were taken";
    EXPECT_FALSE(mode & QFileDevice::ExeOwner) << "the link's target's permissions were taken";
}

// A transfer that ends without a commit (cancelled, failed or cut short) leaves the earlier file as
// it was and no stand-in beside it, once the file is gone; a new file keeps what arrived.
TEST_F(IncomingFileTest, AFileLeftWithoutACommitLeavesNoStandIn) {
    write("MEMO.TXT", "earlier");
    {
        IncomingFile replacing(path("MEMO.TXT"));
        ASSERT_TRUE(replacing.open());
        ASSERT_TRUE(replacing.write("half"));
        IncomingFile fresh(path("NEW.TXT"));
        ASSERT_TRUE(fresh.open());
        ASSERT_TRUE(fresh.write("half"));
    }
    EXPECT_EQ(read("MEMO.TXT"), "earlier");
    EXPECT_EQ(read("NEW.TXT"), "half");
    EXPECT_EQ(entries(), (QStringList{"MEMO.TXT", "NEW.TXT"}));
}

// A commit whose rename fails (a folder has taken the name meanwhile) fails with the system's
// cause, and the stand-in goes: nothing is left beside the folder, and the folder stays as it was.
TEST_F(IncomingFileTest, ACommitWhoseRenameFailsLeavesNoStandIn) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("TAKEN.TXT/inside"));
    IncomingFile file(path("TAKEN.TXT"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error_string(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_TRUE(QFileInfo(path("TAKEN.TXT/inside")).isDir());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"TAKEN.TXT"});
}

} // namespace
} // namespace korinte
