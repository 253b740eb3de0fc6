#include "files/file_links.h"
#include "files/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace korinte {
namespace {

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// On one file system the second name is the same file: a hard link, which the identity tells,
// and an earlier file under the name is replaced.
TEST(FileLinksTest, OnOneFileSystemTheSecondNameIsTheSameFile) {
    QTemporaryDir dir;
    const QString from = dir.filePath("FROM.DAT");
    const QString to = dir.filePath("TO.DAT");
    write(from, "contents");
    write(to, "earlier");
    QString error;
    ASSERT_TRUE(link_or_copy(from, to, &error)) << error.toStdString();
    EXPECT_EQ(read(to), QByteArray("contents"));
    const std::optional<FileIdentity> a = file_identity(from);
    const std::optional<FileIdentity> b = file_identity(to);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->links, 2);
    EXPECT_FALSE(QFileInfo::exists(to + ".part"));
}

// Across file systems no link can be made: a copy with the file's permissions, a file of its
// own, and no part file left.
TEST(FileLinksTest, AcrossFileSystemsItIsAWholeCopyWithThePermissions) {
    QTemporaryDir here;
    QTemporaryDir there(QStringLiteral("/dev/shm/korinte-links-XXXXXX"));
    if (!there.isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString from = there.filePath("FROM.DAT");
    const QString to = here.filePath("TO.DAT");
    write(from, "contents");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(from, mode));
    const std::optional<FileIdentity> a = file_identity(from);
    const std::optional<FileIdentity> probe = file_identity(here.path());
    ASSERT_TRUE(a && probe);
    if (a->device == probe->device)
        GTEST_SKIP() << "/dev/shm and the temporary folder are one file system";
    QString error;
    ASSERT_TRUE(link_or_copy(from, to, &error)) << error.toStdString();
    EXPECT_EQ(read(to), QByteArray("contents"));
    EXPECT_FALSE(*file_identity(to) == *a);
    EXPECT_EQ(file_identity(from)->links, 1);
    EXPECT_EQ(QFileInfo(to).permissions() & 0x7077, mode & 0x7077);
    EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"TO.DAT"});
}

TEST(FileLinksTest, NothingToLinkLeavesNothingUnderTheNameAndSaysWhy) {
    QTemporaryDir dir;
    const QString to = dir.filePath("TO.DAT");
    write(to, "earlier");
    QString error;
    EXPECT_FALSE(link_or_copy(dir.filePath("ABSENT.DAT"), to, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_FALSE(QFileInfo::exists(to + ".part"));
}

// The identity is the link's own, never its target's.
TEST(FileLinksTest, ALinksIdentityIsItsOwn) {
    QTemporaryDir dir;
    write(dir.filePath("FILE.DAT"), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("FILE.DAT"), dir.filePath("LINK.DAT")));
    const std::optional<FileIdentity> file = file_identity(dir.filePath("FILE.DAT"));
    const std::optional<FileIdentity> link = file_identity(dir.filePath("LINK.DAT"));
    ASSERT_TRUE(file && link);
    EXPECT_FALSE(*file == *link);
    EXPECT_EQ(file->links, 1);
    EXPECT_FALSE(file_identity(dir.filePath("ABSENT.DAT")).has_value());
}

// One file is one device's node: the same node number on another file system (a backup drive
// beside the home folder) is another file, and the count of names is no part of which file it is.
TEST(FileLinksTest, AnIdentityIsTheDeviceAndTheNodeTogether) {
    const struct {
        FileIdentity a;
        FileIdentity b;
        bool same;
    } cases[] = {
        {{1, 5, 1}, {1, 5, 1}, true},  {{1, 5, 1}, {1, 5, 3}, true},  {{1, 5, 1}, {2, 5, 1}, false},
        {{1, 5, 1}, {1, 6, 1}, false}, {{1, 5, 1}, {2, 6, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same)
            << c.a.device << ":" << c.a.node << " vs " << c.b.device << ":" << c.b.node;
        EXPECT_EQ(c.b == c.a, c.same);
    }
}

// A replacement takes the earlier file's place (or a link's, never its target's) in one step;
// one that cannot be made moves nothing and says why.
TEST(FileLinksTest, AReplacementTakesTheNamesPlaceOrMovesNothing) {
    QTemporaryDir dir;
    const QString outside = dir.filePath("outside.txt");
    write(outside, "not ours");
    const struct {
        const char* what;
        std::function<void(const QString&)> make; // what lies at the target
        bool replaced;
    } cases[] = {
        {"nothing", [](const QString&) {}, true},
        {"a file", [](const QString& t) { write(t, "earlier"); }, true},
        {"a link", [&](const QString& t) { ASSERT_TRUE(QFile::link(outside, t)); }, true},
        {"a folder with a file in it",
         [](const QString& t) {
             ASSERT_TRUE(QDir().mkpath(t));
             write(t + "/inside", "x");
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString from = dir.filePath(QStringLiteral("new%1").arg(n));
        const QString to = dir.filePath(QStringLiteral("TARGET%1").arg(n++));
        write(from, "new");
        c.make(to);
        QString error;
        EXPECT_EQ(replace_file(from, to, &error), c.replaced);
        EXPECT_EQ(error.isEmpty(), c.replaced);
        EXPECT_EQ(QFileInfo::exists(from), !c.replaced);
        if (c.replaced) {
            EXPECT_FALSE(QFileInfo(to).isSymLink());
            EXPECT_EQ(read(to), QByteArray("new"));
        }
    }
    EXPECT_EQ(read(outside), QByteArray("not ours"));
}

} // namespace
} // namespace korinte
