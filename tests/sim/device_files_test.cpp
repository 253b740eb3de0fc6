/*
 * Checks the file side of the virtual device without any serial line: names and patterns are
 * decoded from code page 932 bytes, drive folders are loaded into memory, listing lines are
 * formatted and fault specifications are parsed. The folder tests build a fresh temporary tree
 * each time, load it into a DeviceFiles and then compare the copy in memory with what is on disk.
 * Whether a change reaches the disk depends on the flag given to load. Refusals are tested as
 * closely as successes, mostly along with the reason or warning they must give.
 */
#include "link/cp932.h"
#include "sim/core/device_config.h"
#include "sim/core/device_files.h"
#include "sim/core/device_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

// Unwraps the conversion without a check, so the literals passed in must be writable in code page
// 932.
QByteArray cp932(const char* utf8) {
    return to_cp932(QString::fromUtf8(utf8)).value();
}

struct NameCase {
    QByteArray wire;
    const char* expected; // nullptr: refused
};

class DeviceNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceNameTest, DecodesOrRefuses) {
    const NameResult r = decode_device_name(GetParam().wire);
    if (GetParam().expected == nullptr) {
        // The streamed text is evaluated only if the expectation fails, which is just when there
        // is a name to print. The ASSERT in the other branch stops the test before a missing name
        // could be dereferenced.
        EXPECT_FALSE(r.name) << r.name->toStdString();
        EXPECT_FALSE(r.why.isEmpty());
    } else {
        ASSERT_TRUE(r.name) << r.why.toStdString();
        EXPECT_EQ(*r.name, QString::fromUtf8(GetParam().expected));
    }
}

// Lengths are counted in bytes, eight for the name and three for the extension: 予定表です is only five
// characters but ten bytes, so it is refused. The case with an embedded NUL gives its length of 8
// explicitly, as the literal would otherwise end at the NUL; the decoder drops what follows it.
// The last case is a lead byte with no trail byte.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNameTest,
    ::testing::Values(
        NameCase{"MEMO.TXT", "MEMO.TXT"}, NameCase{"memo.txt", "MEMO.TXT"},
        NameCase{"README", "README"}, NameCase{"MEMO.", "MEMO"},
        NameCase{QByteArray("A.B\0junk", 8), "A.B"}, NameCase{"ABCDEFGH.XYZ", "ABCDEFGH.XYZ"},
        // 表 is 95 5C in code page 932: its trail byte is a backslash, and fine.
        NameCase{cp932("表.TXT"), "表.TXT"}, NameCase{cp932("予定表.TXT"), "予定表.TXT"},
        NameCase{cp932("ﾒﾓ.TXT"), "ﾒﾓ.TXT"}, NameCase{"ABCDEFGHI.TXT", nullptr},
        NameCase{cp932("予定表です.TXT"), nullptr}, NameCase{"A.TEXT", nullptr},
        NameCase{"..", nullptr}, NameCase{".", nullptr}, NameCase{"../X", nullptr},
        NameCase{"..\\X", nullptr}, NameCase{"A/B", nullptr}, NameCase{"A\\B", nullptr},
        NameCase{"C:X", nullptr}, NameCase{"A\x01.TXT", nullptr}, NameCase{"A\x7F", nullptr},
        NameCase{"A.B.C", nullptr}, NameCase{"*.TXT", nullptr}, NameCase{"A B", nullptr},
        NameCase{"", nullptr}, NameCase{"\x81", nullptr}));

TEST(DevicePatternTest, AllowsWildcardsButNotSeparators) {
    EXPECT_EQ(decode_device_pattern("*.BA*").name, QStringLiteral("*.BA*"));
    // A pattern that is empty up to its NUL means every file. The length is passed so that the
    // array really holds that one zero byte.
    EXPECT_EQ(decode_device_pattern(QByteArray("\0", 1)).name, QStringLiteral("*.*"));
    EXPECT_FALSE(decode_device_pattern("../*.*").name);
    EXPECT_FALSE(decode_device_pattern("*\\*").name);
}

