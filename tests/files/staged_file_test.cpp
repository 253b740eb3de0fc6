/*
 * Drives StagedFile through its life on real files: prepare() makes room for the data, the test
 * writes to path() itself, then put_in_place() gives the file its final name or give_up() reports
 * what became of the bytes. Two ways of staging are covered: by default in a private hidden
 * folder, and with kPartFile directly under NAME.part. The later tests plant folders and lock
 * files to see which leftovers prepare() clears away and which it must leave. The checks read the
 * disk and not only the return values, so a wrong report and a wrong file both show.
 */
#include "files/staged_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace korinte {
namespace {

// Each test gets a fresh temporary folder, removed with the fixture. A StagedFile local to a test
// body is destroyed before that, while the folder still exists.
class StagedFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A file that cannot be opened reads as "(missing)", which keeps an absent file apart from an
    // empty one. A folder under the name reads the same way.
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // An ASSERT here leaves only this helper: the failure is recorded, but the calling test runs
    // on. An existing file is truncated first, and a link would be written through to its target.
    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList entries() const {
        // Hidden is needed because the private folders begin with a dot; without it the checks for
        // leftovers would pass whatever was there.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

TEST_F(StagedFileTest, NothingAppearsUnderTheNameBeforeItIsPutInPlace) {
    StagedFile staged(path("NEW.TXT"));
    ASSERT_TRUE(staged.prepare());
    EXPECT_FALSE(QFileInfo::exists(staged.path()));
    // The staged file must lie in a folder other than the target's own, so that nobody listing the
    // target's folder sees a half-written file.
    EXPECT_NE(QFileInfo(staged.path()).absolutePath(), dir.path());
    write(staged.path(), "whole");
    EXPECT_FALSE(QFileInfo::exists(path("NEW.TXT")));
    // A time long past, which a file written just now cannot have by chance: the match below holds
    // only if put_in_place() set it.
    const QDateTime listed(QDate(1999, 12, 31), QTime(23, 59));
    ASSERT_TRUE(staged.put_in_place(listed)) << staged.error_string().toStdString();
    EXPECT_EQ(read(path("NEW.TXT")), "whole");
    EXPECT_EQ(QFileInfo(path("NEW.TXT")).lastModified(), listed);
}

TEST_F(StagedFileTest, AnEarlierFilesPermissionsCarryOver) {
    write(path("MEMO.TXT"), "earlier");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path("MEMO.TXT"), mode));
    StagedFile staged(path("MEMO.TXT"));
    ASSERT_TRUE(staged.prepare());
    write(staged.path(), "new");
    // The staged file is narrowed to its owner first, so the group and other read bits found at
    // the end can only come from the earlier file, not from the umask.
    ASSERT_TRUE(
        QFile::setPermissions(staged.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(staged.put_in_place());
    EXPECT_EQ(read(path("MEMO.TXT")), "new");
    // The mask drops Qt's "user" bits (0x0700), which describe the current user and are reported
    // on top of the owner's. Here mode is 0x6044, while permissions() gives 0x6644 to the owner;
    // both are 0x6044 once masked.
    EXPECT_EQ(QFileInfo(path("MEMO.TXT")).permissions() & 0x7077, mode & 0x7077);
}

TEST_F(StagedFileTest, WhatArrivedIsKeptAsPartOnlyWhenNothingBetterIsThere) {
    struct Case {
        const char* name;
        bool earlier;
        bool part_exists;
        QByteArray arrived;
        StagedFile::Leftover leftover;
    } const cases[] = {
        {"KEPT.DAT", false, false, "prefix", StagedFile::Leftover::kKeptAsPart},
        {"EARLIER.DAT", true, false, "prefix", StagedFile::Leftover::kRemoved},
        {"TAKEN.DAT", false, true, "prefix", StagedFile::Leftover::kRemoved},
        {"EMPTY.DAT", false, false, "", StagedFile::Leftover::kNothing},
    };
    for (const Case& c : cases) {
        const QString target = path(QString::fromLatin1(c.name));
        if (c.earlier) {
            write(target, "earlier");
        }
        if (c.part_exists) {
            write(target + ".part", "someone's");
        }
        {
            // The inner block ends the object before the disk is checked: a kept part has to
            // outlive it, and the private folder must not.
            StagedFile staged(target);
            ASSERT_TRUE(staged.prepare());
            write(staged.path(), c.arrived);
            const StagedFile::GiveUp what = staged.give_up();
            EXPECT_EQ(what.leftover, c.leftover) << c.name;
            // The count is what arrived, not what was kept: "prefix" gives 6 even where the
            // leftover is kRemoved.
            EXPECT_EQ(what.bytes, c.arrived.size()) << c.name;
        }
        EXPECT_EQ(read(target), c.earlier ? QByteArray("earlier") : QByteArray("(missing)"))
            << c.name;
        const QByteArray part = read(target + ".part");
        // KEPT expects "prefix", TAKEN the untouched "someone's", and EARLIER and EMPTY no part at
        // all. An empty part file would read as "" and fail.
        const QByteArray expected_part = c.leftover == StagedFile::Leftover::kKeptAsPart ? c.arrived
                                         : c.part_exists ? QByteArray("someone's")
                                                         : QByteArray("(missing)");
        EXPECT_EQ(part, expected_part) << c.name;
    }
    for (const QString& entry : entries())
        EXPECT_FALSE(entry.startsWith('.'))
            << "private folder left behind: " << entry.toStdString();
}

// A link under the name is an earlier file too, whether or not what it points at is there: what
// arrived before a failure is not kept beside it, and the link stays as it was.
TEST_F(StagedFileTest, ALinkUnderTheNameCountsAsAnEarlierFile) {
    write(path("elsewhere.txt"), "not ours");
    for (const QString& points_at : {path("elsewhere.txt"), path("gone.txt")}) {
        SCOPED_TRACE(points_at.toStdString());
        const QString target = path("LINKED.DAT");
        // QFile::link() does not overwrite, so the link from the first round has to go before the
        // second. Removing a link leaves its target alone.
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(points_at, target));
        {
            StagedFile staged(target);
            ASSERT_TRUE(staged.prepare());
            write(staged.path(), "prefix");
            const StagedFile::GiveUp what = staged.give_up();
            EXPECT_EQ(what.leftover, StagedFile::Leftover::kRemoved);
            EXPECT_EQ(what.bytes, 6);
        }
        EXPECT_EQ(QFileInfo(target).symLinkTarget(), points_at);
        // exists() follows a link and is false for a dangling one, so isSymLink() is asked as
        // well.
        EXPECT_FALSE(QFileInfo(target + ".part").exists() ||
                     QFileInfo(target + ".part").isSymLink());
    }
    EXPECT_EQ(read(path("elsewhere.txt")), QByteArray("not ours"));
}

// The private folder a killed program left: its lock names a process that has ended.
QString left_by_a_killed_program(const QString& folder) {
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    if (!ended.waitForStarted(5000))
        return {};
    // The id is taken while QProcess still has it; once the process has finished, processId()
    // gives 0.
    const QString pid = QString::number(ended.processId());
    // Waiting for the end also reaps the process, so its id no longer stands for a running one
    // when the lock is read.
    if (!ended.waitForFinished(5000))
        return {};
    if (!QDir().mkpath(folder))
        return {};
    QFile lock(folder + "/.owner.lock");
    if (!lock.open(QIODevice::WriteOnly))
        return {};
    // Three lines: process id, program name, host name. A process id means something only on the
    // machine that gave it, so the host named is this one. An empty return means the setup failed,
    // and callers assert on it.
    lock.write((pid + "\ntrue\n" + QSysInfo::machineHostName() + "\n").toUtf8());
    return folder;
}

// The part an earlier failure kept goes once the whole file is in place: a file, or a link
// (only the link; what it points at stays). A folder of that name is no part, and stays.
TEST_F(StagedFileTest, APartAnEarlierFailureLeftGoesWhenTheWholeFileIsInPlace) {
    const QString outside = path("elsewhere.txt");
    write(outside, "not ours");
    const struct {
        const char* what;
        std::function<void(const QString&)> make; // makes NAME.part
        bool removed;
    } cases[] = {
        {"nothing there", [](const QString&) {}, false},
        {"a file", [this](const QString& part) { write(part, "half"); }, true},
        {"a link", [&](const QString& part) { ASSERT_TRUE(QFile::link(outside, part)); }, true},
        {"a folder", [](const QString& part) { ASSERT_TRUE(QDir().mkpath(part)); }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(QStringLiteral("FILE%1.TXT").arg(n++));
        StagedFile staged(target);
        // The part is made before prepare(), as an earlier run would have left it.
        c.make(staged.part_path());
        const bool was_there =
            QFileInfo(staged.part_path()).exists() || QFileInfo(staged.part_path()).isSymLink();
        ASSERT_TRUE(staged.prepare());
        write(staged.path(), "whole");
        ASSERT_TRUE(staged.put_in_place()) << staged.error_string().toStdString();
        EXPECT_EQ(read(target), QByteArray("whole"));
        EXPECT_EQ(staged.removed_part(), c.removed);
        // A fresh QFileInfo is built because one object may cache its answer. Only the folder case
        // expects something here: it was there and is not removed (true && !false). For the file
        // and the link it is true && !true.
        EXPECT_EQ(QFileInfo(staged.part_path()).exists() ||
                      QFileInfo(staged.part_path()).isSymLink(),
                  was_there && !c.removed);
    }
    EXPECT_EQ(read(outside), QByteArray("not ours"));
}

// Staged as its own part file, in a folder only the program writes in: the data arrives under
// NAME.part (an earlier part goes first, a link only as a link), takes the name when whole, and
// after a failure stays there when anything arrived, whatever else lies in the folder.
TEST_F(StagedFileTest, AsItsPartFileWhatArrivedStaysUnderThePartName) {
    const QString outside = path("elsewhere.txt");
    write(outside, "not ours");
    const struct {
        const char* what;
        std::function<void(const QString&)> before; // makes NAME and NAME.part as they were
        QByteArray arrived;
        bool whole;
        StagedFile::Leftover leftover;
        QByteArray target_after; // "(missing)" when there is none
    } cases[] = {
        {"a new file, whole", [](const QString&) {}, "whole", true, StagedFile::Leftover::kNothing,
         "whole"},
        {"over an earlier file and its part, whole",
         [this](const QString& t) {
             write(t, "earlier");
             write(t + ".part", "old half");
         },
         "whole", true, StagedFile::Leftover::kNothing, "whole"},
        {"cut short", [](const QString&) {}, "ha", false, StagedFile::Leftover::kKeptAsPart,
         "(missing)"},
        {"cut short beside an earlier file", [this](const QString& t) { write(t, "earlier"); },
         "ha", false, StagedFile::Leftover::kKeptAsPart, "earlier"},
        {"cut short over a link as the part",
         [&](const QString& t) { ASSERT_TRUE(QFile::link(outside, t + ".part")); }, "ha", false,
         StagedFile::Leftover::kKeptAsPart, "(missing)"},
        {"nothing arrived", [this](const QString& t) { write(t + ".part", "old half"); }, "", false,
         StagedFile::Leftover::kNothing, "(missing)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(QStringLiteral("PART%1.DAT").arg(n++));
        c.before(target);
        StagedFile staged(target, StagedFile::Staging::kPartFile);
        ASSERT_TRUE(staged.prepare());
        EXPECT_EQ(staged.path(), target + ".part");
        // prepare() has already cleared an old part or link. Otherwise the write below would go
        // through the link into the outside file.
        EXPECT_FALSE(QFileInfo(staged.path()).exists() || QFileInfo(staged.path()).isSymLink());
        write(staged.path(), c.arrived);
        if (c.whole) {
            ASSERT_TRUE(staged.put_in_place()) << staged.error_string().toStdString();
            EXPECT_FALSE(QFileInfo::exists(staged.part_path()));
        } else {
            const StagedFile::GiveUp what = staged.give_up();
            // Unlike staging in a private folder, an earlier file under the name does not stop the
            // part from being kept: "ha" stays as 2 bytes beside "earlier".
            EXPECT_EQ(what.leftover, c.leftover);
            EXPECT_EQ(what.bytes, c.arrived.size());
            // In the "nothing arrived" case the old part went in prepare() and the empty file
            // written since goes in give_up(), so nothing is left under the part name.
            EXPECT_EQ(read(staged.part_path()), c.leftover == StagedFile::Leftover::kKeptAsPart
                                                    ? c.arrived
                                                    : QByteArray("(missing)"));
        }
        EXPECT_EQ(read(target), c.target_after);
    }
    EXPECT_EQ(read(outside), QByteArray("not ours"));
    for (const QString& entry : entries())
        EXPECT_FALSE(entry.startsWith('.')) << "a private folder: " << entry.toStdString();
}

// A folder where the part file goes is not the run's to remove: it stays, and giving up leaves
// it as it is and names nothing as kept.
TEST_F(StagedFileTest, AsItsPartFileAFolderInThePartsPlaceStays) {
    const QString target = path("EMPTY.DAT");
    ASSERT_TRUE(QDir().mkpath(target + ".part"));
    StagedFile staged(target, StagedFile::Staging::kPartFile);
    // prepare() succeeds even with the folder in the way; the trouble shows only when the file is
    // opened for writing.
    ASSERT_TRUE(staged.prepare());
    QFile file(staged.path());
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    const StagedFile::GiveUp what = staged.give_up();
    EXPECT_EQ(what.leftover, StagedFile::Leftover::kNothing);
    EXPECT_TRUE(QFileInfo(target + ".part").isDir());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(StagedFileTest, OnlyFoldersOfTheSameTargetWhoseOwnerEndedAreRemoved) {
    write(path("B.DAT"), "earlier");
    // Stays alive to the end of the test, so its folder belongs to this running process while the
    // second object prepares for the same target.
    StagedFile running(path("B.DAT"));
    ASSERT_TRUE(running.prepare());
    write(running.path(), "being written");
    const QString abandoned = left_by_a_killed_program(path(".B.DAT.abcdef"));
    ASSERT_FALSE(abandoned.isEmpty());
    // With a file inside, the abandoned folder goes only if its contents are removed too.
    write(abandoned + "/B.DAT", "half");
    const QString other_target = left_by_a_killed_program(path(".C.DAT.abcdef"));
    ASSERT_FALSE(other_target.isEmpty());
    // The suffix has six characters like "abcdef", so the name fits, but without a lock nothing
    // proves that the owner has ended.
    ASSERT_TRUE(QDir().mkpath(path(".B.DAT.nolock")));
    // The owner has ended here, but the suffix has eleven characters instead of six, so the folder
    // does not count as one of the target's.
    ASSERT_FALSE(left_by_a_killed_program(path(".B.DAT.toolongname")).isEmpty());

    StagedFile next(path("B.DAT"));
    ASSERT_TRUE(next.prepare()) << next.error_string().toStdString();
    EXPECT_FALSE(QFileInfo::exists(abandoned)) << "the killed program's folder stays";
    EXPECT_EQ(read(running.path()), "being written") << "a running program's folder went";
    EXPECT_TRUE(QFileInfo::exists(other_target));
    EXPECT_TRUE(QFileInfo::exists(path(".B.DAT.nolock")));
    EXPECT_TRUE(QFileInfo::exists(path(".B.DAT.toolongname")));
    EXPECT_EQ(read(path("B.DAT")), "earlier");
}

// At 300 bit/s one file takes minutes: its owner's lock grows old while the owner runs, and a
// lock's age alone never makes another program take the folder away. Where the file system
// keeps no file locks (some network mounts), only what the lock file says tells a live owner: the
// lock here is its owner's text in a file no one holds, three hours old.
TEST_F(StagedFileTest, ARunningOwnersLockIsNeverStaleHoweverOldItIs) {
    StagedFile running(path("SLOW.DAT"));
    ASSERT_TRUE(running.prepare());
    write(running.path(), "three hours in");
    const QString lock_path = QFileInfo(running.path()).absolutePath() + "/.owner.lock";
    const QByteArray says = read(lock_path);
    ASSERT_FALSE(says.isEmpty());
    write(lock_path + ".unheld", says);
    // The rename puts a new file under the lock's name, so a lock held on the old file no longer
    // covers it. The C call is used because QFile::rename() refuses to replace an existing file.
    ASSERT_EQ(::rename(QFile::encodeName(lock_path + ".unheld").constData(),
                       QFile::encodeName(lock_path).constData()),
              0);
    QFile lock(lock_path);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                 QFileDevice::FileModificationTime));
    lock.close();

    StagedFile next(path("SLOW.DAT"));
    ASSERT_TRUE(next.prepare()) << next.error_string().toStdString();
    EXPECT_EQ(read(running.path()), "three hours in") << "the running owner's folder went";
    // The owner can still finish normally after its lock file was exchanged and another object
    // prepared for the same name.
    ASSERT_TRUE(running.put_in_place()) << running.error_string().toStdString();
    EXPECT_EQ(read(path("SLOW.DAT")), "three hours in");
}

TEST_F(StagedFileTest, AFolderThatTakesNoNewFileFailsWithItsCause) {
    // The parent folders do not exist, and prepare() has to fail rather than leave the error to a
    // later step.
    StagedFile staged(path("no/such/folder/NEW.TXT"));
    EXPECT_FALSE(staged.prepare());
    EXPECT_FALSE(staged.error_string().isEmpty());
}

} // namespace
} // namespace korinte
