// The cache of device files: a copy takes its key's name only when whole.
#include "mount/file_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::mount {
namespace {

// Checks that FileCache serves a copy only once it stands whole under its key. The tests play the
// part of the fetch: they write bytes to the key's part path, commit them and ask has whether the
// copy may be served. The cache has to be prepared first, which SetUp does, and preparing also
// clears what an interrupted run left behind.
bool write_file(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class FileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        QString why;
        ASSERT_TRUE(cache.prepare(why)) << why.toStdString();
    }
    QTemporaryDir temp;
    FileCache cache{temp.filePath(QStringLiteral("cache"))};
    // The size, 5, is that of "hello"; a test that wants a bad copy writes fewer bytes.
    const CacheKey memo{"S1:", "MEMO.TXT", 5, QStringLiteral("24-01-02 03:04")};
};

TEST_F(FileCacheTest, ACopyIsServedOnlyOnceWholeUnderItsKey) {
    ASSERT_TRUE(write_file(cache.part_path(memo), "hello"));
    EXPECT_FALSE(cache.has(memo));
    QString why;
    EXPECT_TRUE(cache.commit(memo, why)) << why.toStdString();
    EXPECT_TRUE(cache.has(memo));
    EXPECT_FALSE(QFileInfo::exists(cache.part_path(memo)));
}

TEST_F(FileCacheTest, ACopyCutShortIsRemovedAndNeverTakesTheKey) {
    // Three of the five bytes the key promises, so commit must refuse and also delete the part.
    ASSERT_TRUE(write_file(cache.part_path(memo), "hel"));
    QString why;
    EXPECT_FALSE(cache.commit(memo, why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(cache.has(memo));
    EXPECT_FALSE(QFileInfo::exists(cache.whole_path(memo)));
    EXPECT_FALSE(QFileInfo::exists(cache.part_path(memo)));
}

TEST_F(FileCacheTest, AnotherSizeOrDateOrNameIsAnotherKey) {
    CacheKey other_size = memo;
    other_size.size = 6;
    CacheKey other_date = memo;
    other_date.date = QStringLiteral("24-01-02 03:05");
    CacheKey other_drive = memo;
    other_drive.drive = "S2:";
    CacheKey other_name = memo;
    other_name.name = "MEMO.TX";
    for (const CacheKey& key : {other_size, other_date, other_drive, other_name})
        EXPECT_NE(cache.whole_path(key), cache.whole_path(memo));
}

TEST_F(FileCacheTest, PreparingRemovesWhatAnEarlierRunLeftHalfDone) {
    ASSERT_TRUE(write_file(cache.part_path(memo), "he"));
    const QString sending = cache.new_send_folder();
    ASSERT_FALSE(sending.isEmpty());
    ASSERT_TRUE(write_file(sending + QStringLiteral("/NEW.TXT"), "x"));
    CacheKey whole = memo;
    whole.name = "WHOLE.TXT";
    // Put straight under the whole name, with the key's 5 bytes, to show that preparing spares
    // finished copies.
    ASSERT_TRUE(write_file(cache.whole_path(whole), "hello"));

    // A second cache on the same folder plays the next run of the program.
    FileCache again(cache.folder());
    QString why;
    ASSERT_TRUE(again.prepare(why));
    EXPECT_FALSE(QFileInfo::exists(cache.part_path(memo)));
    EXPECT_FALSE(QFileInfo::exists(sending));
    EXPECT_TRUE(again.has(whole));
}

} // namespace
} // namespace korinte::mount