TEST(DevicePatternTest, MatchesLikeDos) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Case is ignored, and a pattern without a dot leaves the extension open, so MEMO finds
    // MEMO.TXT. A pattern ending in a dot matches a name without an extension. A question mark
    // stands for one whole character, even one that takes two bytes on the wire.
    const Case cases[] = {
        {"MEMO.TXT", "*.*", true},
        {"README", "*.*", true},
        {"MEMO.TXT", "*.TXT", true},
        {"MEMO.BAS", "*.BA*", true},
        {"MEMO.TXT", "*.BA*", false},
        {"MEMO.TXT", "m?mo.txt", true},
        {"MEMO.TXT", "MEM.TXT", false},
        {"MEMO.TXT", "MEMO", true},
        {"README", "*.", true},
        {"予定表.TXT", "予*.*", true},
        {"予定表.TXT", "?定表.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches_pattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " " << c.pattern;
}

TEST(ListingLineTest, PutsNameExtensionAndSizeInTheirColumns) {
    const QDateTime when(QDate(1997, 5, 12), QTime(10, 30));
    // The name fills columns 0 to 8 including its padding, the extension 9 to 11, and the size is
    // right-aligned in columns 13 to 19. A missing extension leaves its columns blank, so the size
    // and date don't shift.
    EXPECT_EQ(listing_line(QStringLiteral("MEMO.TXT"), 1234, when),
              QByteArray("MEMO     TXT    1234 97-05-12 10:30\r\n"));
    EXPECT_EQ(listing_line(QStringLiteral("README"), 0, when),
              QByteArray("README             0 97-05-12 10:30\r\n"));
    // Columns count bytes: three full-width characters take six of the eight.
    const QByteArray jp = listing_line(QString::fromUtf8("予定表.TXT"), 9999999, when);
    // Three characters of two bytes each make six bytes, and three spaces fill up to column 9.
    // Padding by characters would push the extension three columns to the right.
    EXPECT_EQ(jp.left(9), cp932("予定表") + "   ");
    EXPECT_EQ(jp.mid(9, 3), "TXT");
    // Seven digits fill the size field completely, with one blank still left before it.
    EXPECT_EQ(jp.mid(13, 7), "9999999");
}

class DeviceFolderTest : public ::testing::Test {
protected:
    // Builds two drive folders, one of them in lower case, and a folder whose name is no drive. S1
    // also gets one file whose name is too long for the device.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("S1")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("fm0")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("notes")));
        write(QStringLiteral("S1/MEMO.TXT"), "hello");
        write(QString::fromUtf8("S1/予定表.TXT"), "schedule");
        write(QStringLiteral("S1/far-too-long-name.text"), "skipped");
        write(QStringLiteral("fm0/data.bin"), QByteArray("\0\1\2", 3));
        write(QStringLiteral("notes/X.TXT"), "not a drive");
    }
    void write(const QString& relative, const QByteArray& data) {
        QFile f(root.filePath(relative));
        // This ASSERT only leaves the helper, not the test that called it; the failure is still
        // recorded. The file is closed, and so written out, when `f` goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir root;
};

TEST_F(DeviceFolderTest, LoadsTheDriveFoldersAndSkipsOtherNames) {
    QString error;
    QStringList warnings;
    auto files = DeviceFiles::load(root.path(), false, &error, &warnings);
    ASSERT_TRUE(files) << error.toStdString();
    // Drive names come back in upper case, and `notes` is absent from them.
    EXPECT_EQ(files->drives(), (QStringList{"FM0", "S1"}));
    ASSERT_TRUE(files->find("S1", QString::fromUtf8("予定表.TXT")));
    EXPECT_EQ(files->find("S1", QString::fromUtf8("予定表.TXT"))->data, "schedule");
    EXPECT_EQ(files->find("FM0", "DATA.BIN")->data, QByteArray("\0\1\2", 3));
    EXPECT_EQ(files->matching("S1", "*.*").size(), 2);
    // The over-long file name is worth a warning, but the folder that is no drive is passed over
    // in silence. One warning in all therefore proves both.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("far-too-long-name.text"));
}

// A list of dates gives the named files their dates in memory; a line naming no file, or
// without a date that reads, is a warning and changes nothing.
TEST_F(DeviceFolderTest, ADatesListGivesTheNamedFilesTheirDates) {
    auto files = DeviceFiles::load(root.path(), false, nullptr);
    ASSERT_TRUE(files);
    // A copy of the date, taken before the list is applied, so that the later comparison shows a
    // real change.
    const QDateTime before = files->find("S1", "MEMO.TXT")->modified;
    QStringList warnings;
    // Of the nine lines, the comment and the blank one count as nothing. Two apply, the second
    // despite its lower-case drive and extension. Five give warnings: an unknown file, an unknown
    // drive, month 13, a space where the tab belongs, and a path without a drive.
    const int applied = files->apply_dates("# the device's dates\n"
                                           "S1/MEMO.TXT\t2026-11-02 09:15\n"
                                           "s1/予定表.txt\t2026-12-01 08:05\n"
                                           "S1/NONE.TXT\t2026-11-02 09:15\n"
                                           "S9/MEMO.TXT\t2026-11-02 09:15\n"
                                           "FM0/DATA.BIN\t2026-13-02 09:15\n"
                                           "FM0/DATA.BIN 2026-11-02 09:15\n"
                                           "MEMO.TXT\t2026-11-02 09:15\n"
                                           "\n",
                                           &warnings);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(files->find("S1", "MEMO.TXT")->modified, QDateTime(QDate(2026, 11, 2), QTime(9, 15)));
    EXPECT_NE(files->find("S1", "MEMO.TXT")->modified, before);
    EXPECT_EQ(files->find("S1", QString::fromUtf8("予定表.TXT"))->modified,
              QDateTime(QDate(2026, 12, 1), QTime(8, 5)));
    EXPECT_EQ(warnings.size(), 5) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains("S1/NONE.TXT"));
}

