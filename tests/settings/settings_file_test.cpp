/*
 * Fixes the text of the settings file, the rules for reading it and what remains after a failed
 * save, using real files in a temporary folder per test. Loading and saving return an optional
 * error, so an empty result means success. Loading changes the Settings passed in, key by key,
 * which is why the tests choose their starting values with care. The last test covers how the
 * folder paths are put together.
 */
#include "settings/paths.h"
#include "settings/settings_file.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SettingsFile, FirstStartCreatesTheFileWithTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    Settings s;
    // The defaults cover TYPE, PORT and SPEED but leave IR as it was, so the expected zero has to
    // be set here.
    s.IR = 0;
    EXPECT_FALSE(load_settings(s, path, false).has_value());
    EXPECT_EQ(read_all(path), QByteArray("TYPE =  0\r\nPORT =  0\r\nSPEED =  5\r\nIR =  0\r\n"));
    EXPECT_EQ(s, (Settings{0, 0, 5, 0}));
}

TEST(SettingsFile, SaveWritesNegativeNumbersWithoutTheBlank) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    ASSERT_FALSE(save_settings(Settings{1, 1, 6, -3}, path).has_value());
    // A number that is not negative has a blank where the minus sign would stand: 6 follows two
    // blanks, -3 only one.
    EXPECT_EQ(read_all(path), QByteArray("TYPE =  1\r\nPORT =  1\r\nSPEED =  6\r\nIR = -3\r\n"));
}

// One file content and the values it must lead to, in the order TYPE, PORT, SPEED, IR.
struct ReadCase {
    const char* name;
    QByteArray file;
    Settings expected; // starting from TYPE 0, PORT 0, SPEED 0, IR 0
};

class SettingsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReading, AppliesTheReadingRule) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    write_all(path, GetParam().file);
    // No defaults come in when the file exists: a key the case leaves out stays 0, SPEED too, and
    // not 5.
    Settings s;
    EXPECT_FALSE(load_settings(s, path, true).has_value());
    EXPECT_EQ(s, GetParam().expected);
}