TEST_F(DeviceFolderTest, MissingFolderIsAnError) {
    QString error;
    EXPECT_FALSE(DeviceFiles::load(root.filePath("nothing-here"), false, &error));
    EXPECT_TRUE(error.contains("nothing-here"));
}

TEST_F(DeviceFolderTest, InMemoryChangesLeaveTheFolderAlone) {
    auto files = DeviceFiles::load(root.path(), false, nullptr);
    ASSERT_TRUE(files);
    // With the second argument of load false, storing and removing change only the copy in memory,
    // as the checks on both sides show.
    EXPECT_TRUE(files->store("S1", "NEW.TXT", "new"));
    EXPECT_TRUE(files->remove("S1", "MEMO.TXT"));
    EXPECT_FALSE(QFile::exists(root.filePath("S1/NEW.TXT")));
    EXPECT_TRUE(QFile::exists(root.filePath("S1/MEMO.TXT")));
    EXPECT_EQ(files->find("S1", "NEW.TXT")->data, "new");
    EXPECT_FALSE(files->find("S1", "MEMO.TXT"));
}

TEST_F(DeviceFolderTest, WriteThroughChangesTheDriveFolderOnly) {
    auto files = DeviceFiles::load(root.path(), true, nullptr);
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->store("FM0", QString::fromUtf8("ﾒﾓ.TXT"), "kana"));
    // Replacing a file must find the existing one although its name on disk is in lower case;
    // otherwise a case-sensitive file system would end up with two files for one device name.
    EXPECT_TRUE(files->store("FM0", "DATA.BIN", "replaced"));
    EXPECT_TRUE(files->remove("S1", "MEMO.TXT"));
    QFile kana(root.filePath(QString::fromUtf8("fm0/ﾒﾓ.TXT")));
    ASSERT_TRUE(kana.open(QIODevice::ReadOnly));
    EXPECT_EQ(kana.readAll(), "kana");
    QFile replaced(root.filePath("fm0/data.bin")); // the file keeps its name on disk
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "replaced");
    EXPECT_FALSE(QFile::exists(root.filePath("S1/MEMO.TXT")));
    // A name that is not a device name is never written, whatever the caller passes.
    QString error;
    // Seen from the S1 folder this path leads to the root, so that is where the next check looks
    // for a stray file.
    EXPECT_FALSE(files->store("S1", "../ESCAPE.TXT", "x", &error));
    EXPECT_FALSE(QFile::exists(root.filePath("ESCAPE.TXT")));
    EXPECT_FALSE(files->store("S9", "X.TXT", "x", &error));
    EXPECT_TRUE(error.contains("S9"));
}

TEST(FaultSpecTest, ReadsEveryKindAndRefusesNonsense) {
    // One object takes all the specifications in turn, so each call must set its own field. An
    // empty string from parse_fault means success, anything else is the error text.
    DeviceFaults f;
    EXPECT_EQ(parse_fault("bad-checksum@3", f), "");
    EXPECT_EQ(f.bad_checksum.at, 3);
    EXPECT_EQ(f.bad_checksum.times, 1);
    EXPECT_EQ(parse_fault("can-ang@1x2", f), "");
    // The number after @ is the first occurrence hit, counted from 1, and the one after x is how
    // many are hit. So 1x2 hits occurrences 1 and 2 but not 3.
    EXPECT_TRUE(f.can_refusal.hits(1) && f.can_refusal.hits(2) && !f.can_refusal.hits(3));
    EXPECT_EQ(parse_fault("nak@2x0", f), "");
    // A count of 0 means no end: from the second occurrence on, every one is hit.
    EXPECT_TRUE(!f.nak.hits(1) && f.nak.hits(2) && f.nak.hits(1000));
    EXPECT_EQ(parse_fault("noise@1", f), "");
    EXPECT_EQ(parse_fault("noise-bytes=00ff", f), "");
    // The length is given because the expected bytes begin with a zero, which would end a plain
    // literal.
    EXPECT_EQ(f.noise_bytes, QByteArray("\x00\xFF", 2));
    EXPECT_EQ(parse_fault("ir-can@4", f), "");
    EXPECT_EQ(f.ir_can.at, 4);
    EXPECT_EQ(parse_fault("silence-after=100", f), "");
    EXPECT_EQ(f.silence_after_bytes, 100);
    EXPECT_EQ(parse_fault("drop-after=7", f), "");
    EXPECT_EQ(f.drop_after_bytes, 7);
    EXPECT_EQ(parse_fault("silence-in=B.DAT:1200", f), "");
    EXPECT_EQ(f.silence_in.name, "B.DAT");
    EXPECT_EQ(f.silence_in.bytes, 1200);
    EXPECT_EQ(parse_fault("short=B.DAT:600", f), "");
    EXPECT_TRUE(f.short_upload.names("b.dat"));
    EXPECT_EQ(f.short_upload.bytes, 600);
    EXPECT_EQ(parse_fault("refuse=RFU", f), "");
    EXPECT_EQ(f.refused_requests, QList<QByteArray>{"RFU"});
    EXPECT_EQ(parse_fault("refuse-file=MEMO.TXT", f), "");
    EXPECT_EQ(f.refused_file, "MEMO.TXT");
    EXPECT_EQ(parse_fault("slow-ack=1500", f), "");
    // The specification is in milliseconds and the field in microseconds, so 1500 becomes
    // 1,500,000. Without a count after the colon, the number of slow acknowledgements is 0; the
    // next specification sets it to 1.
    EXPECT_EQ(f.slow_ack_us, 1'500'000);
    EXPECT_EQ(f.slow_acks, 0);
    EXPECT_EQ(parse_fault("slow-ack=900:1", f), "");
    EXPECT_EQ(f.slow_ack_us, 900'000);
    EXPECT_EQ(f.slow_acks, 1);
    // Each entry breaks one rule: an occurrence below 1, an unknown kind, bytes that aren't hex, a
    // negative count, a missing number or occurrence, a missing or empty part of a name and size
    // pair, a request that can't be refused this way, and a delay that is no number.
    for (const char* bad :
         {"bad-checksum@0", "frobnicate@1", "noise-bytes=xyz", "silence-after=-1", "drop-after",
          "nak", "silence-in=B.DAT", "short=:5", "refuse=CFV", "slow-ack=soon"})
        EXPECT_NE(parse_fault(QString::fromLatin1(bad), f), "") << bad;
}

} // namespace
} // namespace korinte::sim