// The last line for a key wins even without a number, so "fast" turns the earlier 5 into 0.
// Fractions round (2.6 to 3, 1.4 to 1), and a number too large stops at 32767, the top of a 16-bit
// integer. "3 = 4" is split at the first equals sign and gives 3. The garbage case passes its
// length, 16, because the text begins with a zero byte that would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReading,
    ::testing::Values(
        ReadCase{"only_speed_without_blanks", "SPEED=3\r\n", {0, 0, 3, 0}},
        ReadCase{"blanks_and_trailing_text", "  PORT =   2 ; COM3\r\n", {0, 2, 0, 0}},
        ReadCase{"lower_case_key_ignored", "type = 1\r\n", {0, 0, 0, 0}},
        ReadCase{"later_line_wins", "TYPE = 1\r\nTYPE = 1\r\nTYPE = 0\r\n", {0, 0, 0, 0}},
        ReadCase{"empty_and_comment_lines_skipped", "\r\n; comment\r\nSPEED = 4\r\n", {0, 0, 4, 0}},
        ReadCase{"fraction_rounds", "SPEED = 2.6\r\nPORT = 1.4\r\n", {0, 1, 3, 0}},
        ReadCase{"negative_and_ir", "IR = -7\r\n", {0, 0, 0, -7}},
        ReadCase{"value_without_number_gives_zero", "SPEED = 5\r\nSPEED = fast\r\n", {0, 0, 0, 0}},
        ReadCase{"first_equals_splits", "PORT = 3 = 4\r\n", {0, 3, 0, 0}},
        ReadCase{"lf_only_and_no_final_line_end", "TYPE = 1\nSPEED = 6", {1, 0, 6, 0}},
        ReadCase{"huge_number_held_in_range", "PORT = 99999999999\r\n", {0, 32767, 0, 0}},
        ReadCase{"overlong_line_skipped", QByteArray(5000, 'x') + "=1\nTYPE = 1", {1, 0, 0, 0}},
        ReadCase{"binary_garbage_ignored",
                 QByteArray("\x00\xff=\x01\r\nTYPE = 1\r\n", 16),
                 {1, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(SettingsFile, AKeyThatDoesNotOccurKeepsItsValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    write_all(path, "TYPE = 1\r\n");
    // Starting values unlike both zero and the defaults show that the missing keys are neither
    // cleared nor reset.
    Settings s{0, 4, 2, 9};
    EXPECT_FALSE(load_settings(s, path, true).has_value());
    EXPECT_EQ(s, (Settings{1, 4, 2, 9}));
}

TEST(SettingsFile, AnUnwritableFolderIsReportedWithPathAndReasonAndKeepsTheValues) {
    QTemporaryDir dir;
    // The folder does not exist and is not created, so writing the defaults must fail.
    const QString path = dir.filePath("missing-folder/KORINTE2.INI");
    Settings s{1, 2, 3, 4};
    const auto error = load_settings(s, path, false);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, path);
    EXPECT_FALSE(error->reason.isEmpty());
    EXPECT_EQ(s, (Settings{0, 0, 5, 4})); // the defaults were set before the write failed
}

TEST(SettingsFile, SavingKeepsTheEarlierFileWhenTheWriteFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    ASSERT_FALSE(save_settings(Settings{1, 1, 1, 1}, path).has_value());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Some accounts, such as root, can write in spite of the permissions; the save would then
    // succeed and prove nothing.
    const bool could_write_anyway = QFile(dir.filePath("probe")).open(QIODevice::WriteOnly);
    const auto error = save_settings(Settings{0, 0, 0, 0}, path);
    // Given back before any check can leave the test, so that the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (could_write_anyway)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(read_all(path), settings_file_text(Settings{1, 1, 1, 1}));
}

// A full disk, as a file size limit in a child process: the save fails and the earlier file stays.
TEST(SettingsFile, SavingOntoAFullDiskKeepsTheEarlierFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    ASSERT_FALSE(save_settings(Settings{1, 1, 1, 1}, path).has_value());
    // The limit binds only the child, so the parent can still work with its files. Ten bytes are
    // too few even for the first line, "TYPE =  0" with its line end, which takes 11.
    const int outcome = testing::run_in_child(testing::file_size_limit(10), [&] {
        return save_settings(Settings{0, 0, 0, 0}, path).has_value() ? 1 : 0;
    });
    EXPECT_EQ(outcome, 1) << "the failed save is reported";
    EXPECT_EQ(read_all(path), settings_file_text(Settings{1, 1, 1, 1}));
    // Hidden files are listed too, so a partly written file left behind would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KORINTE2.INI"});
}

TEST(SettingsFile, AFileFarTooLargeIsReportedAndChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("KORINTE2.INI");
    // A valid line stands before 2,097,152 bytes of filler. TYPE staying 0 shows that the file is
    // refused as a whole, not read up to a limit.
    write_all(path, "TYPE = 1\r\n" + QByteArray(2 << 20, 'x'));
    Settings s{0, 1, 2, 3};
    const auto error = load_settings(s, path, true);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->reason.contains("too large"));
    EXPECT_EQ(s, (Settings{0, 1, 2, 3}));
}

TEST(Paths, TheSeparatorIsAppendedOnceAndTheFilesLieDirectlyInside) {
    const QString sep = QDir::separator();
    // The blanks around the first path are trimmed before the separator is added.
    const Paths without = make_paths(" /cfg/korinte ", "/data/korinte");
    EXPECT_EQ(without.windows_dir, "/cfg/korinte" + sep);
    EXPECT_EQ(without.settings_path, "/cfg/korinte" + sep + "KORINTE2.INI");
    EXPECT_EQ(without.response_path, "/data/korinte" + sep + "KORINTE.$$$");
    const Paths with = make_paths("/cfg/korinte" + sep, "/data/korinte" + sep);
    EXPECT_EQ(with.windows_dir, without.windows_dir);
    EXPECT_EQ(with.app_dir, without.app_dir);
}

} // namespace
} // namespace korinte
